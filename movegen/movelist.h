// movegen/movelist.h: the whole pseudo-legal move list of one side, as the generator
// (movegen/generator.h) writes it, entries in its order.
#pragma once
#include "movegen/generator.h"

MoveList get_moves(int side);            // the list of side, zero-filled past its count
// The same entries as get_moves, written into list without the zero fill: entries past the
// count keep what they held, except that an empty list's first entry is (0, 0) as get_moves
// leaves it. Returns the count.
int list_moves(int side, MoveList& list);
