// board/square_values.cpp: the square values, zero until the evaluation writes them.
#include "board/square_values.h"

#include "board/position.h"

int squareValues[CODE_ROWS][64];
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
