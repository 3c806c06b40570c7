// board/random.cpp: state = state * 214013 + 2531011 (mod 2^32); a draw is bits 16..30.
#include "board/random.h"

static std::uint32_t randomState = 1;

void seed_random(std::uint32_t seed) { randomState = seed; }

int next_random() {
    randomState = randomState * 214013u + 2531011u;
    return int((randomState >> 16) & 0x7FFF);
}
