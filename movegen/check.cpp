// movegen/check.cpp: a king is attacked when some move of the opponent captures it; a move is
// legal when the mover's king is not attacked after it.
#include "movegen/check.h"

#include <cstdlib>

#include "board/make_move.h"
#include "board/position.h"
#include "movegen/movelist.h"

static bool captures_king(const Move& m) {
    int t = target_square(m.from, m.to);
    return t >= 0 && std::abs(board.currBoard[t]) == 6;
}

int in_check(int side) {
    MoveList list = get_moves(1 - side);
    for (int i = 0; i < list.count; i++)
        if (captures_king(list.moves[i])) return -1;
    return 0;
}

int no_legal_moves(int side) {
    MoveList list = get_moves(side);
    for (int i = 0; i < list.count; i++) {
        const Move& m = list.moves[i];
        if (captures_king(m)) return 0;
        // A move the full undo stack refuses cannot be tried; without proof that it is
        // illegal the side is not called out of moves (and nothing may be unmade).
        if (!make_move(side, m.from, m.to)) return 0;
        int check = in_check(side);
        unmake_move(side);
        if (check == 0) return 0;
    }
    return -1;
}
