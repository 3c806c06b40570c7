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

static int pointedTableSet = -1;  // the tableSet squareValues was last written for

// What one piece on one square adds to evaluate(), by code + 6 and square: its square value,
// and for a king its endgame term while that counts. Written after squareValues, and again
// whenever endgame mode comes or goes.
int pieceTerms[CODE_ROWS][64];
static int pieceTermsKings = -1;  // 1 when pieceTerms holds the king terms, -1 before any

// The signed value of every code on every square under the current tableSet: kings are left
// out of the kept sum, since they count only in endgame mode, which can change at any time.
static void write_square_values() {
    for (int code = PAWN; code <= QUEEN; code++) {
        for (int sq = 0; sq < 64; sq++) {
            squareValues[code_row(code)][sq] = piece_square_value(code, sq, tableSet);
            squareValues[code_row(-code)][sq] = piece_square_value(-code, sq, tableSet);
        }
    }
    pointedTableSet = tableSet;
    squareTablesVersion++;
    pieceTermsKings = -1;
}

static void write_piece_terms() {
    bool kings = endgameMode != 0;
    for (int row = 0; row < CODE_ROWS; row++)
        for (int sq = 0; sq < 64; sq++) pieceTerms[row][sq] = squareValues[row][sq];
    if (kings) {
        for (int sq = 0; sq < 64; sq++) {
            pieceTerms[code_row(KING)][sq] += kingValues[sq];
            pieceTerms[code_row(-KING)][sq] -= kingValues[63 - sq];
        }
    }
    pieceTermsKings = kings;
}

// tableSet and endgameMode may be switched by anyone at any time (the driver, a test, the
// bench): the values follow them before the next score, and the sums kept before a switch
// of tables are then computed afresh.
static void follow_tables() {
    if (pointedTableSet != tableSet) write_square_values();
    if (pieceTermsKings != (endgameMode != 0)) write_piece_terms();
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
    follow_tables();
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

static int evaluate_by_making(int side, int from, int to) {
    make_move(side, from, to);
    int score = evaluate_for(side);
    unmake_move(side);
    return score;
}

static int piece_term(int code, int sq) { return piece_terms_of(code)[sq]; }

// An ordinary move changes two squares: the from-square empties and the target takes the
// mover, or the piece it promotes to.
int evaluate_after(int nodeScore, int side, const LookAhead& move) {
    const int score = score_after_move(nodeScore, side, piece_term(move.moved, move.from),
                                       piece_term(move.captured, move.target),
                                       piece_term(move.placed, move.target));
#ifdef ZEMUR_CHECK_EVALUATION
    int played = evaluate_by_making(side, move.from, move.to);
    if (score != played) {
        std::printf("error: evaluation after %d-%d found %d, made %d\n", move.from, move.to, score,
                    played);
        std::abort();
    }
#endif
    return score;
}

// Castling, and the cases where make_move would refuse or complain, are played out.
int evaluate_after(int side, int from, int to) {
    if (!can_look_ahead(from, to)) return evaluate_by_making(side, from, to);
    return evaluate_after(evaluate(), side, look_ahead(from, to));  // evaluate() writes pieceTerms
}
