// movegen/legal.h: the one test of whether a move may be played here, under the engine's own
// rules: the move is in the side's pseudo-legal list and does not leave its king attacked.
#pragma once
#include "movegen/movelist.h"

// Whether side may play (from, to) in the current position. The position is left as found;
// a move the undo stack has no room for counts as not legal.
bool move_is_legal(int side, int from, int to);

// The first legal move of side in generation order, into *out; false (and *out untouched)
// when side has none.
bool first_legal_move(int side, Move* out);
