// board/square_values.cpp: the table pointers, zero until the evaluation sets them.
#include "board/square_values.h"

#include "board/position.h"

static const int noValues[64] = {};

SquareTable squareTables[13] = {
    {noValues, 0, 0}, {noValues, 0, 0}, {noValues, 0, 0}, {noValues, 0, 0}, {noValues, 0, 0},
    {noValues, 0, 0}, {noValues, 0, 0}, {noValues, 0, 0}, {noValues, 0, 0}, {noValues, 0, 0},
    {noValues, 0, 0}, {noValues, 0, 0}, {noValues, 0, 0},
};
int squareTablesVersion;

// Read from the piece sets, as the evaluation reads them.
int placement_sum() {
    int total = 0;
    for (int code = -KING; code <= KING; code++) {
        if (code == EMPTY) continue;
        for (Bitboard pieces = *piece_board(code); pieces != 0; pieces &= pieces - 1)
            total += square_value(code, lowest_square(pieces));
    }
    return total;
}
