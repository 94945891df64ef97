// OffscreenDisplay: the display of the in-process tests.  The screen stays
// in memory; keys come from a script, time from a manual clock, and all
// that is written is kept.  Nothing waits and nothing runs in the background.
//
//   OffscreenDisplay display;
//   display.TypeLine("0.002");             // keys: '0' '.' '0' '0' '2' Enter
//   display.Pause(1000);                   // the next key comes a second later
//   display.Extended(83);                  // Del
//   UseDisplay(&display);
//   ... run ...
//   EXPECT_EQ(display.Text(), ...);        // every byte of console text
//
// When the script is used up the input has ended: KeyPressed is true and
// ReadKey gives kEnd.  With AddLine the input comes as whole lines instead,
// as from a pipe.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/display.h"

class OffscreenDisplay final : public Display {
 public:
  // The key script.  Texts are code page 866 bytes, one key each.
  void Type(std::string_view cp866);
  void TypeLine(std::string_view cp866);  // the text, then Enter (13)
  void Key(int code);                     // one character key
  void Extended(int secondCode);          // e.g. 83 Del, 72 up, 59 F1
  void Break();                           // Ctrl-Break
  // Keys scripted after this come milliseconds of clock time later; until
  // then KeyPressed is false, and ReadKey moves the clock to them.
  void Pause(unsigned milliseconds);

  // Whole-line input: TakesLines turns true and ReadLine takes these.
  void AddLine(std::string_view cp866);
  // The last text of the input, with no line end after it.
  void EndWithoutLineEnd(std::string_view cp866);

  // The first OpenGraphics calls fail with these codes, later ones succeed.
  void FailGraphics(std::vector<int> codes);
  // Every later WriteText fails with this errno (0: none fails again).
  void FailWrites(int err) { writeError_ = err; }
  void SetTime(TimeOfDay time);

  // What happened.
  const std::string& Text() const { return text_; }  // all console text, code page 866
  std::string TextUtf8() const;
  const std::vector<std::string>& Reports() const { return reports_; }
  int PresentCount() const { return presentCount_; }
  PixelRect LastPresented() const { return lastPresented_; }
  int GraphicsAttempts() const { return graphicsAttempts_; }
  bool GraphicsOpen() const { return graphicsOpen_; }
  unsigned long long ElapsedMilliseconds() const { return now_; }
  int HoldCount() const { return holdCount_; }
  bool IsShutDown() const { return shutDown_; }
  std::size_t KeysLeft() const { return keys_.size(); }

  // Display
  int WriteText(std::string_view cp866, bool inGraphics) override;
  void WriteReport(std::string_view cp866) override;
  int OpenGraphics() override;
  void CloseGraphics() override { graphicsOpen_ = false; }
  void Present(const Framebuffer& screen, const PixelRect& dirty) override;
  bool TakesLines() override { return takesLines_; }
  bool ReadLine(char* buffer, int capacity, int& length) override;
  bool KeyPressed() override;
  KeyEvent ReadKey() override;
  void Delay(unsigned milliseconds) override { now_ += milliseconds; }
  TimeOfDay Now() override;
  void HoldAfterStop() override { ++holdCount_; }
  void Shutdown() override { shutDown_ = true; }

 private:
  struct ScriptedKey {
    KeyEvent key;
    unsigned long long at;  // clock time from which it waits
  };
  struct ScriptedLine {
    std::string text;
    bool whole;
  };

  std::deque<ScriptedKey> keys_;
  unsigned long long scriptTime_ = 0;
  bool takesLines_ = false;
  std::deque<ScriptedLine> lines_;
  std::deque<int> graphicsFailures_;
  int writeError_ = 0;
  TimeOfDay start_{12, 0, 0, 0};
  unsigned long long now_ = 0;  // milliseconds since start_

  std::string text_;
  std::vector<std::string> reports_;
  int presentCount_ = 0;
  PixelRect lastPresented_;
  int graphicsAttempts_ = 0;
  bool graphicsOpen_ = false;
  int holdCount_ = 0;
  bool shutDown_ = false;
};
