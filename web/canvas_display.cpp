#include "web/canvas_display.h"

#include <emscripten.h>

#include "platform/base/clock.h"
#include "platform/screen/graph.h"

// The page's side.  Module.quorvanPage is the page object of page.js.
// clang-format off
EM_JS(void, PageWriteText, (const char* bytes, int length, bool inGraphics), {
  Module.quorvanPage.writeText(HEAPU8.slice(bytes, bytes + length), inGraphics);
});
EM_JS(void, PageWriteReport, (const char* bytes, int length), {
  Module.quorvanPage.writeReport(HEAPU8.slice(bytes, bytes + length));
});
EM_JS(void, PageOpenGraphics, (), { Module.quorvanPage.canvas.open(); });
EM_JS(void, PagePresent, (const void* pixels, int x1, int y1, int x2, int y2), {
  Module.quorvanPage.canvas.present(HEAPU8, pixels, x1, y1, x2, y2);
});
EM_JS(int, PageKeysWaiting, (), { return Module.quorvanPage.keys.waiting(); });
// kind << 16 | code; waits (without a timer) until the page has a key.
EM_ASYNC_JS(int, PageNextKey, (), { return await Module.quorvanPage.nextKey(); });
// A timer that a break ends early.
EM_ASYNC_JS(void, PagePause, (unsigned milliseconds), {
  await Module.quorvanPage.keys.pause(milliseconds);
});
EM_JS(void, PageKeyPrompt, (const char* bytes, int length), {
  Module.quorvanPage.keyPrompt(HEAPU8.slice(bytes, bytes + length));
});
// clang-format on

int CanvasDisplay::WriteText(std::string_view cp866, bool inGraphics) {
  PageWriteText(cp866.data(), static_cast<int>(cp866.size()), inGraphics);
  return 0;
}

void CanvasDisplay::WriteReport(std::string_view cp866) {
  PageWriteReport(cp866.data(), static_cast<int>(cp866.size()));
}

int CanvasDisplay::OpenGraphics() {
  PageOpenGraphics();
  return grOk;
}

void CanvasDisplay::Present(const Framebuffer& screen, const PixelRect& dirty) {
  PagePresent(&screen.pixels[0][0], dirty.x1, dirty.y1, dirty.x2, dirty.y2);
}

bool CanvasDisplay::KeyPressed() { return PageKeysWaiting() != 0; }

KeyEvent CanvasDisplay::ReadKey() {
  const int key = PageNextKey();
  // Undoes the packing: 0x10048 gives kind 1 and code 72.
  return {static_cast<KeyEvent::Kind>(key >> 16), key & 0xFFFF};
}

void CanvasDisplay::Delay(unsigned milliseconds) { PagePause(milliseconds); }

TimeOfDay CanvasDisplay::Now() { return SystemTimeOfDay(); }

void CanvasDisplay::ShowKeyPrompt(std::string_view cp866) {
  PageKeyPrompt(cp866.data(), static_cast<int>(cp866.size()));
}
