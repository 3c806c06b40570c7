// eval/chess_evaluate.h: the static score of the record by the rules of chess, by the same
// terms as the other modes' score (eval/piece_square): every piece's piece-square value, and
// the kings' terms where the endgame set is in force. The search of the UCI mode chooses the
// set once per move choice, as the other modes' driver does (a side with ENDGAME_PIECES pieces
// or fewer, kings and pawns included); the score is from white's point of view.
#pragma once
#include "board/chess_position.h"

struct ChessTerms {
    int terms[CODE_ROWS][64];  // by code row and square: the signed value of that piece there
};

// The terms of the middlegame set (no king terms) and of the endgame set (flat material and
// the kings' table); built on first use.
const ChessTerms& chess_terms(bool endgame);

// Whether a move choice from p plays by the endgame set.
bool chess_endgame(const ChessPosition& p);

int evaluate_chess(const ChessPosition& p, const ChessTerms& terms);

// evaluate_chess of the position after the legal move m, from score, evaluate_chess of p: only
// the squares the move changes are looked at.
int evaluate_chess_after(const ChessPosition& p, ChessMove m, int score, const ChessTerms& terms);
