#include "numeric/number_text.h"
#include "numeric/real6.h"

namespace {
constexpr StopPlace kTenthTaken{kUnitReal6Text, 0x000A};
}  // namespace

std::uint8_t DecimalPlaces(real6 x) {
  const real6 ten = Real6FromInt(10);
  real6 p = Real6FromInt(1);
  std::uint8_t count = 0;
  // A zero or negative x ends when the quotient underflows to zero.
  while (Real6Compare(p, x) > 0 && p.bytes[0] != 0) {
    p = Real6Divide(p, ten, kTenthTaken);
    ++count;
  }
  return count;
}

ShortText RealText(real6 x, std::uint8_t width, std::uint8_t decimals) {
  return FixedText(Real6ToExtended(x), width, decimals);
}
