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
