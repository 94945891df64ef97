/*
 * Does the arithmetic of the 80-bit x87 extended format in integers, with exception flags kept in
 * software. The operators unpack their operands, settle unsupported encodings, NaNs, infinities
 * and zeros in that order, and bring a finite result to a 128-bit integer times a power of two.
 * SoftExtended::Round then rounds that once. Flags gather in one per-thread word, so a caller
 * clears it before a calculation and reads it afterwards.
 */
#include "numeric/soft_extended.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

// The operations here OR bits in and do not clear them, so a flag outlives later operations that
// succeed. Being thread_local, it keeps one thread's flags out of another's.
thread_local int softFlags = 0;

constexpr std::uint64_t kIntegerBit = 0x8000000000000000u;
constexpr std::uint64_t kQuietBit = 0x4000000000000000u;
constexpr int kMaxBiased = 0x7FFF;

// The x87's default NaN, the result of an invalid operation without a NaN
// operand.
constexpr SoftExtended kDefaultNaN = SoftExtended::FromParts(0xC000000000000000u, 0xFFFF);

// kUnsupported stands for encodings with a non-zero exponent but a clear integer bit. The
// arithmetic answers them like an invalid operation, even when the other operand is a NaN.
enum class Kind { kZero, kFinite, kInfinity, kNaN, kUnsupported };

// A value taken apart.  A finite one is sig * 2^(biased - 16446), biased at
// least 1: a denormal counts as exponent 1 with the integer bit clear.
struct Parts {
  Kind kind;
  bool negative;
  int biased;
  std::uint64_t sig;
};

// For 1.0 the significand is 2^63 and the exponent 16383, so the value is 2^63 * 2^(16383 - 16446)
// = 1.
Parts Unpack(SoftExtended x) {
  const std::uint64_t sig = x.Significand();
  const int biased = x.SignExponent() & kMaxBiased;
  const bool negative = (x.SignExponent() & 0x8000) != 0;
  if (biased == kMaxBiased) {
    if (!(sig & kIntegerBit)) return {Kind::kUnsupported, negative, biased, sig};
    // The shift drops the integer bit; an infinity has nothing below it, a NaN has.
    return {(sig << 1) == 0 ? Kind::kInfinity : Kind::kNaN, negative, biased, sig};
  }
  // Exponent 0 has the same scale as exponent 1, so returning 1 lets the arithmetic treat
  // denormals without a special case.
  if (biased == 0) return {sig == 0 ? Kind::kZero : Kind::kFinite, negative, 1, sig};
  // An unnormal: an exponent without its integer bit.
  if (!(sig & kIntegerBit)) return {Kind::kUnsupported, negative, biased, sig};
  return {Kind::kFinite, negative, biased, sig};
}

bool IsSignalling(const Parts& p) { return p.kind == Kind::kNaN && !(p.sig & kQuietBit); }

SoftExtended Make(bool negative, int biased, std::uint64_t sig) {
  return SoftExtended::FromParts(sig, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased));
}

SoftExtended Infinity(bool negative) { return Make(negative, kMaxBiased, kIntegerBit); }
SoftExtended Zero(bool negative) { return Make(negative, 0, 0); }

SoftExtended Invalid() {
  softFlags |= FE_INVALID;
  return kDefaultNaN;
}

// The NaN that an operation with a NaN operand gives, made quiet.
SoftExtended PickNaN(const Parts& a, const Parts& b) {
  if (IsSignalling(a) || IsSignalling(b)) softFlags |= FE_INVALID;
  const Parts* chosen = &a;
  // Of two NaNs a quiet one wins over a signalling one, then the larger significand wins. With
  // equal significands the result is negative only if both are, so the operands' order does not
  // matter.
  if (a.kind == Kind::kNaN && b.kind == Kind::kNaN) {
    const bool aQuiet = (a.sig & kQuietBit) != 0;
    const bool bQuiet = (b.sig & kQuietBit) != 0;
    if (aQuiet != bQuiet) {
      chosen = aQuiet ? &a : &b;
    } else if (a.sig != b.sig) {
      chosen = a.sig > b.sig ? &a : &b;
    } else {
      return Make(a.negative && b.negative, kMaxBiased, a.sig | kQuietBit);
    }
  } else if (b.kind == Kind::kNaN) {
    chosen = &b;
  }
  return Make(chosen->negative, kMaxBiased, chosen->sig | kQuietBit);
}

