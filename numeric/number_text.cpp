#include "numeric/number_text.h"

#include <cmath>
#include <cstdint>

#include "numeric/float_check.h"
#include "numeric/power_of_ten.h"

namespace {

constexpr int kDigits = 18;  // significant decimal digits of the text
constexpr int kMaxDecimals = 18;

// The value as a string of decimal digits S with the exponent t of its first
// digit: S[0] stands for 10^t.  Digits read past the end are 0.
struct Digits {
  char s[kDigits];
  int length = 0;
  int t = 0;

  char At(int i) const { return i >= 0 && i < length ? s[i] : '0'; }
};

Digits DigitsOf(extended x) {
  Digits digits;
  const ExtendedBits bits = BitsOf(x);
  const int biased = bits.BiasedExponent();
  if (biased == 0) return digits;  // zero and denormals show as 0
  if (biased == 0x7FFF) {
    // Infinities and NaNs are stopped before they get here; keep the text
    // finite anyway.
    digits.t = 4932;
    digits.length = kDigits;
    for (char& c : digits.s) c = '0';
    return digits;
  }
  const int e = biased - 16383;
  // floor(e * log10 2) from below, also for negative e (arithmetic shift).
  int t = (e * 19728) >> 16;
  using std::fabs, std::rint;  // or extended's own
  extended v = rint(ScaleByPowerOfTenRaw(fabs(x), static_cast<std::int16_t>(17 - t)));
  if (v >= 1e18L) {
    v = rint(v / 10.0L);
    ++t;
  }
  std::uint64_t n = static_cast<std::uint64_t>(v);
  for (int i = kDigits - 1; i >= 0; --i) {
    digits.s[i] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  digits.length = kDigits;
  digits.t = t;
  return digits;
}

// Rounds S to k digits, halves away from zero.  A carry out of the first
// digit leaves the single digit "1" one place higher.
void RoundTo(Digits& digits, int k) {
  if (k >= digits.length) return;  // nothing beyond S to round away (also when S is empty)
  if (k < 0) {
    digits.length = 0;
    return;
  }
  if (digits.s[k] >= '5') {
    int i = k - 1;
    while (i >= 0 && digits.s[i] == '9') digits.s[i--] = '0';
    if (i < 0) {
      digits.s[0] = '1';
      digits.length = 1;
      ++digits.t;
      return;
    }
    ++digits.s[i];
  }
  digits.length = k;
}

void AppendScientific(ShortText& text, const Digits& digits, bool negative) {
  text.Append(negative ? '-' : ' ');
  text.Append(digits.At(0));
  text.Append('.');
  for (int i = 1; i < kDigits; ++i) text.Append(digits.At(i));
  text.Append('E');
  text.Append(digits.t < 0 ? '-' : '+');
  int exponent = digits.t < 0 ? -digits.t : digits.t;
  char four[4];
  for (int i = 3; i >= 0; --i) {
    four[i] = static_cast<char>('0' + exponent % 10);
    exponent /= 10;
  }
  text.Append(std::string_view(four, 4));
}

void AppendFixed(ShortText& text, const Digits& digits, bool negative, int decimals) {
  if (negative) text.Append('-');
  if (digits.t < 0) {
    text.Append('0');
  } else {
    for (int i = 0; i <= digits.t; ++i) text.Append(digits.At(i));
  }
  if (decimals > 0) {
    text.Append('.');
    // The i-th decimal stands for 10^-i, that is S[t + i]; before S starts
    // it is a leading zero.
    for (int i = 1; i <= decimals; ++i) text.Append(digits.At(digits.t + i));
  }
}

}  // namespace

ShortText FixedText(extended x, std::int16_t width, std::int16_t decimals) {
  QuietFloat quiet;
  int d = decimals < 0 ? 0 : decimals;
  if (d > kMaxDecimals) d = kMaxDecimals;
  const bool negative = BitsOf(x).Negative();

  Digits digits = DigitsOf(x);
  ShortText body;
  if (digits.t >= 36) {
    AppendScientific(body, digits, negative);
  } else {
    RoundTo(digits, d + digits.t + 1);
    AppendFixed(body, digits, negative, d);
  }

  ShortText text;
  for (int pad = width - body.length; pad > 0; --pad) text.Append(' ');
  text.Append(body.View());
  return text;
}
