#include "numeric/float_check.h"

#include <cfenv>

#include "numeric/run_error.h"

// WebAssembly has no floating-point status flags: there, nothing is seen.
#ifndef FE_INVALID
#define FE_INVALID 0
#define FE_DIVBYZERO 0
#define FE_OVERFLOW 0
#endif

namespace {
constexpr int kTrapped = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
}

void ClearFloatFlags() { std::feclearexcept(FE_ALL_EXCEPT); }

void CheckFloatFlags(SourcePlace where) {
  const int raised = std::fetestexcept(kTrapped);
  if (raised == 0) return;
  // The flags are consumed by the stop, so a caller that goes on (a test)
  // starts clean.
  std::feclearexcept(FE_ALL_EXCEPT);
  if (raised & FE_INVALID) RaiseRunError(kInvalidFloatOperation, where);
  if (raised & FE_DIVBYZERO) RaiseRunError(kDivisionByZero, where);
  RaiseRunError(kFloatOverflow, where);
}

bool FloatTrapPending() { return std::fetestexcept(kTrapped) != 0; }

QuietFloat::QuietFloat() : savedFlags_(std::fetestexcept(FE_ALL_EXCEPT)) {
  std::feclearexcept(FE_ALL_EXCEPT);
}

QuietFloat::~QuietFloat() {
  std::feclearexcept(FE_ALL_EXCEPT);
  // Every trap is masked, so raising a flag here only sets it again.
  if (savedFlags_ != 0) std::feraiseexcept(savedFlags_);
}

bool QuietFloat::Overflowed() const { return std::fetestexcept(FE_OVERFLOW | FE_INVALID) != 0; }
