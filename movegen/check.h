// movegen/check.h: check, mate and stalemate predicates over the pseudo-legal lists, and the
// FEN reader that adds the one rule about attacks a position must pass.
#pragma once
#include "board/fen.h"

int in_check(int side);        // -1 when the king of side is attacked, else 0
int no_legal_moves(int side);  // -1 when side has no legal move, else 0; leaves everything as found

// Reads a FEN as read_fen_fields does and refuses, besides, a position where the side not to
// move is in check. Same contract: nullptr and *out filled, or the reason and *out untouched.
// Needs the move tables (init_tables); the current board is not looked at.
const char* read_fen(const char* text, FenPosition* out);
