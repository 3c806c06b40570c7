// search/variation.cpp: walking the transposition table's moves from the root.
#include "search/variation.h"

#include "board/history.h"
#include "board/make_move.h"
#include "movegen/check.h"
#include "search/transposition.h"

static bool is_legal_here(int side, int from, int to) {
    MoveList list;
    list_moves(side, list);
    for (int i = 0; i < list.count; i++) {
        if (list.moves[i].from != from || list.moves[i].to != to) continue;
        if (!make_move(side, from, to)) return false;
        bool attacked = in_check(side) != 0;
        unmake_move(side);
        return !attacked;
    }
    return false;
}

int principal_variation(int side, int from, int to, Move line[], int capacity) {
    int count = 0;
    int mover = side;
    while (count < capacity && is_legal_here(mover, from, to)) {
        make_move(mover, from, to);
        line[count++] = Move{from, to};
        mover = 1 - mover;
        if (history_count(lastHistoryIndex, lastHashKey) >= 2) break;
        int index;
        std::uint64_t key;
        current_hashes(index, key);
        tt_probe(index, key, from, to);
        if (from == NO_HASH_MOVE) break;
    }
    for (int i = count - 1; i >= 0; i--) {
        mover = 1 - mover;
        unmake_move(mover);
    }
    return count;
}
