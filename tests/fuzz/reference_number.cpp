/*
 * Reads a number text by its own grammar, finds its nearest 80-bit value in exact integers, and
 * measures fixed-point texts against such values. ParseDecimal yields sign, digits and decimal
 * exponent k; NearestExtended turns them into a fraction num / den, divides it bit by bit and
 * rounds once at the end. CompareMagnitude and WithinDistance both go through Scale, which makes
 * integers of text and value over one denominator, so comparing them involves no rounding. The
 * integers are of type Big, whose fixed size is guarded by checks on carries and left shifts.
 */
#include "tests/fuzz/reference_number.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "tests/fuzz/fuzz_check.h"

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }
bool HexDigit(char c) { return Digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int HexDigitValue(char c) {
  if (Digit(c)) return c - '0';
  // Setting bit 0x20 folds upper case into lower: 'B' becomes 'b', which gives 1 + 10 = 11. Valid
  // only for characters that HexDigit accepts.
  return (c | 0x20) - 'a' + 10;
}

// An unsigned integer of 512 bits, enough for the values met here: at most
// 19 digits times 10^27 for NearestExtended, a 54-digit text scaled by
// 10^36 and 2^129 for the distance of a text from a value.
struct Big {
  static constexpr int kLimbs = 16;
  std::uint32_t limb[kLimbs] = {};  // least significant first

  explicit Big(std::uint64_t v = 0) {
    limb[0] = static_cast<std::uint32_t>(v);
    limb[1] = static_cast<std::uint32_t>(v >> 32);
  }
  // Appends a digit when called with factor 10: 12 with addend 3 becomes 123. The 64-bit product
  // cannot overflow, since (2^32 - 1)^2 + 2^32 - 1 is below 2^64.
  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& l : limb) {
      const std::uint64_t product = std::uint64_t{l} * factor + carry;
      l = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    FUZZ_CHECK(carry == 0, "reference integer overflow");
  }
  // A zero or negative n changes nothing. NearestExtended relies on that when it passes k for num
  // and -k for den, so that at most one of them grows.
  void MultiplyByPowerOfTen(long n) {
    for (; n > 0; --n) MultiplyAdd(10, 0);
  }
  int BitLength() const {
    for (int i = kLimbs - 1; i >= 0; --i) {
      // __builtin_clz is undefined for 0, so the test for a nonzero limb must come first.
      if (limb[i] != 0) return i * 32 + 32 - __builtin_clz(limb[i]);
    }
    return 0;
  }
  void ShiftLeft(int bits) {
    FUZZ_CHECK(bits >= 0 && BitLength() + bits <= kLimbs * 32, "reference shift overflow");
    const int words = bits / 32, rest = bits % 32;
    // Runs from the top down because each limb is built from itself or lower ones, which must
    // still hold their old values.
    for (int i = kLimbs - 1; i >= 0; --i) {
      const int from = i - words;
      std::uint32_t v = from >= 0 ? limb[from] << rest : 0;
      // With rest 0 this would shift a 32-bit limb by 32, which is undefined.
      if (rest != 0 && from >= 1) v |= limb[from - 1] >> (32 - rest);
      limb[i] = v;
    }
  }
  void ShiftRightOne() {
    for (int i = 0; i < kLimbs; ++i) {
      limb[i] = (limb[i] >> 1) | (i + 1 < kLimbs ? limb[i + 1] << 31 : 0);
    }
  }
  void Add(const Big& other) {
    std::uint64_t carry = 0;
    for (int i = 0; i < kLimbs; ++i) {
      const std::uint64_t sum = std::uint64_t{limb[i]} + other.limb[i] + carry;
      limb[i] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    FUZZ_CHECK(carry == 0, "reference integer overflow");
  }
  void Subtract(const Big& other) {  // *this >= other
    std::int64_t borrow = 0;
    for (int i = 0; i < kLimbs; ++i) {
      std::int64_t d = std::int64_t{limb[i]} - other.limb[i] - borrow;
      borrow = d < 0;
      // A negative d gets 2^32 added back: 0 - 1 stores FFFFFFFF and borrows 1 from the next limb.
      limb[i] = static_cast<std::uint32_t>(d + (borrow << 32));
    }
  }
  friend int Compare(const Big& a, const Big& b) {
    for (int i = kLimbs - 1; i >= 0; --i) {
      if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
    }
    return 0;
  }
};

// |text| and |x| as integers over one common denominator: text "[-]ddd.ddd"
// with all its digits D and n decimals, x = q * 2^s; both are multiplied by
// 10^(n + c) * 2^a, with a and c chosen to clear the denominators of x and
// of a bound at 10^p.
struct CommonScale {
  Big text, value;
  int a = 0, c = 0, decimals = 0;
};

// Signs are ignored on both sides. For "1.5" against 1.5, digits is 15, decimals 1 and s -63, so
// text is 15 * 2^63 and value is 1.5 * 2^63 * 10, the same integer.
CommonScale Scale(std::string_view fixed, extended x, int p) {
  CommonScale out;
  Big digits;
  bool point = false;
  for (char ch : fixed) {
    if (ch == '.') {
      point = true;
    } else if (Digit(ch)) {
      digits.MultiplyAdd(10, static_cast<std::uint32_t>(ch - '0'));
      if (point) ++out.decimals;
    } else {
      FUZZ_CHECK(ch == '-', "not a fixed-point text: %.*s", int(fixed.size()), fixed.data());
    }
  }
  unsigned char raw[10];
  std::memcpy(raw, &x, 10);
  std::uint64_t q;
  std::memcpy(&q, raw, 8);
  const int biased = (raw[9] << 8 | raw[8]) & 0x7FFF;
  // A biased exponent of 0 has the same scale as 1, as denormals require.
  const int s = (biased == 0 ? 1 : biased) - 16383 - 63;
  out.a = s < 0 ? -s : 0;
  out.c = p < 0 ? -p : 0;
  out.text = digits;
  out.text.MultiplyByPowerOfTen(out.c);
  out.text.ShiftLeft(out.a);
  out.value = Big(q);
  // s + a is 0 for a negative s and s otherwise, so never negative. An x so small that a exceeds
  // 512 fails the check on the text's shift above.
  out.value.ShiftLeft(s + out.a);
  out.value.MultiplyByPowerOfTen(out.decimals + out.c);
  return out;
}

}  // namespace

