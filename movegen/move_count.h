// movegen/move_count.h: the number of legal moves of a side, for perft's last ply.
#pragma once

// The number of moves of side that are legal by the test no_legal_moves makes (the king not
// attacked after the move), found without making most of them.
int legal_move_count(int side);
