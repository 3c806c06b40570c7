// search/variation.h: the line of best moves the transposition table remembers from the
// current position, as far as its moves stay legal and the line repeats no position.
#pragma once
#include "movegen/movelist.h"

// Starts with (from, to), which must be a move of side here, and follows the table's moves;
// writes at most capacity moves into line and returns how many. The position is left as found.
int principal_variation(int side, int from, int to, Move line[], int capacity);
