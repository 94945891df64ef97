/*
 * Reads one blank-delimited token from a character stream and converts it to an extended. ReadReal
 * collects the token through Peek and Take, and ParseToken accepts it only if the grammar covers
 * it to its last character. The digits, point ignored, build one whole number, which a single
 * power-of-ten scaling then corrects. SkipLine is separate, so a caller can drop what ReadReal
 * left on the line.
 */
#include "numeric/read_real.h"

#include <cstdint>
#include <limits>

#include "numeric/float_check.h"
#include "numeric/power_of_ten.h"
#include "numeric/run_error.h"

namespace {

constexpr int kCtrlZ = 26;
constexpr int kMaxToken = 64;
constexpr int kMaxExponent = 4998;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads the exponent's digits (decimal, or hexadecimal after "$") as a 32-bit
// signed magnitude that sticks at its largest value.  False when none follow.
bool ReadExponent(std::string_view token, std::size_t& pos, std::int32_t& magnitude) {
  const bool hex = pos < token.size() && token[pos] == '$';
  if (hex) ++pos;
  const int base = hex ? 16 : 10;
  const std::size_t start = pos;
  std::int64_t value = 0;
  while (pos < token.size()) {
    const int digit = hex ? HexValue(token[pos]) : (IsDigit(token[pos]) ? token[pos] - '0' : -1);
    if (digit < 0) break;
    value = value * base + digit;
    // Clamped at each digit, so the next value * 16 + 15 still fits 64 bits however long the
    // exponent is.
    if (value > std::numeric_limits<std::int32_t>::max())
      value = std::numeric_limits<std::int32_t>::max();
    ++pos;
  }
  magnitude = static_cast<std::int32_t>(value);
  return pos > start;
}

// The value of a whole token, or false when it is no number.
bool ParseToken(std::string_view token, extended& value) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < token.size() && (token[pos] == '+' || token[pos] == '-')) {
    negative = token[pos] == '-';
    ++pos;
  }

  QuietFloat quiet;
  extended acc = 0;
  KeepFloat(acc);  // the arithmetic below stays after the flags are cleared
  int fractionDigits = 0;
  const std::size_t mantissaStart = pos;
  while (pos < token.size() && IsDigit(token[pos])) acc = acc * 10 + (token[pos++] - '0');
  if (pos < token.size() && token[pos] == '.') {
    ++pos;
    while (pos < token.size() && IsDigit(token[pos])) {
      acc = acc * 10 + (token[pos++] - '0');
      ++fractionDigits;
    }
  }
  // A lone "." gets past this test because pos has moved over the point; it reads as 0.
  if (pos == mantissaStart) return false;  // a sign alone, or nothing of a number

  std::int32_t exponent = 0;
  if (pos < token.size() && (token[pos] == 'E' || token[pos] == 'e')) {
    ++pos;
    bool exponentNegative = false;
    if (pos < token.size() && (token[pos] == '+' || token[pos] == '-')) {
      exponentNegative = token[pos] == '-';
      ++pos;
    }
    if (!ReadExponent(token, pos, exponent)) return false;
    // With at most 64 characters in a token, this cap also keeps k below within 16 bits.
    if (exponent > kMaxExponent) return false;
    if (exponentNegative) exponent = -exponent;
  }
  if (pos != token.size()) return false;

  // "12.5e1" gives acc = 125, one fraction digit and exponent 1, so k = 0 and the value is 125.
  const int k = exponent - fractionDigits;
  extended result = ScaleByPowerOfTenRaw(acc, static_cast<std::int16_t>(k));
  if (negative) result = -result;
  KeepFloat(result);
  // Only overflow rejects the number; one that underflows is accepted as a denormal or 0.
  if (quiet.Overflowed()) return false;
  value = result;
  return true;
}

}  // namespace

int ReadReal(CharStream& in, extended& value) {
  value = 0.0L;
  int c = in.Peek();
  // Ctrl-Z is below the blank, so it needs its own test here; in the token loop c > ' ' already
  // stops at it.
  while (c != CharStream::kEndOfStream && c != kCtrlZ && c <= ' ') {
    in.Take();
    c = in.Peek();
  }

  char token[kMaxToken];
  int length = 0;
  while (length < kMaxToken && c != CharStream::kEndOfStream && c > ' ') {
    token[length++] = static_cast<char>(c);
    in.Take();
    // No Peek after the last character that fits, since it could wait for console input nobody
    // needs.
    if (length < kMaxToken) c = in.Peek();
  }
  if (length == 0) return 0;

  extended read;
  if (!ParseToken(std::string_view(token, length), read)) return kMalformedNumber;
  value = read;
  return 0;
}

void SkipLine(CharStream& in) {
  for (;;) {
    const int c = in.Peek();
    if (c == CharStream::kEndOfStream || c == kCtrlZ) return;
    in.Take();
    // Only CR ends the line; an LF without a CR before it is dropped like other characters.
    if (c == '\r') break;
  }
  if (in.Peek() == '\n') in.Take();
}
