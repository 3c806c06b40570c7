// eval/piece_square.h: piece-square tables, material included (a pawn on its starting rank
// is 750). Indexed by square (0 = h1 ... 63 = a8). Black knights, bishops, queens and kings
// read the 180-degree turned square 63 - s; the black pawn and rook tables are stored
// mirrored and read at the square itself.
#pragma once

extern const int whitePawnValues[64];
extern const int blackPawnValues[64];
extern const int knightValues[64];
extern const int bishopValues[64];
extern const int whiteRookValues[64];
extern const int blackRookValues[64];
extern const int queenValues[64];
extern const int kingValues[64];  // counted only in endgame mode

// The endgame tables of knights, bishops, rooks and queens are plain material, the same on
// every square.
constexpr int ENDGAME_KNIGHT = 2800;
constexpr int ENDGAME_BISHOP = 3000;
constexpr int ENDGAME_ROOK = 5000;
constexpr int ENDGAME_QUEEN = 9000;

// Which tables knights, bishops, rooks and queens are scored by. The move driver switches to
// the endgame tables when it enters endgame mode, and they stay in force for the rest of the
// run, even when an undo brings back a position with more pieces.
enum TableSet { MIDDLEGAME_TABLES, ENDGAME_TABLES };
constexpr int ENDGAME_PIECES = 3;  // the endgame set once a side has this many pieces or fewer
extern int tableSet;

void set_endgame_tables();  // tableSet = ENDGAME_TABLES

// What a piece of the board's code (board/position.h) adds to the score on square s under the
// table set `set`, signed (black's negative): pawns and rooks read the table of their colour
// at the square itself, black knights, bishops and queens the white table at the turned
// square 63 - s. Kings add 0: they count only in endgame mode, by kingValues.
int piece_square_value(int code, int s, int set);
