// board/bitboard.h: sets of squares, one bit per square (bit 0 = h1, bit 7 = a1, bit 63 = a8).
// The scan and the count compile to the processor's instructions where it has them.
#pragma once
#include <cstdint>

using Bitboard = std::uint64_t;

extern Bitboard singleBit[64];          // singleBit[n] has only bit n set

void init_single_bits();
inline int count_bits(Bitboard x) { return __builtin_popcountll(x); }
// cells[0] is a8 and cells[63] is h1: a diagram read the way it is printed.
Bitboard build_mask(const int cells[64]);

// Square of the lowest set bit of x; 63 for an empty x (the added top bit decides the
// answer only when no lower bit is set).
inline int lowest_square(Bitboard x) { return __builtin_ctzll(x | (Bitboard(1) << 63)); }
// The same for an x known to be non-empty, without the added bit.
inline int first_square(Bitboard nonEmpty) { return __builtin_ctzll(nonEmpty); }
