// The run: one straight sequence of phases from the run log's creation to
// the exit prompt, on whatever display is in use.
//
//   UseDisplay(&display);
//   RunOutcome outcome = RunProgram();   // exit code 0, or the code of the stop
#pragma once

#include "numeric/extended.h"
#include "run/stop.h"

// Resets every layer's state (a new run in the same process starts as the
// first did), then runs.
RunOutcome RunProgram();

// The latest run's answers as read (0 for one not read) and the minimum
// found, for the stop's words.
struct RunValues {
  extended eps, a, b, xMin;
};
RunValues LatestValues();
