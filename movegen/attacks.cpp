// movegen/attacks.cpp: the pawns' move and capture sets.
#include "movegen/attacks.h"

#include "board/position.h"
#include "movegen/tables.h"

Bitboard white_pawn_moves(Bitboard p) {
    Bitboard empty = ~board.occupied;
    Bitboard single = (p << 8) & empty;
    Bitboard captures = (((p & notAFile) << 9) | ((p & notHFile) << 7)) & board.b;
    Bitboard twoStep = (single << 8) & empty & rank4Mask;
    return single | captures | twoStep;
}

Bitboard black_pawn_moves(Bitboard p) {
    Bitboard empty = ~board.occupied;
    Bitboard single = (p >> 8) & empty;
    Bitboard captures = (((p & notHFile) >> 9) | ((p & notAFile) >> 7)) & board.w;
    Bitboard twoStep = (single >> 8) & empty & rank5Mask;
    return single | captures | twoStep;
}

Bitboard white_pawn_attacks(Bitboard pawns) {
    return ((pawns & notAFile) << 9) | ((pawns & notHFile) << 7);
}

Bitboard black_pawn_attacks(Bitboard pawns) {
    // Without the masks edge pawns would wrap: a7 shifted down by 7 lands on h7.
    return ((pawns & notHFile) >> 9) | ((pawns & notAFile) >> 7);
}
