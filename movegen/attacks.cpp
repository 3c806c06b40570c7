// movegen/attacks.cpp: per-piece target sets from the tables of movegen/tables.
#include "movegen/attacks.h"

#include "board/position.h"
#include "movegen/tables.h"

int promoting;

Bitboard rook_attacks(Bitboard piece) {
    int s = lowest_square(piece);
    int rankPattern = int((board.occupied >> rankShift[s]) & 0xFF);
    // Gather every occupied square of the file into the file-packed word.
    Bitboard packed = 0;
    for (int t = s + 8; t <= 63; t += 8)
        if (board.occupied & singleBit[t]) packed |= singleBit[filePos[t]];
    for (int t = s - 8; t >= 0; t -= 8)
        if (board.occupied & singleBit[t]) packed |= singleBit[filePos[t]];
    int filePattern = int((packed >> (8 * (s % 8))) & 0xFF);
    return fileAttacks[s][filePattern] | rankAttacks[s][rankPattern];
}

// Records the nearest blocker in each direction only; a square reached after crossing a
// side edge lies on another diagonal, so its bit falls outside this diagonal's window.
Bitboard bishop_attacks(Bitboard piece) {
    int s = lowest_square(piece);
    Bitboard upLeft = 0, upRight = 0;
    for (int t = s + 9; t < 64; t += 9)
        if (board.occupied & singleBit[t]) { upLeft |= singleBit[a8h1Pos[t]]; break; }
    for (int t = s - 9; t >= 0; t -= 9)
        if (board.occupied & singleBit[t]) { upLeft |= singleBit[a8h1Pos[t]]; break; }
    for (int t = s + 7; t < 64; t += 7)
        if (board.occupied & singleBit[t]) { upRight |= singleBit[a1h8Pos[t]]; break; }
    for (int t = s - 7; t >= 0; t -= 7)
        if (board.occupied & singleBit[t]) { upRight |= singleBit[a1h8Pos[t]]; break; }
    int a1h8Pattern = int((upRight >> a1h8Shift[s]) & Bitboard(powersOfTwo[a1h8Len[s]] - 1));
    int a8h1Pattern = int((upLeft >> a8h1Shift[s]) & Bitboard(powersOfTwo[a8h1Len[s]] - 1));
    return a8h1Attacks[s][a8h1Pattern] | a1h8Attacks[s][a1h8Pattern];
}

Bitboard queen_attacks(Bitboard piece) {
    Bitboard diagonal = bishop_attacks(piece);
    return diagonal | rook_attacks(piece);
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