// Rounds and records the flags.
SoftExtended Rounded(bool negative, std::int32_t power, unsigned __int128 m) {
  // Keeps the sign of a result that came to nothing: rint of -0.3 arrives here with m = 0 and
  // gives -0.
  if (m == 0) return Zero(negative);
  return SoftExtended::Round(negative, power, m, softFlags);
}

// The power of two of a finite value's last significand bit.
std::int32_t PowerOf(const Parts& p) { return p.biased - 16446; }

SoftExtended Add(SoftExtended x, SoftExtended y, bool subtract) {
  Parts a = Unpack(x);
  Parts b = Unpack(y);
  if (a.kind == Kind::kUnsupported || b.kind == Kind::kUnsupported) return Invalid();
  if (a.kind == Kind::kNaN || b.kind == Kind::kNaN) return PickNaN(a, b);
  // Flipped only after the NaN test, so that a NaN subtrahend keeps its own sign.
  if (subtract) b.negative = !b.negative;
  if (a.kind == Kind::kInfinity || b.kind == Kind::kInfinity) {
    if (a.kind == b.kind && a.negative != b.negative) return Invalid();  // inf - inf
    return Infinity(a.kind == Kind::kInfinity ? a.negative : b.negative);
  }
  if (a.kind == Kind::kZero && b.kind == Kind::kZero) return Zero(a.negative && b.negative);
  if (a.kind == Kind::kZero) return Rounded(b.negative, PowerOf(b), b.sig);
  if (b.kind == Kind::kZero) return Rounded(a.negative, PowerOf(a), a.sig);
  // From here a has the larger or equal magnitude, so big - small cannot go below zero and the
  // result takes a's sign. A larger exponent settles it, because a finite value with exponent
  // above 1 has its integer bit set.
  if (b.biased > a.biased || (b.biased == a.biased && b.sig > a.sig)) std::swap(a, b);
  // 62 spare bits below each significand; what b loses beyond them is one
  // sticky bit, far below the rounding point.
  const unsigned __int128 big = static_cast<unsigned __int128>(a.sig) << 62;
  unsigned __int128 small = static_cast<unsigned __int128>(b.sig) << 62;
  const int distance = a.biased - b.biased;
  // Shifting a 128-bit integer by 128 or more is undefined; b is not zero here, so all of it
  // becomes the sticky bit.
  if (distance >= 128) {
    small = 1;
  } else if (distance > 0) {
    // Bits are lost only from a distance of 63 on, as the low 62 bits are zero. There b is so
    // small that a subtraction cancels at most one leading bit, which leaves the sticky bit well
    // below the 64 kept.
    const bool lost = (small & ((static_cast<unsigned __int128>(1) << distance) - 1)) != 0;
    small = small >> distance | (lost ? 1 : 0);
  }
  const unsigned __int128 sum = a.negative == b.negative ? big + small : big - small;
  // An exact zero is positive when rounding to nearest.
  if (sum == 0) return Zero(false);
  return Rounded(a.negative, PowerOf(a) - 62, sum);
}

}  // namespace

SoftExtended operator+(SoftExtended a, SoftExtended b) { return Add(a, b, false); }
SoftExtended operator-(SoftExtended a, SoftExtended b) { return Add(a, b, true); }

