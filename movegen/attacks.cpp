// movegen/attacks.cpp: per-piece target sets from the step tables and the sliding lookups.
#include "movegen/attacks.h"

#include "board/position.h"
#include "movegen/magic.h"
#include "movegen/tables.h"

int promoting;

Bitboard rook_attacks(Bitboard piece) {
    return rook_attacks_from(lowest_square(piece), board.occupied);
}

Bitboard bishop_attacks(Bitboard piece) {
    return bishop_attacks_from(lowest_square(piece), board.occupied);
}

Bitboard queen_attacks(Bitboard piece) {
    int s = lowest_square(piece);
    return bishop_attacks_from(s, board.occupied) | rook_attacks_from(s, board.occupied);
}

Bitboard knight_attacks(Bitboard piece) { return knightTable[lowest_square(piece)]; }

Bitboard king_attacks(Bitboard piece) { return kingTable[lowest_square(piece)]; }

Bitboard white_pawn_moves(Bitboard p) {
    Bitboard empty = ~board.occupied;
    Bitboard single = (p << 8) & empty;
    Bitboard captures = (((p & notAFile) << 9) | ((p & notHFile) << 7)) & board.b;
    Bitboard twoStep = (single << 8) & empty & rank4Mask;
    Bitboard result = single | captures | twoStep;
    if (result & rank8Mask) promoting = 1;
    return result;
}

Bitboard black_pawn_moves(Bitboard p) {
    Bitboard empty = ~board.occupied;
    Bitboard single = (p >> 8) & empty;
    Bitboard captures = (((p & notHFile) >> 9) | ((p & notAFile) >> 7)) & board.w;
    Bitboard twoStep = (single >> 8) & empty & rank5Mask;
    Bitboard result = single | captures | twoStep;
    if (result & rank1Mask) promoting = 1;
    return result;
}

Bitboard white_pawn_attacks(Bitboard pawns) {
    return ((pawns & notAFile) << 9) | ((pawns & notHFile) << 7);
}

Bitboard black_pawn_attacks(Bitboard pawns) {
    return ((pawns & notHFile) >> 9) | ((pawns & notAFile) >> 7);
}

const TargetFn whiteTargetFns[6] = {white_pawn_moves, rook_attacks, knight_attacks,
                                    bishop_attacks, queen_attacks, king_attacks};
const TargetFn blackTargetFns[6] = {black_pawn_moves, rook_attacks, knight_attacks,
                                    bishop_attacks, queen_attacks, king_attacks};
