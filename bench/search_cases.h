// The searches that quorvan's GoldenSection and the GSL minimiser are both
// timed on: F on [1, 10] at three tolerances.  Eps 0 runs until the step can
// shrink no further.
#pragma once

#include "numeric/extended.h"

struct SearchCase {
  const char* name;
  extended eps;
};

inline constexpr SearchCase kSearchCases[] = {
    {"Eps=0.002", 0.002L},
    {"Eps=1e-6", 1e-6L},
    {"Eps=0", 0.0L},
};
inline constexpr int kSearchCaseCount = sizeof kSearchCases / sizeof kSearchCases[0];

inline constexpr extended kSearchLeft = 1;
inline constexpr extended kSearchRight = 10;
// Where F' = 0: (30 - sqrt(252)) / 4.
inline constexpr extended kTrueMinimum = 3.53137303340311411425L;
