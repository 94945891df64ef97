// SoftExtended against the x87, bit for bit and flag for flag: a table of
// hand-picked operands where rounding is delicate, then a seeded run over
// random operands of every class.  x86-64 only (it needs the hardware).
#include "numeric/soft_extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/fuzz/soft_differential.h"

namespace {

constexpr std::uint64_t kTop = 0x8000000000000000u;
constexpr std::uint64_t kAllOnes = 0xFFFFFFFFFFFFFFFFu;

ExtendedBits Bits(std::uint16_t signExponent, std::uint64_t significand) {
  return {significand, signExponent};
}

std::vector<SoftOp> AllOps() {
  std::vector<SoftOp> ops;
  for (int i = 0; i < static_cast<int>(SoftOp::kCount); ++i) ops.push_back(static_cast<SoftOp>(i));
  return ops;
}

// Every op on a and b; the mismatches described.
void Compare(SoftOp op, ExtendedBits a, ExtendedBits b, std::vector<std::string>& mismatches) {
  if (!SoftOpApplies(op, a)) return;
  if (!(OnHardware(op, a, b) == OnSoft(op, a, b))) mismatches.push_back(DescribeMismatch(op, a, b));
}

std::string First(const std::vector<std::string>& mismatches) {
  std::string text;
  for (std::size_t i = 0; i < mismatches.size() && i < 8; ++i) text += mismatches[i] + "\n";
  return text;
}

// Operands where a wrong rounding, flag or special case shows.
const std::vector<ExtendedBits> kDelicate = {
    Bits(0x0000, 0),                    // +0
    Bits(0x8000, 0),                    // -0
    Bits(0x0000, 1),                    // the smallest denormal
    Bits(0x8000, 0x7FFFFFFFFFFFFFFF),   // the largest denormal, negative
    Bits(0x0000, 0x4000000000000000),   // half the smallest normal
    Bits(0x0000, kTop),                 // a pseudo-denormal
    Bits(0x0001, kTop),                 // the smallest normal
    Bits(0x0001, kAllOnes),             //
    Bits(0x0008, 0x8004002001000800),   // times 8191 * 2^-20: just below 2^-16382
    Bits(0x3FEB, 0xFFF8000000000000),   // 8191 * 2^-20
    Bits(0x3FFF, kTop),                 // 1
    Bits(0x3FFF, kTop | 1),             // 1 + 2^-63
    Bits(0x3FFE, kAllOnes),             // 1 - 2^-64
    Bits(0xBFFE, kTop),                 // -0.5
    Bits(0x3FFF, 0xC000000000000000),   // 1.5
    Bits(0x4000, 0xA000000000000000),   // 2.5
    Bits(0xC000, 0xE000000000000000),   // -3.5
    Bits(0x403D, kAllOnes),             // 2^63 - 1... as a real: 2^63 - 1
    Bits(0x403E, kTop),                 // 2^63
    Bits(0x401D, 0xFFFFFFFF00000000),   // 2^31 - 1
    Bits(0x401E, kTop),                 // 2^31
    Bits(0xC01E, kTop | (kTop >> 32)),  // -(2^31 + 0.5)
    Bits(0x4033, 0xC000000000000000),   // 2^52 * 1.5
    Bits(0x7FFE, kAllOnes),             // the largest finite value
    Bits(0xFFFE, kAllOnes),
    Bits(0x7FFE, kTop),                // near overflow
    Bits(0x7FFF, kTop),                // +inf
    Bits(0xFFFF, kTop),                // -inf
    Bits(0x7FFF, 0xC000000000000000),  // a quiet NaN
    Bits(0xFFFF, 0xC000000000000000),  // the default NaN
    Bits(0x7FFF, 0xC000000000000005),  //
    Bits(0x7FFF, kTop | 1),            // a signalling NaN
    Bits(0xFFFF, kTop | 7),
    Bits(0x3FFF, 0x4000000000000000),  // an unnormal
    Bits(0x7FFF, 0),                   // a pseudo-infinity
    Bits(0x3FFD, 0x9E3779E9D0E991FF),  // the search ratio
    Bits(0x3FFA, 0xCCCCCCCCCCCCCCCD),  // the plot scale
};

TEST(SoftExtendedTest, DelicateOperandsAgreeWithTheX87) {
  std::vector<std::string> mismatches;
  for (SoftOp op : AllOps())
    for (ExtendedBits a : kDelicate)
      for (ExtendedBits b : kDelicate) Compare(op, a, b, mismatches);
  EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " mismatches, first:\n"
                                  << First(mismatches);
}

// A random operand of a random class.
ExtendedBits Random(std::mt19937_64& rng) {
  const std::uint64_t r = rng();
  const std::uint16_t sign = (r & 1) ? 0x8000 : 0;
  std::uint64_t sig = rng();
  // Few bits set or few clear: ties and exact halves.
  switch (r >> 1 & 3) {
    case 0:
      sig &= ~(kAllOnes >> (rng() % 64));
      break;
    case 1:
      sig |= kAllOnes >> (rng() % 64);
      break;
    default:
      break;
  }
  const int cls = static_cast<int>(r >> 3 & 15);
  std::uint16_t exponent = 0;
  switch (cls) {
    case 0:
      return Bits(sign, 0);  // zero
    case 1:
      return Bits(sign, sig >> (1 + rng() % 63));  // denormal
    case 2:
      exponent = static_cast<std::uint16_t>(1 + rng() % 70);
      break;  // near the bottom
    case 3:
      exponent = static_cast<std::uint16_t>(0x7FFE - rng() % 70);
      break;  // near overflow
    case 4:
      return Bits(sign | 0x7FFF, kTop | (rng() % 4 == 0 ? sig : 0));  // inf or NaN
    case 5:
      return Bits(sign | 0x7FFE, kAllOnes);  // the largest
    case 6:
    case 7:
      exponent = static_cast<std::uint16_t>(0x3FFF + static_cast<int>(rng() % 130) - 65);
      break;  // integers, halves
    case 8:
      return Bits(static_cast<std::uint16_t>(sign | (rng() % 0x7FFF)), sig & ~kTop);  // unsupported
    default:
      exponent = static_cast<std::uint16_t>(1 + rng() % 0x7FFE);
      break;
  }
  return Bits(static_cast<std::uint16_t>(sign | exponent), sig | kTop);
}

// A second operand near the first: equal, negated, a few ulps or a few
// binades away, so sums cancel and quotients round at ties.
ExtendedBits Near(ExtendedBits a, std::mt19937_64& rng) {
  ExtendedBits b = a;
  switch (rng() % 4) {
    case 0:
      b.signExponent ^= 0x8000;
      break;
    case 1:
      b.significand += rng() % 5 - 2;
      break;
    case 2: {
      const int e = b.BiasedExponent() + static_cast<int>(rng() % 140) - 70;
      if (e > 0 && e < 0x7FFF)
        b.signExponent = static_cast<std::uint16_t>((b.signExponent & 0x8000) | e);
      break;
    }
    default:
      break;
  }
  return b;
}

TEST(SoftExtendedTest, RandomOperandsOfEveryClassAgreeWithTheX87) {
  std::mt19937_64 rng(20240611);
  std::vector<std::string> mismatches;
  constexpr int kPairsPerOp = 40000;
  for (SoftOp op : AllOps()) {
    for (int i = 0; i < kPairsPerOp; ++i) {
      const ExtendedBits a = Random(rng);
      const ExtendedBits b = i % 2 ? Random(rng) : Near(a, rng);
      Compare(op, a, b, mismatches);
    }
  }
  EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " mismatches, first:\n"
                                  << First(mismatches);
}

}  // namespace
