/*
 * Steps one process-wide seed and scales it to the range asked for.
 */
#include "plot/random.h"

namespace {

std::uint32_t randSeed = 0;

constexpr std::uint32_t kMultiplier = 0x08088405u;  // 134775813

}  // namespace

std::uint16_t Random(std::uint16_t n) {
  randSeed = randSeed * kMultiplier + 1u;
  // The product's high word is the result: seed 0x80000000 with n = 8 gives 4.
  return static_cast<std::uint16_t>((static_cast<std::uint64_t>(randSeed) * n) >> 32);
}

std::uint32_t RandomSeed() { return randSeed; }

void SetRandomSeed(std::uint32_t seed) { randSeed = seed; }
