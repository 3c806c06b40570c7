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

// What one piece on one square adds to evaluate(): its table entry, and for a king its
// endgame term while that counts.
static int piece_term(int code, int sq) {
    int term = square_value(code, sq);
    if (endgameMode != 0) {
        if (code == 6) term += kingValues[sq];
        else if (code == -6) term -= kingValues[63 - sq];
    }
    return term;
}

static int evaluate_by_making(int side, int from, int to) {
    make_move(side, from, to);
    int score = evaluate_for(side);
    unmake_move(side);
    return score;
}

// An ordinary move changes two squares: the from-square empties and the target takes the
// mover, or the piece it promotes to. Castling, and the cases where make_move would refuse
// or complain, are played out instead.
int evaluate_after(int side, int from, int to) {
    if (!can_look_ahead(from, to)) return evaluate_by_making(side, from, to);
    int piece = board.currBoard[from];
    int target = target_square(from, to);
    int promoted = promotion_code(from, to);
    int placed = promoted != 0 ? promoted : piece;
    int captured = board.currBoard[target];
    int score = evaluate() + piece_term(placed, target) - piece_term(captured, target) -
                piece_term(piece, from);
    if (side != 0) score = -score;
#ifdef ZEMUR_CHECK_EVALUATION
    int played = evaluate_by_making(side, from, to);
    if (score != played) {
        std::printf("error: evaluation after %d-%d found %d, made %d\n", from, to, score, played);
        std::abort();
    }
#endif
    return score;
}
