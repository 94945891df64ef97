// ReadReal and SkipLine on any bytes, in the order of the program's answers
// (a number and the rest of its line, then two numbers and the rest of their
// line, again and again) until the text is used up.
//
// The stream must stand where the reading rules put it: blanks and control
// codes skipped but Ctrl-Z (26), at most 64 characters of a token taken; a
// line dropped up to its CR and one LF after it.  Each token's outcome is
// checked against reference_number: the malformed or valid decision always,
// the value bit for bit where it must be the nearest extended (at most 19
// digits, |k| <= 27), and roughly (against the C library's reading) elsewhere.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "numeric/read_real.h"
#include "numeric/run_error.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/reference_number.h"

namespace {

constexpr int kCtrlZ = 26;
constexpr std::size_t kMaxToken = 64;

int Byte(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

// Where the stream stands after ReadReal from pos; token gets what it read.
std::size_t AfterNumber(std::string_view text, std::size_t pos, std::string_view& token) {
  while (pos < text.size() && Byte(text, pos) <= ' ' && Byte(text, pos) != kCtrlZ) ++pos;
  const std::size_t start = pos;
  while (pos < text.size() && pos - start < kMaxToken && Byte(text, pos) > ' ') ++pos;
  token = text.substr(start, pos - start);
  return pos;
}

std::size_t AfterSkipLine(std::string_view text, std::size_t pos) {
  while (pos < text.size() && Byte(text, pos) != kCtrlZ) {
    if (Byte(text, pos++) == '\r') {
      if (pos < text.size() && text[pos] == '\n') ++pos;
      break;
    }
  }
  return pos;
}

void CheckValue(std::string_view token, int rc, extended value) {
  const std::string shown(token);
  if (token.empty()) {
    FUZZ_CHECK(rc == 0 && SameExtended(value, 0.0L), "empty token: rc %d, %s", rc,
               HexOf(value).c_str());
    return;
  }
  const DecimalToken ref = ParseDecimal(token);
  if (!ref.number) {
    FUZZ_CHECK(rc == kMalformedNumber && SameExtended(value, 0.0L),
               "\"%s\" is no number: rc %d, %s", shown.c_str(), rc, HexOf(value).c_str());
    return;
  }
  if (ref.digits.size() <= 19 && ref.k >= -27 && ref.k <= 27) {
    const extended want = NearestExtended(ref);
    FUZZ_CHECK(rc == 0 && SameExtended(value, want), "\"%s\": rc %d, %s, nearest is %s",
               shown.c_str(), rc, HexOf(value).c_str(), HexOf(want).c_str());
    return;
  }
  if (ref.digits.empty()) {
    FUZZ_CHECK(rc == 0 && SameExtended(value, ref.negative ? -0.0L : 0.0L), "\"%s\": rc %d, %s",
               shown.c_str(), rc, HexOf(value).c_str());
    return;
  }
  // The decimal exponent of the first digit; the largest extended is
  // about 1.19e4932, so 4932 itself may go either way.
  const long magnitude = static_cast<long>(ref.digits.size()) - 1 + ref.k;
  if (magnitude >= 4933) {
    FUZZ_CHECK(rc == kMalformedNumber && SameExtended(value, 0.0L), "\"%s\" overflows: rc %d, %s",
               shown.c_str(), rc, HexOf(value).c_str());
    return;
  }
  FUZZ_CHECK(rc == 0 || (rc == kMalformedNumber && magnitude == 4932), "\"%s\": rc %d",
             shown.c_str(), rc);
  if (rc != 0) return;
  FUZZ_CHECK(std::isfinite(value) && std::signbit(value) == ref.negative, "\"%s\": %s",
             shown.c_str(), HexOf(value).c_str());
  const std::string plain = (ref.negative ? "-" : "") + ref.digits + "e" + std::to_string(ref.k);
  const extended want = std::strtold(plain.c_str(), nullptr);
  if (!std::isfinite(want)) return;  // only the magnitude 4932 gets here
  // A few dozen roundings at most: 64 digits gathered, up to eleven powers.
  const extended error = std::fabs(value - want);
  FUZZ_CHECK(error <= std::fabs(want) * 1e-16L + 4 * LDBL_TRUE_MIN, "\"%s\": %s, about %s",
             shown.c_str(), HexOf(value).c_str(), HexOf(want).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  StringStream in(text);
  std::size_t pos = 0;
  for (int step = 0; pos < text.size(); ++step) {
    if (step % 5 == 1 || step % 5 == 4) {
      SkipLine(in);
      pos = AfterSkipLine(text, pos);
    } else {
      std::string_view token;
      pos = AfterNumber(text, pos, token);
      extended value = 1.0L;
      const int rc = ReadReal(in, value);
      CheckValue(token, rc, value);
    }
    FUZZ_CHECK(in.Rest().size() == text.size() - pos, "step %d: stream at %zu, not %zu", step,
               text.size() - in.Rest().size(), pos);
    // Ctrl-Z stops both and stays; step over it to read on.
    if (pos < text.size() && Byte(text, pos) == kCtrlZ) {
      in.Take();
      ++pos;
    }
  }
  return 0;
}
