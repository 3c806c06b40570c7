// board/bitboard.h: sets of squares, one bit per square (bit 0 = h1, bit 7 = a1, bit 63 = a8).
#pragma once
#include <cstdint>

using Bitboard = std::uint64_t;

extern Bitboard singleBit[64];          // singleBit[n] has only bit n set
extern std::uint64_t bitScanTable[67];  // lowest set bit, indexed by (x ^ (x - 1)) % 67

void init_single_bits();
void init_bit_scan();
int count_bits(Bitboard x);
// cells[0] is a8 and cells[63] is h1: a diagram read the way it is printed.
Bitboard build_mask(const int cells[64]);

// Square of the lowest set bit of x; x must not be empty.
inline int lowest_square(Bitboard x) { return int(bitScanTable[(x ^ (x - 1)) % 67]); }