SoftExtended operator*(SoftExtended x, SoftExtended y) {
  const Parts a = Unpack(x);
  const Parts b = Unpack(y);
  if (a.kind == Kind::kUnsupported || b.kind == Kind::kUnsupported) return Invalid();
  if (a.kind == Kind::kNaN || b.kind == Kind::kNaN) return PickNaN(a, b);
  const bool negative = a.negative != b.negative;
  if (a.kind == Kind::kInfinity || b.kind == Kind::kInfinity) {
    if (a.kind == Kind::kZero || b.kind == Kind::kZero) return Invalid();  // 0 * inf
    return Infinity(negative);
  }
  if (a.kind == Kind::kZero || b.kind == Kind::kZero) return Zero(negative);
  // The product of two 64-bit significands fits 128 bits exactly, so Round does the only rounding.
  // For 1 * 1 it is 2^126 with power -63 - 63 = -126.
  return Rounded(negative, PowerOf(a) + PowerOf(b), static_cast<unsigned __int128>(a.sig) * b.sig);
}

SoftExtended operator/(SoftExtended x, SoftExtended y) {
  Parts a = Unpack(x);
  Parts b = Unpack(y);
  if (a.kind == Kind::kUnsupported || b.kind == Kind::kUnsupported) return Invalid();
  if (a.kind == Kind::kNaN || b.kind == Kind::kNaN) return PickNaN(a, b);
  const bool negative = a.negative != b.negative;
  if (a.kind == Kind::kInfinity) return b.kind == Kind::kInfinity ? Invalid() : Infinity(negative);
  if (b.kind == Kind::kInfinity) return Zero(negative);
  if (b.kind == Kind::kZero) {
    if (a.kind == Kind::kZero) return Invalid();  // 0 / 0
    // Only a finite non-zero dividend gets here: infinity / 0 has returned an infinity above
    // without this flag.
    softFlags |= FE_DIVBYZERO;
    return Infinity(negative);
  }
  if (a.kind == Kind::kZero) return Zero(negative);
  // Both significands with their top bit set, so the quotient has 64 or 65
  // bits; two more bits and a sticky bit for the remainder.
  std::int32_t power = PowerOf(a) - PowerOf(b);
  // Each shift of a is paid back by lowering the power, each shift of b by raising it. Zeros have
  // returned already, so both loops end.
  while (!(a.sig & kIntegerBit)) {
    a.sig <<= 1;
    --power;
  }
  while (!(b.sig & kIntegerBit)) {
    b.sig <<= 1;
    ++power;
  }
  const unsigned __int128 dividend = static_cast<unsigned __int128>(a.sig) << 64;
  unsigned __int128 quotient = dividend / b.sig;
  unsigned __int128 remainder = dividend % b.sig;
  // The remainder is below 2^64, so shifting it by 2 cannot overflow. With the 64 places of the
  // dividend this makes 66, hence power - 66 below.
  quotient = quotient << 2 | (remainder << 2) / b.sig;
  remainder = (remainder << 2) % b.sig;
  // Without this bit a quotient with a remainder could pass for exact or for a tie, and round the
  // wrong way.
  if (remainder != 0) quotient |= 1;
  return Rounded(negative, power - 66, quotient);
}

