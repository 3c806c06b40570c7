// board/bitboard.cpp: the single-bit table and the mask builder.
#include "board/bitboard.h"

Bitboard singleBit[64];

void init_single_bits() {
    for (int n = 0; n < 64; n++) singleBit[n] = Bitboard(1) << n;
}

Bitboard build_mask(const int cells[64]) {
    Bitboard r = 0;
    for (int i = 0; i < 64; i++) r = (r << 1) | Bitboard(std::int64_t(cells[i]));
    return r;
}
