/*
 * Holds the pointer to the display in use and answers with a silent display, its input already
 * ended, while that pointer is null.
 */
#include "platform/base/display.h"

namespace {

// What the program talks to before a display is chosen or after it is gone.
class NoDisplay final : public Display {
 public:
  int WriteText(std::string_view, bool) override { return 0; }
  void WriteReport(std::string_view) override {}
  int OpenGraphics() override { return 0; }
  void CloseGraphics() override {}
  void Present(const Framebuffer&, const PixelRect&) override {}
  bool TakesLines() override { return true; }
  bool ReadLine(char*, int, int& length) override {
    length = 0;
    return false;
  }
  // True, so a loop that waits for a key goes on to ReadKey and meets kEnd instead of spinning
  // forever.
  bool KeyPressed() override { return true; }
  KeyEvent ReadKey() override { return {KeyEvent::kEnd, 0}; }
  void Delay(unsigned) override {}
  TimeOfDay Now() override { return SystemTimeOfDay(); }
};

// Not owned: the display must stay alive until UseDisplay replaces it.
Display* current = nullptr;

}  // namespace

void UseDisplay(Display* display) { current = display; }

Display& CurrentDisplay() {
  if (current != nullptr) return *current;
  static NoDisplay none;
  return none;
}
