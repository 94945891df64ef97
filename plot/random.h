// The pseudo-random generator of the exit prompt's colours: a 32-bit linear
// congruential seed, seed := seed * 134775813 + 1 (mod 2^32).
//
//   SetRandomSeed(0x12345678);
//   std::uint16_t c = Random(8);   // 0..7: (new seed * 8) div 2^32
//
// The same seed always gives the same sequence.
#pragma once

#include <cstdint>

// Advances the seed and returns an integer from 0 to n - 1 (0 when n is 0).
std::uint16_t Random(std::uint16_t n);

std::uint32_t RandomSeed();
void SetRandomSeed(std::uint32_t seed);