namespace {

// -1, 0 or 1 for two ordered values.
int CompareOrdered(const Parts& a, const Parts& b) {
  auto magnitude = [](const Parts& p) -> unsigned __int128 {
    if (p.kind == Kind::kZero) return 0;
    // With the exponent above the significand, one integer comparison orders the magnitudes. It
    // holds for denormals, whose clear integer bit puts them below the normals of exponent 1, and
    // for infinities, which have the largest exponent.
    return static_cast<unsigned __int128>(p.biased) << 64 | p.sig;
  };
  const unsigned __int128 ma = magnitude(a);
  const unsigned __int128 mb = magnitude(b);
  if (ma == 0 && mb == 0) return 0;  // +0 == -0
  const bool na = a.negative && ma != 0;
  const bool nb = b.negative && mb != 0;
  if (na != nb) return na ? -1 : 1;
  const int order = ma < mb ? -1 : (ma > mb ? 1 : 0);
  // Between two negatives the larger magnitude is the smaller value: for -2 and -1 order is 1 and
  // the result -1.
  return na ? -order : order;
}

// The order of x and y, or 2 when unordered; an ordered comparison makes
// every NaN invalid, an equality test only a signalling one.
int Compare(SoftExtended x, SoftExtended y, bool ordered) {
  const Parts a = Unpack(x);
  const Parts b = Unpack(y);
  if (a.kind == Kind::kUnsupported || b.kind == Kind::kUnsupported) {
    softFlags |= FE_INVALID;
    return 2;
  }
  if (a.kind == Kind::kNaN || b.kind == Kind::kNaN) {
    if (ordered || IsSignalling(a) || IsSignalling(b)) softFlags |= FE_INVALID;
    return 2;
  }
  return CompareOrdered(a, b);
}

}  // namespace

// An unordered pair gives 2, which matches none of these tests, so a NaN is not even equal to
// itself.
bool operator==(SoftExtended a, SoftExtended b) { return Compare(a, b, false) == 0; }
bool operator<(SoftExtended a, SoftExtended b) { return Compare(a, b, true) == -1; }
bool operator<=(SoftExtended a, SoftExtended b) {
  // Not the negation of b < a, which would be true for a NaN.
  const int order = Compare(a, b, true);
  return order == -1 || order == 0;
}

SoftExtended rint(SoftExtended x) {
  const Parts p = Unpack(x);
  switch (p.kind) {
    case Kind::kUnsupported:
      return Invalid();
    case Kind::kNaN:
      // Passing p twice returns the same NaN made quiet, with its sign, and raises FE_INVALID if
      // it was signalling.
      return PickNaN(p, p);
    case Kind::kZero:
    case Kind::kInfinity:
      return x;
    case Kind::kFinite:
      break;
  }
  const std::int32_t power = PowerOf(p);
  if (power >= 0) return Rounded(p.negative, power, p.sig);  // already whole
  const int drop = -power;
  std::uint64_t kept = 0;
  bool up = false;
  bool inexact = true;
  // For 2.5, drop is 62 and kept is 2; rest equals half and kept is even, so the result stays 2.
  // For 3.5 kept is 3, odd, and goes up to 4.
  if (drop < 64) {
    kept = p.sig >> drop;
    const std::uint64_t rest = p.sig & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    inexact = rest != 0;
    up = rest > half || (rest == half && (kept & 1));
  } else if (drop == 64) {
    // The value is sig / 2^64, below 1. Exactly one half is a tie and goes to the even 0; with a
    // larger drop the value is under one half and also gives 0.
    up = p.sig > kIntegerBit;
  }
  if (inexact) softFlags |= FE_INEXACT;
  return Rounded(p.negative, 0, kept + (up ? 1 : 0));
}

