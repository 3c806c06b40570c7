// movegen/movelist.cpp: the whole move list of one side.
#include "movegen/movelist.h"

MoveList get_moves(int side) {
    MoveList list{};
    GenerationCursor cursor = start_generation(side, list);
    while (generate_next(side, list, cursor)) {
    }
    return list;
}

int list_moves(int side, MoveList& list) {
    GenerationCursor cursor = start_generation(side, list);
    while (generate_next(side, list, cursor)) {
    }
    // Clearing the first entry means a caller that reads moves[0] without checking the count gets
    // (0, 0), not a move left over from earlier use.
    if (list.count == 0) list.moves[0] = Move{0, 0, 0, 0, 0, 0};
    return list.count;
}