// Each early return leaves number false, though negative may already be set. Past the end, at()
// yields '\0', which ends the digit loops without further bounds checks.
DecimalToken ParseDecimal(std::string_view token) {
  DecimalToken result;
  std::size_t i = 0;
  const auto at = [&](std::size_t j) { return j < token.size() ? token[j] : '\0'; };

  if (at(i) == '+' || at(i) == '-') result.negative = at(i++) == '-';
  std::string all;
  while (Digit(at(i))) all += at(i++);
  bool point = false;
  long fraction = 0;
  if (at(i) == '.') {
    point = true;
    ++i;
    while (Digit(at(i))) {
      all += at(i++);
      ++fraction;
    }
  }
  // A lone point passes, so "." is a number with no digits, that is zero.
  if (all.empty() && !point) return result;

  long exponent = 0;
  if (at(i) == 'E' || at(i) == 'e') {
    ++i;
    bool minus = false;
    if (at(i) == '+' || at(i) == '-') minus = at(i++) == '-';
    const bool hex = at(i) == '$';
    if (hex) ++i;
    const std::size_t start = i;
    while (hex ? HexDigit(at(i)) : Digit(at(i))) {
      const int d = hex ? HexDigitValue(at(i)) : at(i) - '0';
      // Stops growing once it reaches 1000000, so a long run of digits cannot overflow; the rest
      // is still consumed, and the limit below rejects the value.
      if (exponent < 1000000) exponent = exponent * (hex ? 16 : 10) + d;
      ++i;
    }
    if (i == start) return result;
    // Tested before the sign is applied, so the limit holds for negative exponents too.
    if (exponent > 4998) return result;
    if (minus) exponent = -exponent;
  }
  if (i != token.size()) return result;

  result.number = true;
  // "0012.50" gathers "001250", so digits is "1250" and k is -2. Zeros alone leave digits empty.
  const std::size_t first = all.find_first_not_of('0');
  result.digits = first == std::string::npos ? "" : all.substr(first);
  result.k = exponent - fraction;
  return result;
}

