// movegen/tables.h: step and mask tables, built once at start-up by init_tables and
// read-only afterwards; the sliding pieces' attacks are in movegen/magic. Square s has rank
// r = s / 8 and column x = s % 8 (0 = h-file).
#pragma once
#include "board/bitboard.h"

extern Bitboard rank8Mask, rank1Mask, rank4Mask, rank5Mask, notAFile, notHFile;
extern Bitboard kingTable[64];
extern Bitboard knightTable[64];

extern Bitboard wShortEmpty, wLongEmpty, bShortEmpty, bLongEmpty;
extern Bitboard wShortSafe, wLongSafe, wBothSafe, bShortSafe, bLongSafe, bBothSafe;

// Puts the start position on the board (its castling fields too) and builds every table.
void init_tables();
void init_king_table();
void init_knight_table();
void init_castle_masks();
