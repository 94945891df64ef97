// The run: one straight sequence of phases from the run log's creation to
// the exit prompt, on whatever display is in use.
//
//   UseDisplay(&display);
//   int exitCode = RunProgram();   // 0, or the code of the stop
#pragma once

int RunProgram();
