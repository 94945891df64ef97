#include "numeric/real6.h"

#include "numeric/run_error.h"

namespace {

constexpr int kBias = 129;
constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 39;
constexpr std::uint64_t kCarryBit = std::uint64_t{1} << 40;

// A non-zero real6 taken apart: the value is (-1)^negative * m * 2^(e - 129 - 39),
// m holding the leading 1 at bit 39.
struct Parts {
  int e;
  bool negative;
  std::uint64_t m;
};

Parts Unpack(real6 r) {
  std::uint64_t fraction = 0;
  for (int i = 5; i >= 1; --i) fraction = fraction << 8 | r.bytes[i];
  fraction &= kLeadingBit - 1;
  return {r.bytes[0], (r.bytes[5] & 0x80) != 0, kLeadingBit | fraction};
}

real6 Pack(int e, bool negative, std::uint64_t m) {
  real6 r;
  r.bytes[0] = static_cast<std::uint8_t>(e);
  std::uint64_t fraction = m & (kLeadingBit - 1);
  for (int i = 1; i <= 5; ++i) {
    r.bytes[i] = static_cast<std::uint8_t>(fraction);
    fraction >>= 8;
  }
  if (negative) r.bytes[5] |= 0x80;
  return r;
}

bool IsZero(real6 r) { return r.bytes[0] == 0; }

// Rounds a 41-bit significand (40 kept bits and the next one) half away from
// zero, then packs it with the exponent rules of the operations: above 255
// stops with 205, below 1 is zero.
real6 RoundAndPack(int e, bool negative, std::uint64_t m41, StopPlace where) {
  std::uint64_t m = (m41 >> 1) + (m41 & 1);
  if (m == kCarryBit) {
    m = kLeadingBit;
    ++e;
  }
  if (e > 255) RaiseRunError(kFloatOverflow, where);
  if (e < 1) return real6{};
  return Pack(e, negative, m);
}

}  // namespace

extended Real6ToExtended(real6 r) {
  if (IsZero(r)) return 0.0L;
  const Parts p = Unpack(r);
  ExtendedBits bits;
  bits.significand = p.m << 24;
  bits.signExponent = static_cast<std::uint16_t>((p.e + 16254) | (p.negative ? 0x8000 : 0));
  return FromBits(bits);
}

real6 ExtendedToReal6(extended x, StopPlace where) {
  const ExtendedBits bits = BitsOf(x);
  const int biased = bits.BiasedExponent();
  if (biased <= 16254) return real6{};
  // Only bit 23, the one below the 40 kept, decides; the rest is not looked at.
  return RoundAndPack(biased - 16254, bits.Negative(), bits.significand >> 23, where);
}

real6 Real6FromInt(std::int32_t n) {
  if (n == 0) return real6{};
  const bool negative = n < 0;
  std::uint64_t m =
      negative ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  m &= 0xFFFFFFFFu;
  int top = 31;
  while (!(m >> top & 1)) --top;
  return Pack(kBias + top, negative, m << (39 - top));
}

real6 Real6Multiply(real6 a, real6 b, StopPlace where) {
  if (IsZero(a) || IsZero(b)) return real6{};
  const Parts pa = Unpack(a);
  const Parts pb = Unpack(b);
  // The exact product of two 40-bit significands has 79 or 80 bits.
  const unsigned __int128 product = static_cast<unsigned __int128>(pa.m) * pb.m;
  const bool wide = (product >> 79) != 0;
  const int shift = wide ? 39 : 38;  // keep 41 bits
  const std::uint64_t m41 = static_cast<std::uint64_t>(product >> shift);
  return RoundAndPack(pa.e + pb.e - kBias + (wide ? 1 : 0), pa.negative != pb.negative, m41, where);
}

real6 Real6Divide(real6 a, real6 b, StopPlace where) {
  if (IsZero(b)) RaiseRunError(kDivisionByZero, where);
  if (IsZero(a)) return real6{};
  const Parts pa = Unpack(a);
  const Parts pb = Unpack(b);
  // 41 leading bits of the exact quotient, truncated: the bit after the 40
  // kept ones is exact, and only it decides the rounding.
  const bool atLeastOne = pa.m >= pb.m;
  const int shift = atLeastOne ? 40 : 41;
  const std::uint64_t m41 =
      static_cast<std::uint64_t>((static_cast<unsigned __int128>(pa.m) << shift) / pb.m);
  return RoundAndPack(pa.e - pb.e + kBias - (atLeastOne ? 0 : 1), pa.negative != pb.negative, m41,
                      where);
}

real6 Real6Negate(real6 a) {
  if (!IsZero(a)) a.bytes[5] ^= 0x80;
  return a;
}

int Real6Compare(real6 a, real6 b) {
  // Both convert exactly, so the extended comparison is the comparison by value.
  const extended x = Real6ToExtended(a);
  const extended y = Real6ToExtended(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}
