#include "numeric/float_check.h"

#include <cfenv>
#include <cstdint>

#include "numeric/run_error.h"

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

bool FloatTrapPending() {
#if defined(__x86_64__) || defined(__i386__)
  // The two status registers read directly: half the cost of fetestexcept.
  // Both keep the flags in the same bits as the FE_ constants.
  std::uint16_t x87;
  std::uint32_t sse;
  asm volatile("fnstsw %0" : "=a"(x87));
  asm volatile("stmxcsr %0" : "=m"(sse));
  return ((x87 | sse) & kTrapped) != 0;
#else
  return std::fetestexcept(kTrapped) != 0;
#endif
}

QuietFloat::QuietFloat() : savedFlags_(std::fetestexcept(FE_ALL_EXCEPT)) {
  std::feclearexcept(FE_ALL_EXCEPT);
}

QuietFloat::~QuietFloat() {
  std::feclearexcept(FE_ALL_EXCEPT);
  // Every trap is masked, so raising a flag here only sets it again.
  if (savedFlags_ != 0) std::feraiseexcept(savedFlags_);
}

bool QuietFloat::Overflowed() const { return std::fetestexcept(FE_OVERFLOW | FE_INVALID) != 0; }
