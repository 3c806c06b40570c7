// movegen/attacks.h: the squares one piece could move to on the current board, as a set.
// Sliders include the first piece they meet in each direction, whatever its colour; removing
// the mover's own pieces is the caller's job. Pawn move sets look at colours.
#pragma once
#include "board/bitboard.h"

extern int promoting;  // set to 1 by a pawn move set that reaches the last rank

Bitboard rook_attacks(Bitboard piece);
Bitboard bishop_attacks(Bitboard piece);
Bitboard queen_attacks(Bitboard piece);
Bitboard knight_attacks(Bitboard piece);
Bitboard king_attacks(Bitboard piece);
Bitboard white_pawn_moves(Bitboard pawns);
Bitboard black_pawn_moves(Bitboard pawns);
Bitboard white_pawn_attacks(Bitboard pawns);  // capture squares, occupied or not
Bitboard black_pawn_attacks(Bitboard pawns);

using TargetFn = Bitboard (*)(Bitboard);
extern const TargetFn whiteTargetFns[6];  // indexed by piece code - 1: P, R, N, B, Q, K
extern const TargetFn blackTargetFns[6];
