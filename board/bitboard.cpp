// board/bitboard.cpp: the single-bit and bit-scan tables and the small set operations.
#include "board/bitboard.h"

Bitboard singleBit[64];
std::uint64_t bitScanTable[67];

void init_single_bits() {
    for (int n = 0; n < 64; n++) singleBit[n] = Bitboard(1) << n;
}

// 2 is a primitive root modulo 67, so the 64 masks 2^(k+1) - 1 land on 64 distinct slots.
void init_bit_scan() {
    Bitboard v = 1;
    for (int k = 0; k < 64; k++) {
        bitScanTable[(v ^ (v - 1)) % 67] = std::uint64_t(k);
        v <<= 1;
    }
}

Bitboard build_mask(const int cells[64]) {
    Bitboard r = 0;
    for (int i = 0; i < 64; i++) r = (r << 1) | Bitboard(std::int64_t(cells[i]));
    return r;
}
