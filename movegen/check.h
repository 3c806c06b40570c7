// movegen/check.h: check, mate and stalemate predicates over the pseudo-legal lists.
#pragma once

int in_check(int side);        // -1 when the king of side is attacked, else 0
int no_legal_moves(int side);  // -1 when side has no legal move, else 0; leaves everything as found
// The number of moves of side that are legal by the test no_legal_moves makes (the king not
// attacked after the move), found without making most of them.
int legal_move_count(int side);
