// movegen/attacks.h: the pawns' move and capture sets on the current board (the other
// pieces' sets are table lookups: movegen/tables and movegen/magic). Pawn move sets look at
// colours; removing the mover's own pieces is the caller's job.
#pragma once
#include "board/bitboard.h"

Bitboard white_pawn_moves(Bitboard pawns);
Bitboard black_pawn_moves(Bitboard pawns);
Bitboard white_pawn_attacks(Bitboard pawns);  // capture squares, occupied or not
Bitboard black_pawn_attacks(Bitboard pawns);
