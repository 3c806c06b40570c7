// board/square_values.h: the piece-square sum of the placement, which make_move keeps up to
// date from the squares each move changes, beside the hash values. The evaluation owns the
// tables: it writes the signed value of every piece code on every square into squareValues
// and raises squareTablesVersion whenever it does so, after which every sum stored before is
// computed afresh when next asked for.
#pragma once
#include "board/position.h"

// By piece code (its code_row), then square: white codes count positive, black ones negative; the rows
// of the codes not summed (the kings, the empty square) hold zeros.
extern int squareValues[CODE_ROWS][64];
extern int squareTablesVersion;

inline int square_value(int code, int sq) { return squareValues[code_row(code)][sq]; }

// Sum of square_value over every piece on the board, computed afresh.
int placement_sum();
