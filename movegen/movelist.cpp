// movegen/movelist.cpp: the whole move list of one side.
#include "movegen/movelist.h"

MoveList get_moves(int side) {
    MoveList list{};
    generate_moves(side, list, [] { return false; });
    return list;
}

int list_moves(int side, MoveList& list) {
    generate_moves(side, list, [] { return false; });
    if (list.count == 0) list.moves[0] = Move{0, 0, 0, 0, 0, 0};
    return list.count;
}
