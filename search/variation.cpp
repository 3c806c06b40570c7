// search/variation.cpp: walking the transposition table's moves from the root.
#include "search/variation.h"

#include "board/history.h"
#include "board/make_move.h"
#include "movegen/legal.h"
#include "search/transposition.h"

// Plays the line out on the real board, feeding each table move back through the legality test,
// then takes every move back.
int principal_variation(int side, int from, int to, Move line[], int capacity) {
    int count = 0;
    int mover = side;
    while (count < capacity && move_is_legal(mover, from, to)) {
        make_move(mover, from, to);
        line[count++] = Move{from, to, 0, 0, 0, 0};
        mover = 1 - mover;
        // The move that repeats a position stays in the line; nothing is looked up after it.
        if (history_count(lastHistoryIndex, lastHashKey) >= 2) break;
        int index;
        std::uint64_t key;
        current_hashes(index, key);
        tt_probe(index, key, from, to);
        if (from == NO_HASH_MOVE) break;
    }
    // mover is now the side due to move, so it flips before each unmake.
    for (int i = count - 1; i >= 0; i--) {
        mover = 1 - mover;
        unmake_move(mover);
    }
    return count;
}
