/*
 * Plays a scripted input to the run and records its output in memory. Two millisecond counts carry
 * the timing: scriptTime_ grows while the script is written and stamps each key, now_ grows as the
 * run delays or reads keys. A key is due once now_ reaches its stamp. Scripted lines have their
 * own queue and no stamps.
 */
#include "platform/display/offscreen_display.h"

#include <algorithm>
#include <cstring>

#include "platform/console/cp866.h"
#include "platform/screen/graph_types.h"

void OffscreenDisplay::Type(std::string_view cp866) {
  // Without the cast, a signed char would turn byte 0x80 into key code -128.
  for (char c : cp866) Key(static_cast<unsigned char>(c));
}

void OffscreenDisplay::TypeLine(std::string_view cp866) {
  Type(cp866);
  Key(kKeyEnter);
}

void OffscreenDisplay::Key(int code) { keys_.push_back({{KeyEvent::kChar, code}, scriptTime_}); }

void OffscreenDisplay::Extended(int secondCode) {
  keys_.push_back({{KeyEvent::kExtended, secondCode}, scriptTime_});
}

void OffscreenDisplay::Break() { keys_.push_back({{KeyEvent::kBreak, 0}, scriptTime_}); }

void OffscreenDisplay::Pause(unsigned milliseconds) { scriptTime_ += milliseconds; }

void OffscreenDisplay::AddLine(std::string_view cp866) {
  takesLines_ = true;
  lines_.push_back({std::string(cp866), true});
}

void OffscreenDisplay::EndWithoutLineEnd(std::string_view cp866) {
  takesLines_ = true;
  lines_.push_back({std::string(cp866), false});
}

void OffscreenDisplay::FailGraphics(std::vector<int> codes) {
  graphicsFailures_.assign(codes.begin(), codes.end());
}

// Elapsed time restarts, but scriptTime_ and the stamps of queued keys stay as they are.
void OffscreenDisplay::SetTime(TimeOfDay time) {
  start_ = time;
  now_ = 0;
}

std::string OffscreenDisplay::TextUtf8() const { return Cp866ToUtf8(text_); }

int OffscreenDisplay::WriteText(std::string_view cp866, bool) {
  // A failed write leaves text_ unchanged.
  if (writeError_ != 0) return writeError_;
  text_ += cp866;
  return 0;
}

void OffscreenDisplay::WriteReport(std::string_view cp866) { reports_.emplace_back(cp866); }

int OffscreenDisplay::OpenGraphics() {
  ++graphicsAttempts_;
  if (!graphicsFailures_.empty()) {
    const int code = graphicsFailures_.front();
    graphicsFailures_.pop_front();
    return code;
  }
  graphicsOpen_ = true;
  return grOk;
}

void OffscreenDisplay::Present(const Framebuffer&, const PixelRect& dirty) {
  ++presentCount_;
  lastPresented_ = dirty;
}

bool OffscreenDisplay::ReadLine(char* buffer, int capacity, int& length) {
  length = 0;
  if (lines_.empty()) return false;
  const ScriptedLine line = lines_.front();
  lines_.pop_front();
  // Text beyond capacity is dropped with its line.
  length = std::min(static_cast<int>(line.text.size()), capacity);
  std::memcpy(buffer, line.text.data(), static_cast<std::size_t>(length));
  // False can still come with text: a nonzero length then marks a last line without its end.
  return line.whole;
}

bool OffscreenDisplay::KeyPressed() { return keys_.empty() || keys_.front().at <= now_; }

KeyEvent OffscreenDisplay::ReadKey() {
  if (keys_.empty()) return {KeyEvent::kEnd, 0};
  const ScriptedKey next = keys_.front();
  keys_.pop_front();
  // The clock never runs back: a key stamped 1000 moves now_ from 200 to 1000, but leaves 1500
  // alone.
  now_ = std::max(now_, next.at);
  return next.key;
}

TimeOfDay OffscreenDisplay::Now() {
  constexpr unsigned long long kDay = 24ULL * 60 * 60 * 100;
  const unsigned long long start =
      ((start_.hour * 60ULL + start_.minute) * 60 + start_.second) * 100 + start_.hundredths;
  // Counted in hundredths, wrapping at midnight: 23:59:59.99 plus 10 ms is 8640000, which becomes
  // 0.
  unsigned long long t = (start + now_ / 10) % kDay;
  TimeOfDay time;
  time.hundredths = static_cast<int>(t % 100);
  t /= 100;
  time.second = static_cast<int>(t % 60);
  t /= 60;
  time.minute = static_cast<int>(t % 60);
  time.hour = static_cast<int>(t / 60);
  return time;
}
