// FixedText on any finite extended, 0 to 255 decimals and widths 0 to 255.
//
// Input: the 10 bytes of the extended (little-endian), the decimals, and
// optionally the width (1 when absent).
//
// The text must fit a ShortText, have the shape of the fixed form (sign,
// integer digits, point and min(d, 18) decimals) or, from 10^36 on, of the
// scientific form, carry "-" exactly for a set sign bit, and read back
// through ReadReal.  Its digits are measured exactly against x: within half
// a unit of the last decimal, give or take the error of the 18 significant
// digits the text is made from, and exact halves rounded away from zero.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "numeric/extended.h"
#include "numeric/number_text.h"
#include "numeric/read_real.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/reference_number.h"

namespace {

constexpr int kMaxDecimals = 18;

bool Digits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// " d.dddddddddddddddddE+dddd" (17 digits after the point), with a blank or
// "-" first.
void CheckScientific(std::string_view body, extended x, const std::string& why) {
  FUZZ_CHECK(body.size() == 26 && body[0] == (std::signbit(x) ? '-' : ' ') &&
                 Digits(body.substr(1, 1)) && body[2] == '.' && Digits(body.substr(3, 17)) &&
                 body[20] == 'E' && body[21] == '+' && Digits(body.substr(22, 4)),
             "scientific shape: %s", why.c_str());
  // Only from 10^36 on, and the exponent is that of the first digit.
  FUZZ_CHECK(std::fabs(x) >= 9.99999999999999e35L, "scientific below 1e36: %s", why.c_str());
  const int t = std::stoi(std::string(body.substr(22, 4)));
  const int log = static_cast<int>(std::floor(std::log10(std::fabs(x))));
  FUZZ_CHECK(t >= log && t <= log + 1 && body[1] != '0', "exponent %d for 10^%d: %s", t, log,
             why.c_str());
}

// [-] integer digits [. decimals]: "0", or as many digits as the value has
// before the point, and exactly d decimals.
void CheckFixed(std::string_view body, extended x, int d, const std::string& why) {
  std::string_view rest = body;
  if (std::signbit(x)) {
    FUZZ_CHECK(!rest.empty() && rest[0] == '-', "sign missing: %s", why.c_str());
    rest.remove_prefix(1);
  }
  const std::size_t point = rest.find('.');
  const std::string_view integer = rest.substr(0, point);
  FUZZ_CHECK(!integer.empty() && Digits(integer) && (integer == "0" || integer[0] != '0') &&
                 integer.size() <= 36,
             "integer part: %s", why.c_str());
  if (d == 0) {
    FUZZ_CHECK(point == std::string_view::npos, "point without decimals: %s", why.c_str());
  } else {
    FUZZ_CHECK(point != std::string_view::npos && rest.size() - point - 1 == std::size_t(d) &&
                   Digits(rest.substr(point + 1)),
               "%d decimals wanted: %s", d, why.c_str());
  }
  FUZZ_CHECK(std::fabs(x) < 1.00000000000001e36L, "fixed form from 1e36 on: %s", why.c_str());
}

// 10^n as a fixed-point text, to compare with exactly.
std::string PowerOfTen(int n) {
  if (n >= 0) return "1" + std::string(static_cast<std::size_t>(n), '0');
  return "0." + std::string(static_cast<std::size_t>(-n - 1), '0') + "1";
}

// The digits, measured exactly.  S, the value rounded to 18 significant
// digits, is within 0.6 of its last digit (half of it, and the scaling's
// roundings; 0.75 is allowed); the text is S rounded to d decimals, halves
// away from zero, or S itself when d reaches past it.  Below 10^-19 every
// text is zero.
void CheckFixedDigits(std::string_view body, extended x, int d, const std::string& why) {
  if (x == 0 || std::fabs(x) < 1e-19L) {
    FUZZ_CHECK(body.find_first_not_of("-0.") == std::string_view::npos, "not zero: %s",
               why.c_str());
    return;
  }
  int t = static_cast<int>(std::floor(std::log10(std::fabs(x))));
  while (CompareMagnitude(PowerOfTen(t + 1), x) <= 0) ++t;
  while (CompareMagnitude(PowerOfTen(t), x) > 0) --t;
  const int kept = d + t + 1;  // the digits of S the text keeps
  FUZZ_CHECK(WithinDistance(body, x, kept < 18, t - 17, 3), "more than %s0.75 of 10^%d away: %s",
             kept < 18 ? "half a unit and " : "", t - 17, why.c_str());

  // An exact half of the last decimal, with S exact, goes away from zero:
  // x = odd * 2^-(d+1) has d + 1 decimals.
  const ExtendedBits bits = BitsOf(x);
  const int trailing = __builtin_ctzll(bits.significand);
  const int exponent = bits.BiasedExponent() - 16383 - 63 + trailing;
  if (exponent == -(d + 1) && kept + 1 <= 18) {
    FUZZ_CHECK(CompareMagnitude(body, x) > 0, "a half not rounded away from zero: %s", why.c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 11) return 0;
  ExtendedBits bits;
  std::memcpy(&bits.significand, data, 8);
  std::memcpy(&bits.signExponent, data + 8, 2);
  // Infinities and NaNs never reach the text, and arithmetic never makes a
  // normal exponent without its leading bit.
  if (bits.BiasedExponent() == 0x7FFF) return 0;
  if (bits.BiasedExponent() != 0) bits.significand |= std::uint64_t{1} << 63;
  extended x;
  std::memset(&x, 0, sizeof x);
  std::memcpy(&x, &bits.significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &bits.signExponent, 2);
  const int decimals = data[10];
  const int width = size > 11 ? data[11] : 1;

  const ShortText text =
      FixedText(x, static_cast<std::int16_t>(width), static_cast<std::int16_t>(decimals));
  const std::string_view shown = text.View();
  char header[96];
  std::snprintf(header, sizeof header, "%s (%.21Lg), w %d, d %d -> ", HexOf(x).c_str(), x, width,
                decimals);
  const std::string why = header + ('"' + std::string(shown) + '"');

  // The body is what stands after the padding; the scientific form begins
  // with a blank of its own.
  const bool scientific = shown.find('E') != std::string_view::npos;
  std::size_t bodyLength = 26;
  if (!scientific) {
    const std::size_t first = shown.find_first_not_of(' ');
    FUZZ_CHECK(first != std::string_view::npos, "no number: %s", why.c_str());
    bodyLength = shown.size() - first;
  }
  FUZZ_CHECK(bodyLength <= std::size_t(ShortText::kCapacity) &&
                 shown.size() == std::max<std::size_t>(width, bodyLength) &&
                 shown.substr(0, shown.size() - bodyLength).find_first_not_of(' ') ==
                     std::string_view::npos,
             "length or padding: %s", why.c_str());
  const std::string_view body = shown.substr(shown.size() - bodyLength);
  const int d = decimals < kMaxDecimals ? decimals : kMaxDecimals;
  if (scientific)
    CheckScientific(body, x, why);
  else
    CheckFixed(body, x, d, why);

  // Read back: every text is a number again, with the sign of x also on zero.
  StringStream in(body);
  extended y = 1.0L;
  const int rc = ReadReal(in, y);
  if (rc != 0) {
    // Only the 18-digit rounding of the very largest values lies beyond the
    // largest extended.
    FUZZ_CHECK(scientific && std::fabs(x) > 1.189731495357231e4932L, "read back: rc %d: %s", rc,
               why.c_str());
    return 0;
  }
  FUZZ_CHECK(in.Rest().empty() && std::signbit(y) == std::signbit(x), "read back %s: %s",
             HexOf(y).c_str(), why.c_str());
  if (scientific) {
    // 18 significant digits, give or take the scaling's few roundings.
    const int t = static_cast<int>(std::floor(std::log10(std::fabs(x))));
    const extended allowed = std::pow(10.0L, t - 16);
    FUZZ_CHECK(std::fabs(y - x) <= allowed, "read back %.21Lg, off by %.3Lg > %.3Lg: %s", y,
               std::fabs(y - x), allowed, why.c_str());
  } else {
    CheckFixedDigits(body, x, d, why);
  }
  return 0;
}
