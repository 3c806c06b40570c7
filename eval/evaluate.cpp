// eval/evaluate.cpp: the piece-square sum that make_move keeps, plus the kings in endgame
// mode; evaluate_afresh is the same score from one pass over the piece bitboards.
#include "eval/evaluate.h"

#include <cstdio>
#include <cstdlib>

#include "board/make_move.h"
#include "board/position.h"
#include "board/square_values.h"
#include "eval/piece_square.h"

int endgameMode;

// Which table each code reads: kings are left out of the kept sum, since they count only
// in endgame mode, which can change at any time.
static void point_square_tables() {
    const SquareTable white[5] = {{whitePawnValues, 0, 1}, {whiteRookValues, 0, 1},
                                  {knightValues, 0, 1}, {bishopValues, 0, 1},
                                  {queenValues, 0, 1}};
    const SquareTable black[5] = {{blackPawnValues, 0, -1}, {blackRookValues, 0, -1},
                                  {knightValues, 63, -1}, {bishopValues, 63, -1},
                                  {queenValues, 63, -1}};
    for (int k = 0; k < 5; k++) {
        squareTables[6 + 1 + k] = white[k];
        squareTables[6 - 1 - k] = black[k];
    }
    squareTablesVersion++;
}

void square_tables_changed() {
    if (squareTables[7].sign == 0) point_square_tables();
    else squareTablesVersion++;
}

static int sum(Bitboard pieces, const int table[64], bool turned) {
    int total = 0;
    while (pieces != 0) {
        int sq = lowest_square(pieces);
        total += table[turned ? 63 - sq : sq];
        pieces &= pieces - 1;
    }
    return total;
}

static int king_terms() {
    return sum(board.wK, kingValues, false) - sum(board.bK, kingValues, true);
}

int evaluate_afresh() {
    int white = sum(board.wP, whitePawnValues, false) + sum(board.wN, knightValues, false) +
                sum(board.wB, bishopValues, false) + sum(board.wR, whiteRookValues, false) +
                sum(board.wQ, queenValues, false);
    int black = sum(board.bP, blackPawnValues, false) + sum(board.bN, knightValues, true) +
                sum(board.bB, bishopValues, true) + sum(board.bR, blackRookValues, false) +
                sum(board.bQ, queenValues, true);
    if (endgameMode != 0) return white - black + king_terms();
    return white - black;
}

int evaluate() {
    if (squareTables[7].sign == 0) point_square_tables();
    int score = current_placement_sum();
    if (endgameMode != 0) score += king_terms();
#ifdef ZEMUR_CHECK_EVALUATION
    int afresh = evaluate_afresh();
    if (score != afresh) {
        std::printf("error: kept evaluation %d, computed afresh %d\n", score, afresh);
        std::abort();
    }
#endif
    return score;
}

int evaluate_for(int side) { return side == 0 ? evaluate() : -evaluate(); }
