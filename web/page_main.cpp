// The page's entry points: one run at a time, started by the page, as many
// runs as the person asks for in one page.
#include <emscripten.h>

#include <cstdlib>

#include "numeric/run_error.h"
#include "platform/base/break_flag.h"
#include "platform/base/display.h"
#include "platform/base/framebuffer.h"
#include "platform/console/cp866.h"
#include "platform/display/session.h"
#include "platform/screen/screen_buffer.h"
#include "run/program.h"
#include "web/canvas_display.h"

extern "C" {

// One whole run, from the log's creation to its end; returns the exit code.
// Each run starts from the state the first one did (RunProgram resets it).
EMSCRIPTEN_KEEPALIVE int quorvan_run() {
  static CanvasDisplay display;
  // A Ctrl-C typed between runs was meant for none of them.
  ClearBreak();
  ConnectLayers();
  UseDisplay(&display);
  const RunOutcome outcome = RunProgram();
  FinishPlatform(outcome.end);
  return outcome.exitCode;
}

// The exit prompt kept steady (1) or blinking (0) for the next runs: the page
// asks for steady where the visitor's system prefers reduced motion.
EMSCRIPTEN_KEEPALIVE void quorvan_steady_prompt(int steady) {
  if (steady != 0) {
    setenv("QUORVAN_PROMPT", "steady", 1);
  } else {
    unsetenv("QUORVAN_PROMPT");
  }
}

// Ctrl-C in the page: seen at the next console statement or wait.
EMSCRIPTEN_KEEPALIVE void quorvan_break() { RequestBreak(); }

// A typed character as code page 866, -1 when the code page lacks it.
EMSCRIPTEN_KEEPALIVE int quorvan_cp866(int unicode) {
  return UnicodeToCp866(static_cast<char32_t>(unicode));
}

// The screen (640 x 480 palette indices, row by row) and its palette
// (16 times red, green, blue), for the page's pictures.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* quorvan_screen() { return &Screen().pixels[0][0]; }
EMSCRIPTEN_KEEPALIVE const Rgb* quorvan_palette() { return kPalette; }

// What a run-time error code means, from the program's one list of codes;
// an empty text for a code not in it.
EMSCRIPTEN_KEEPALIVE const char* quorvan_error_meaning(int code) {
  for (const RunErrorInfo& error : kRunErrors) {
    if (error.code == code) return error.meaning;
  }
  return "";
}

}  // extern "C"
