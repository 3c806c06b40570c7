// movegen/legal.cpp: legality as make, look for a check, take back.
#include "movegen/legal.h"

#include "board/make_move.h"
#include "movegen/check.h"

// A move is judged by playing it, asking in_check, then taking it back; if make_move refuses,
// nothing is unmade and the move counts as illegal.
static bool keeps_king_safe(int side, int from, int to) {
    if (!make_move(side, from, to)) return false;
    bool attacked = in_check(side) != 0;
    unmake_move(side);
    return !attacked;
}

bool move_is_legal(int side, int from, int to) {
    MoveList list;
    list_moves(side, list);
    // Only a pair found in the list is ever played.
    for (int i = 0; i < list.count; i++)
        if (list.moves[i].from == from && list.moves[i].to == to)
            return keeps_king_safe(side, from, to);
    return false;
}

bool first_legal_move(int side, Move* out) {
    MoveList list;
    list_moves(side, list);
    for (int i = 0; i < list.count; i++) {
        // The position is restored by now, so the copied entry's piece codes still hold.
        if (!keeps_king_safe(side, list.moves[i].from, list.moves[i].to)) continue;
        *out = list.moves[i];
        return true;
    }
    return false;
}
