// eval/piece_square.h: piece-square tables, material included (a pawn on its starting rank
// is 750). Indexed by square (0 = h1 ... 63 = a8). Black knights, bishops, queens and kings
// read the 180-degree turned square 63 - s; the black pawn and rook tables are stored
// mirrored and read at the square itself.
#pragma once

extern int whitePawnValues[64];
extern int blackPawnValues[64];
extern int knightValues[64];
extern int bishopValues[64];
extern int whiteRookValues[64];
extern int blackRookValues[64];
extern int queenValues[64];
extern int kingValues[64];  // counted only in endgame mode

// Flattens the knight, queen, rook and bishop tables to plain material, for good.
void set_endgame_tables();
