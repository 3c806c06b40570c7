// eval/evaluate.h: the static score of the position, white sum minus black sum of the
// piece-square entries of every piece (kings only in endgame mode). The sum over the pieces
// other than kings is kept by make_move; builds with ZEMUR_CHECK_EVALUATION compare every
// score with the one computed afresh and stop at the first difference.
#pragma once
#include "board/position.h"


extern int endgameMode;  // -1 while the endgame tables are in force; set by the move driver

int evaluate();
int evaluate_for(int side);  // evaluate() from side's point of view
int evaluate_afresh();       // the same score from the piece bitboards alone
// evaluate_for(side) as it would be after make_move(side, from, to), found without making
// the move where only the move's two squares are needed.
int evaluate_after(int side, int from, int to);
// The same for a caller scoring many moves of one position: nodeScore is evaluate() of the
// position, which also brings the tables it reads up to date; only where can_look_ahead
// holds (board/make_move.h).
struct LookAhead;
int evaluate_after(int nodeScore, int side, const LookAhead& move);

// What one piece of each code adds to evaluate() on each square (the empty square and, outside
// endgame mode, the kings add nothing), as evaluate() last brought it up to date: a caller that
// scores many moves of one position reads the rows of its pieces here.
extern int pieceTerms[CODE_ROWS][64];
inline const int* piece_terms_of(int code) { return pieceTerms[code_row(code)]; }

// The formula of a move's score without making it, written once: the position's score
// (evaluate()) with the terms of the piece leaving the from-square and of the piece captured
// on the target taken off, and the term of the piece arriving there put on, for side.
// evaluate_after applies it to a move's entry; the search's horizon, which scores a quiet move
// from the moving piece's row of terms, applies it with nothing captured (whose term is 0).
// A new evaluation term that depends on more than the placement changes it here.
inline int score_after_move(int nodeScore, int side, int leaving, int captured, int arriving) {
    const int score = nodeScore - leaving - captured + arriving;
    return side != 0 ? -score : score;
}
