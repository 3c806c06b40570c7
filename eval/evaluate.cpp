// eval/evaluate.cpp: one pass over the piece bitboards, one table read per piece.
#include "eval/evaluate.h"

#include "board/position.h"
#include "eval/piece_square.h"

int endgameMode;

static int sum(Bitboard pieces, const int table[64], bool turned) {
    int total = 0;
    while (pieces != 0) {
        int sq = lowest_square(pieces);
        total += table[turned ? 63 - sq : sq];
        pieces ^= singleBit[sq];
    }
    return total;
}

// Knights, bishops, rooks and queens under the endgame tables: the same value on every square.
static int flat_material(Bitboard knights, Bitboard bishops, Bitboard rooks, Bitboard queens) {
    return count_bits(knights) * ENDGAME_KNIGHT + count_bits(bishops) * ENDGAME_BISHOP +
           count_bits(rooks) * ENDGAME_ROOK + count_bits(queens) * ENDGAME_QUEEN;
}

int evaluate() {
    int white = sum(board.wP, whitePawnValues, false);
    int black = sum(board.bP, blackPawnValues, false);
    if (tableSet == ENDGAME_TABLES) {
        white += flat_material(board.wN, board.wB, board.wR, board.wQ);
        black += flat_material(board.bN, board.bB, board.bR, board.bQ);
    } else {
        white += sum(board.wN, knightValues, false) + sum(board.wB, bishopValues, false) +
                 sum(board.wR, whiteRookValues, false) + sum(board.wQ, queenValues, false);
        black += sum(board.bN, knightValues, true) + sum(board.bB, bishopValues, true) +
                 sum(board.bR, blackRookValues, false) + sum(board.bQ, queenValues, true);
    }
    if (endgameMode != 0) {
        white += sum(board.wK, kingValues, false);
        black += sum(board.bK, kingValues, true);
    }
    return white - black;
}

int evaluate_for(int side) { return side == 0 ? evaluate() : -evaluate(); }
