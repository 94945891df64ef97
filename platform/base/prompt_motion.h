// Whether the exit prompt blinks.  QUORVAN_PROMPT=steady keeps it in one
// colour, for people whom blinking troubles; unset, empty or "blinking" is
// the program's usual prompt.  Read each time it is asked, so a page that
// sets the variable before a run is followed.
//
//   if (PromptMotionSetting() == PromptMotion::kSteady) ...
#pragma once

enum class PromptMotion { kBlinking, kSteady, kUnknown };

PromptMotion PromptMotionSetting();
