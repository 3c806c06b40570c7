// board/square_values.h: the piece-square sum of the placement, which make_move keeps up to
// date from the squares each move changes, beside the hash values. The evaluation owns the
// tables: it points each piece code at the table it reads (squareTables) and raises
// squareTablesVersion whenever it does so or changes their contents, after which every sum
// stored before is computed afresh when next asked for.
#pragma once

struct SquareTable {
    const int* values;  // 64 entries; a table of zeros for the codes not summed
    int turn;           // 0, or 63 for a table read at the 180-degree turned square 63 - s
    int sign;           // +1 for white codes, -1 for black ones
};

extern SquareTable squareTables[13];  // by piece code + 6
extern int squareTablesVersion;

inline int square_value(int code, int sq) {
    const SquareTable& t = squareTables[code + 6];
    return t.sign * t.values[sq ^ t.turn];
}

// Sum of square_value over every piece on the board, computed afresh.
int placement_sum();
