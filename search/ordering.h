// search/ordering.h: sorts a node's moves best-first. A king capture cuts the list to that
// move, the hash move goes first, and at the two top plies moves that leave the own king
// attacked are dropped.
#pragma once
#include "movegen/movelist.h"

// Sorts the caller's list where it stands; (ttFrom, ttTo) is the hash move. The entries are
// the generator's for the current position: what each says it captures and places is used.
void order_moves(int side, int ply, MoveList& moves, int ttFrom, int ttTo);
