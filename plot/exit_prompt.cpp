#include "plot/exit_prompt.h"

#include "numeric/run_error.h"
#include "numeric/short_text.h"
#include "platform/base/prompt_motion.h"
#include "platform/console/keyboard.h"
#include "platform/screen/graph.h"
#include "plot/random.h"

namespace {

constexpr unsigned kBlinkMilliseconds = 200;
constexpr std::uint16_t kFirstColor = 7;  // light grey to yellow: never black or white
constexpr std::uint16_t kColorCount = 8;
// A break instead of the key: the run ends with 255 and no report.
constexpr StopPlace kExitKeyBreak{kUnitExitPrompt, 0x0026};

// x + n in 16 bits, wrapping: a box past the 16-bit range is refused by
// SetViewPort, which then keeps the viewport it had.
std::int16_t Offset(std::int16_t x, std::uint16_t n) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(x) + n);
}

}  // namespace

std::uint8_t BlinkUntilKey(std::int16_t x, std::int16_t y, std::string_view text) {
  const ShortText prompt(text);
  const std::uint16_t w = TextWidth(prompt.View());
  const std::uint16_t h = TextHeight(prompt.View());
  SetViewPort(x, y, Offset(x, w), Offset(y, h), true);

  // A display that keeps the screen out of sight shows the prompt its own
  // way, once, when the wait begins; a key typed ahead shows nothing.
  if (!KeyPressed()) ShowKeyPrompt(prompt.View());
  // Steady when the user asked: the first colour, drawn when it would be,
  // then kept while the key is awaited.
  const bool steady = PromptMotionSetting() == PromptMotion::kSteady;
  while (!KeyPressed()) {
    Delay(kBlinkMilliseconds);
    SetColor(static_cast<std::uint16_t>(Random(kColorCount) + kFirstColor));
    OutTextXY(0, 0, prompt.View());
    if (steady) break;
  }
  const int key = ReadKey();
  if (key == kKeyBreak) RaiseRunError(kBreak, kExitKeyBreak);
  return static_cast<std::uint8_t>(key);
}
