#include "platform/base/prompt_motion.h"

#include <cstdlib>
#include <string_view>

PromptMotion PromptMotionSetting() {
  const char* value = std::getenv("QUORVAN_PROMPT");
  const std::string_view setting = value != nullptr ? value : "";
  if (setting.empty() || setting == "blinking") return PromptMotion::kBlinking;
  if (setting == "steady") return PromptMotion::kSteady;
  return PromptMotion::kUnknown;
}
