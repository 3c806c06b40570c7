// board/random.h: the engine's single pseudo-random source, a 15-bit linear congruential
// generator. The hash keys, the book order and the random mode of the search all draw from it.
#pragma once
#include <cstdint>

constexpr int RANDOM_BITS = 15;  // a draw is below 1 << RANDOM_BITS

void seed_random(std::uint32_t seed);
int next_random();  // 0..32767
