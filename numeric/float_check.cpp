#include "numeric/float_check.h"

#include <cstdint>

#include "numeric/float_flags.h"
#include "numeric/run_error.h"

namespace {

constexpr int kTrapped = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

#if QUORVAN_SOFT_EXTENDED
// The program's own extended keeps its flags in a word of its own.
int TestFlags(int mask) { return SoftFloatFlags() & mask; }
void ClearFlags() { ClearSoftFloatFlags(); }
void RaiseFlags(int flags) { RaiseSoftFloatFlags(flags); }
#else
int TestFlags(int mask) { return std::fetestexcept(mask); }
void ClearFlags() { std::feclearexcept(FE_ALL_EXCEPT); }
// Every trap is masked, so raising a flag here only sets it again.
void RaiseFlags(int flags) { std::feraiseexcept(flags); }
#endif

}  // namespace

void ClearFloatFlags() { ClearFlags(); }

void CheckFloatFlags(StopPlace where) {
  const int raised = TestFlags(kTrapped);
  if (raised == 0) return;
  // The flags are consumed by the stop, so a caller that goes on (a test)
  // starts clean.
  ClearFlags();
  if (raised & FE_INVALID) RaiseRunError(kInvalidFloatOperation, where);
  if (raised & FE_DIVBYZERO) RaiseRunError(kDivisionByZero, where);
  RaiseRunError(kFloatOverflow, where);
}

bool FloatTrapPending() {
#if !QUORVAN_SOFT_EXTENDED && (defined(__x86_64__) || defined(__i386__))
  // The two status registers read directly: half the cost of fetestexcept.
  // Both keep the flags in the same bits as the FE_ constants.
  std::uint16_t x87;
  std::uint32_t sse;
  asm volatile("fnstsw %0" : "=a"(x87));
  asm volatile("stmxcsr %0" : "=m"(sse));
  return ((x87 | sse) & kTrapped) != 0;
#else
  return TestFlags(kTrapped) != 0;
#endif
}

QuietFloat::QuietFloat() : savedFlags_(TestFlags(FE_ALL_EXCEPT)) { ClearFlags(); }

QuietFloat::~QuietFloat() {
  ClearFlags();
  if (savedFlags_ != 0) RaiseFlags(savedFlags_);
}

bool QuietFloat::Overflowed() const { return TestFlags(FE_OVERFLOW | FE_INVALID) != 0; }