extended NearestExtended(const DecimalToken& token) {
  FUZZ_CHECK(token.number && token.digits.size() <= 19 && token.k >= -27 && token.k <= 27,
             "no exact reference for this token");
  // Zero has no leading bit to normalise, so it must leave before the division.
  if (token.digits.empty()) return token.negative ? -0.0L : 0.0L;

  Big num, den(1);
  for (char c : token.digits) num.MultiplyAdd(10, static_cast<std::uint32_t>(c - '0'));
  num.MultiplyByPowerOfTen(token.k);
  den.MultiplyByPowerOfTen(-token.k);

  // e with 2^e <= num / den < 2^(e+1).
  int e = num.BitLength() - den.BitLength();
  {
    // The difference of the bit lengths is either e or one too high. For 4 / 3 it is 3 - 2 = 1,
    // but 4 < 3 * 2, so e drops to 0.
    Big a = num, b = den;
    if (e >= 0)
      b.ShiftLeft(e);
    else
      a.ShiftLeft(-e);
    if (Compare(a, b) < 0) --e;
  }
  // q = floor(num * 2^(63 - e) / den), in [2^63, 2^64), by long division.
  Big rest = num, divisor = den;
  // Shifts whichever side needs a nonnegative count; the quotient is the same.
  if (63 - e >= 0)
    rest.ShiftLeft(63 - e);
  else
    divisor.ShiftLeft(e - 63);
  Big shifted = divisor;
  shifted.ShiftLeft(63);
  std::uint64_t q = 0;
  for (int bit = 63; bit >= 0; --bit) {
    if (Compare(rest, shifted) >= 0) {
      rest.Subtract(shifted);
      q |= std::uint64_t{1} << bit;
    }
    shifted.ShiftRightOne();
  }
  FUZZ_CHECK(q >> 63 == 1, "reference significand not normalised");
  // rest is now the remainder, below divisor, so twice it against divisor tells whether the
  // dropped part is under, at or over one half.
  rest.ShiftLeft(1);
  const int half = Compare(rest, divisor);
  if (half > 0 || (half == 0 && (q & 1) != 0)) {
    // Wrapping to 0 means that q rounded up to 2^64, which is 2^63 with the exponent one higher.
    if (++q == 0) {
      q = std::uint64_t{1} << 63;
      ++e;
    }
  }
  // |k| <= 27 keeps e well inside the normal range.
  const extended magnitude = FromBits({q, static_cast<std::uint16_t>(e + 16383)});
  return token.negative ? -magnitude : magnitude;
}

int CompareMagnitude(std::string_view fixed, extended x) {
  const CommonScale scaled = Scale(fixed, x, 0);
  return Compare(scaled.text, scaled.value);
}

// Both sides are compared at four times the common scale, which keeps quarters and the half unit
// whole.
bool WithinDistance(std::string_view fixed, extended x, bool halfUnit, int p, int quarters) {
  CommonScale scaled = Scale(fixed, x, p);
  Big distance = scaled.text;
  if (Compare(distance, scaled.value) >= 0) {
    distance.Subtract(scaled.value);
  } else {
    distance = scaled.value;
    distance.Subtract(scaled.text);
  }
  distance.ShiftLeft(2);
  Big bound(static_cast<std::uint64_t>(quarters));
  bound.MultiplyByPowerOfTen(p + scaled.decimals + scaled.c);
  if (halfUnit) {
    // Half a unit is 10^-n / 2; times 4 * 10^(n + c) that is 2 * 10^c, whatever the number of
    // decimals n.
    Big half(2);
    half.MultiplyByPowerOfTen(scaled.c);
    bound.Add(half);
  }
  bound.ShiftLeft(scaled.a);
  return Compare(distance, bound) <= 0;
}

bool SameExtended(extended a, extended b) { return std::memcmp(&a, &b, 10) == 0; }

std::string HexOf(extended x) {
  unsigned char raw[10];
  std::memcpy(raw, &x, 10);
  char text[32];
  std::snprintf(text, sizeof text, "%02X%02X:%02X%02X%02X%02X%02X%02X%02X%02X", raw[9], raw[8],
                raw[7], raw[6], raw[5], raw[4], raw[3], raw[2], raw[1], raw[0]);
  return text;
}
