// eval/chess_evaluate.cpp: the record's score, one pass over its pieces.
#include "eval/chess_evaluate.h"

#include "eval/piece_square.h"

static ChessTerms build_terms(bool endgame) {
    ChessTerms t{};
    int set = endgame ? ENDGAME_TABLES : MIDDLEGAME_TABLES;
    for (int code = -KING; code <= KING; code++)
        for (int s = 0; s < 64; s++) t.terms[code_row(code)][s] = code == EMPTY ? 0 : piece_square_value(code, s, set);
    if (endgame) {
        for (int s = 0; s < 64; s++) {
            t.terms[code_row(KING)][s] += kingValues[s];
            t.terms[code_row(-KING)][s] -= kingValues[63 - s];
        }
    }
    return t;
}

const ChessTerms& chess_terms(bool endgame) {
    static const ChessTerms middlegame = build_terms(false);
    static const ChessTerms end = build_terms(true);
    return endgame ? end : middlegame;
}

bool chess_endgame(const ChessPosition& p) {
    return count_bits(p.colour[0]) <= ENDGAME_PIECES || count_bits(p.colour[1]) <= ENDGAME_PIECES;
}

int evaluate_chess(const ChessPosition& p, const ChessTerms& terms) {
    int score = 0;
    for (int colour = 0; colour < 2; colour++) {
        for (int kind = PAWN; kind <= KING; kind++) {
            const int* row = terms.terms[code_row(code_of(colour, kind))];
            for (Bitboard b = p.pieces[colour][kind]; b; b &= b - 1) score += row[first_square(b)];
        }
    }
    return score;
}

int evaluate_chess_after(const ChessPosition& p, ChessMove m, int score, const ChessTerms& terms) {
    auto term = [&terms](int code, int square) { return terms.terms[code_row(code)][square]; };
    int from = move_from(m), to = move_to(m), kind = move_kind(m);
    int moved = p.cell[from];
    if (kind == MOVE_CASTLING) {
        // to holds the rook; king and rook land on the castling's squares.
        int base = from & 56, rook = p.cell[to];
        bool isShort = to < from;
        return score - term(moved, from) - term(rook, to) + term(moved, base + (isShort ? 1 : 5)) +
               term(rook, base + (isShort ? 2 : 4));
    }
    int victim = kind == MOVE_EN_PASSANT ? to + (p.side == 0 ? -8 : 8) : to;
    if (p.cell[victim] != EMPTY) score -= term(p.cell[victim], victim);
    int placed = is_promotion(m) ? code_of(p.side, kind) : moved;
    return score - term(moved, from) + term(placed, to);
}