// Truncates toward zero and returns the integer in two's complement in the low bits. What does not
// fit gives the indefinite value, the top bit alone (0x80000000 for 32 bits), with FE_INVALID.
unsigned __int128 SoftExtended::ToInteger(int bits, bool isSigned) const {
  const Parts p = Unpack(*this);
  const unsigned __int128 indefinite = static_cast<unsigned __int128>(1) << (bits - 1);
  if (p.kind == Kind::kZero) return 0;
  if (p.kind != Kind::kFinite) {
    softFlags |= FE_INVALID;
    return indefinite;
  }
  const std::int32_t power = PowerOf(p);
  unsigned __int128 magnitude = 0;
  bool inexact = false;
  // Such a value is at least 2^128, more than the shift below could hold.
  if (power > 64) {
    softFlags |= FE_INVALID;
    return indefinite;
  } else if (power >= 0) {
    magnitude = static_cast<unsigned __int128>(p.sig) << power;
  } else if (power > -64) {
    magnitude = p.sig >> -power;
    inexact = (p.sig & ((std::uint64_t{1} << -power) - 1)) != 0;
  } else {
    inexact = true;
  }
  // A signed negative may reach one further than a positive: 2^31 against 2^31 - 1. An unsigned
  // target takes a negative only if it truncates to 0, so -0.5 gives 0 and -1 is invalid.
  const unsigned __int128 limit =
      isSigned ? (p.negative ? indefinite : indefinite - 1)
               : (p.negative ? 0 : (static_cast<unsigned __int128>(1) << bits) - 1);
  if (magnitude > limit) {
    softFlags |= FE_INVALID;
    return indefinite;
  }
  // Set only after the range check, so an invalid conversion does not also report inexact.
  if (inexact) softFlags |= FE_INEXACT;
  return p.negative ? ~magnitude + 1 : magnitude;
}

SoftExtended::operator long double() const {
  if constexpr (LDBL_MANT_DIG == 64) {
    // The x87 format itself: its 10 bytes lead the storage.
    long double x = 0;
    // Copies the bits as they are, so NaN payloads and unsupported encodings survive; this relies
    // on little-endian storage.
    std::memcpy(&x, &significand_, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &signExponent_, 2);
    return x;
  } else {
    const Parts p = Unpack(*this);
    long double magnitude = 0;
    switch (p.kind) {
      case Kind::kZero:
        break;
      case Kind::kFinite:
        // On a quad this is exact: its 113 bits hold the 64-bit significand, and its exponents
        // reach as far.
        magnitude = std::ldexp(static_cast<long double>(p.sig), PowerOf(p));
        break;
      case Kind::kInfinity:
        magnitude = HUGE_VALL;
        break;
      case Kind::kNaN:
      // The payload is not carried over, only the sign.
      case Kind::kUnsupported:
        magnitude = std::nanl("");
        break;
    }
    return p.negative ? -magnitude : magnitude;
  }
}

SoftExtended::operator double() const {
  // Where long double holds the value exactly, the narrowing to double is the only rounding;
  // softFlags is not touched.
  return static_cast<double>(static_cast<long double>(*this));
}

SoftExtended SoftExtended::FromLongDoubleAtRunTime(long double x) {
  if constexpr (LDBL_MANT_DIG == 64) {
    SoftExtended r;
    std::memcpy(&r.significand_, &x, 8);
    std::memcpy(&r.signExponent_, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
    return r;
  } else {
    const bool negative = std::signbit(x);
    if (std::isnan(x)) return Make(negative, kMaxBiased, 0xC000000000000000u);
    if (std::isinf(x)) return Infinity(negative);
    if (x == 0) return Zero(negative);
    int exponent = 0;
    // 0.5 <= f < 1 with up to 113 bits: as a 128-bit integer over 2^128.
    const long double f = std::frexp(std::fabs(x), &exponent) * 0x1p64L;
    // The cast takes the upper 64 bits and the next line the rest. For x = 1, frexp gives 0.5 and
    // exponent 1, so high is 2^63, low is 0 and the power 1 - 128 = -127: 2^127 * 2^-127 = 1.
    const auto high = static_cast<std::uint64_t>(f);
    const auto low = static_cast<std::uint64_t>((f - static_cast<long double>(high)) * 0x1p64L);
    // Quietly, as at compile time: a constant's conversion is no operation
    // of the run.
    int ignored = 0;
    return Round(negative, exponent - 128, static_cast<unsigned __int128>(high) << 64 | low,
                 ignored);
  }
}

int SoftFloatFlags() { return softFlags; }
void ClearSoftFloatFlags() { softFlags = 0; }
// The mask keeps bits that are no floating-point exceptions out of the word.
void RaiseSoftFloatFlags(int flags) { softFlags |= flags & FE_ALL_EXCEPT; }
