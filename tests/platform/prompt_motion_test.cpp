// The steady exit prompt's setting, and its check before the run.
#include "platform/base/prompt_motion.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/display/session.h"

namespace {

TEST(PromptMotion, SteadyOnlyWhenAskedAndUnknownWordsRefused) {
  struct Case {
    const char* value;  // nullptr: unset
    PromptMotion motion;
  };
  const Case cases[] = {
      {nullptr, PromptMotion::kBlinking},    {"", PromptMotion::kBlinking},
      {"blinking", PromptMotion::kBlinking}, {"steady", PromptMotion::kSteady},
      {"Steady", PromptMotion::kUnknown},    {"1", PromptMotion::kUnknown},
      {"steady ", PromptMotion::kUnknown},
  };
  unsetenv("QUORVAN_DISPLAY");
  unsetenv("QUORVAN_SCREENSHOT");
  for (const Case& c : cases) {
    const std::string name = c.value != nullptr ? std::string("\"") + c.value + "\"" : "unset";
    if (c.value == nullptr) {
      unsetenv("QUORVAN_PROMPT");
    } else {
      setenv("QUORVAN_PROMPT", c.value, 1);
    }
    EXPECT_EQ(PromptMotionSetting(), c.motion) << name;
    PlatformOptions options;
    std::string error;
    const bool ok = ReadPlatformOptions(options, error);
    EXPECT_EQ(ok, c.motion != PromptMotion::kUnknown) << name;
    if (!ok) {
      EXPECT_EQ(error,
                "QUORVAN_PROMPT is " + name + "; it must be \"steady\", \"blinking\" or empty");
    }
  }
  unsetenv("QUORVAN_PROMPT");
}

}  // namespace
