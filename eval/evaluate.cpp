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

// The endgame tables of knights, bishops, rooks and queens: one value on every square.
struct FlatTable {
    int values[64];
};
static constexpr FlatTable flat_table(int value) {
    FlatTable table{};
    for (int& entry : table.values) entry = value;
    return table;
}
static constexpr FlatTable ENDGAME_KNIGHTS = flat_table(ENDGAME_KNIGHT);
static constexpr FlatTable ENDGAME_BISHOPS = flat_table(ENDGAME_BISHOP);
static constexpr FlatTable ENDGAME_ROOKS = flat_table(ENDGAME_ROOK);
static constexpr FlatTable ENDGAME_QUEENS = flat_table(ENDGAME_QUEEN);

static int pointedTableSet = -1;  // the tableSet squareTables was last pointed for

// Which table each code reads under the current tableSet: kings are left out of the kept
// sum, since they count only in endgame mode, which can change at any time.
static void point_square_tables() {
    bool endgame = tableSet == ENDGAME_TABLES;
    const int* knights = endgame ? ENDGAME_KNIGHTS.values : knightValues;
    const int* bishops = endgame ? ENDGAME_BISHOPS.values : bishopValues;
    const int* whiteRooks = endgame ? ENDGAME_ROOKS.values : whiteRookValues;
    const int* blackRooks = endgame ? ENDGAME_ROOKS.values : blackRookValues;
    const int* queens = endgame ? ENDGAME_QUEENS.values : queenValues;
    const SquareTable white[5] = {{whitePawnValues, 0, 1}, {whiteRooks, 0, 1},
                                  {knights, 0, 1}, {bishops, 0, 1}, {queens, 0, 1}};
    const SquareTable black[5] = {{blackPawnValues, 0, -1}, {blackRooks, 0, -1},
                                  {knights, 63, -1}, {bishops, 63, -1}, {queens, 63, -1}};
    for (int k = 0; k < 5; k++) {
        squareTables[6 + 1 + k] = white[k];
        squareTables[6 - 1 - k] = black[k];
    }
    pointedTableSet = tableSet;
    squareTablesVersion++;
}

// tableSet may be switched by anyone at any time (the driver, a test, the bench): the
// pointers follow it before the next score, and the sums kept before the switch are then
// computed afresh.
static void follow_table_set() {
    if (pointedTableSet != tableSet) point_square_tables();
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

// Knights, bishops, rooks and queens under the endgame tables: the same value on every square.
static int flat_material(Bitboard knights, Bitboard bishops, Bitboard rooks, Bitboard queens) {
    return count_bits(knights) * ENDGAME_KNIGHT + count_bits(bishops) * ENDGAME_BISHOP +
           count_bits(rooks) * ENDGAME_ROOK + count_bits(queens) * ENDGAME_QUEEN;
}

static int king_terms() {
    return sum(board.wK, kingValues, false) - sum(board.bK, kingValues, true);
}

int evaluate_afresh() {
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
    if (endgameMode != 0) return white - black + king_terms();
    return white - black;
}

int evaluate() {
    follow_table_set();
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
    int score = evaluate();  // first: it points the tables piece_term reads
    score += piece_term(placed, target) - piece_term(captured, target) - piece_term(piece, from);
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
