// The run's floating-point traps, as checks of the status flags.
//
// The process keeps the default floating-point environment (every trap
// masked), so the window and image libraries run as they expect.  Instead,
// code that computes the run's numbers clears the flags, computes, and
// checks: an invalid operation stops with 207, a division by zero with 200,
// an overflow with 205.  Underflow and inexact results pass.
//
//   ClearFloatFlags();
//   extended y = ...;
//   CheckFloatFlags(kSumChecked);  // throws RunError with this place
#pragma once

#include "numeric/extended.h"
#include "numeric/run_error.h"

void ClearFloatFlags();
void CheckFloatFlags(StopPlace where);

// The cheap look for a hot path: whether a flag that CheckFloatFlags stops on
// is up, clearing nothing.  A caller that computes without clearing first and
// finds one up (raised by its work or left from before) does the work again
// between ClearFloatFlags and CheckFloatFlags, which then stop where they
// always have, or pass.
bool FloatTrapPending();

// Pins a value in memory at this point: the compiler can neither drop the
// operations that made it nor move them past the flag check that follows.
inline void KeepFloat(extended& v) { asm volatile("" : "+m"(v)); }

// Runs a block with traps off: saves the caller's flags on entry and gives
// them back on exit, so what the block raises is not seen by the caller.
class QuietFloat {
 public:
  QuietFloat();
  ~QuietFloat();
  QuietFloat(const QuietFloat&) = delete;
  QuietFloat& operator=(const QuietFloat&) = delete;
  bool Overflowed() const;  // overflow or invalid since entry
 private:
  int savedFlags_;
};
