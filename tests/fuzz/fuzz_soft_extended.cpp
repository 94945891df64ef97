// SoftExtended against the x87 on any bytes: an operation and two 10-byte
// operands (significand, then the sign-and-exponent word, little-endian).
// The result's bits, the comparison or integer, and the flags must agree.
#include <cstdint>
#include <cstring>

#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/soft_differential.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 21) return 0;
  const auto op = static_cast<SoftOp>(data[0] % static_cast<int>(SoftOp::kCount));
  ExtendedBits a, b;
  std::memcpy(&a.significand, data + 1, 8);
  std::memcpy(&a.signExponent, data + 9, 2);
  std::memcpy(&b.significand, data + 11, 8);
  std::memcpy(&b.signExponent, data + 19, 2);
  if (!SoftOpApplies(op, a)) return 0;
  FUZZ_CHECK(OnHardware(op, a, b) == OnSoft(op, a, b), "%s", DescribeMismatch(op, a, b).c_str());
  return 0;
}
