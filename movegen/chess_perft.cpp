// movegen/chess_perft.cpp: the counts, made move by move on the one record.
#include "movegen/chess_perft.h"

#include "movegen/chess_moves.h"

std::uint64_t chess_perft(ChessPosition& p, int depth) {
    ChessMoveList list;
    int count = list_chess_moves(p, list);
    if (depth <= 1) return depth == 1 ? std::uint64_t(count) : 1;
    std::uint64_t total = 0;
    for (int i = 0; i < count; i++) {
        ChessUndo undo = make_chess_move(p, list.moves[i]);
        total += chess_perft(p, depth - 1);
        unmake_chess_move(p, list.moves[i], undo);
    }
    return total;
}

void chess_perft_split(ChessPosition& p, int depth, PerftSplit* out) {
    list_chess_moves(p, out->roots);
    out->total = 0;
    for (int i = 0; i < out->roots.count; i++) {
        ChessMove m = out->roots.moves[i];
        ChessUndo undo = make_chess_move(p, m);
        out->leaves[i] = depth >= 1 ? chess_perft(p, depth - 1) : 0;
        unmake_chess_move(p, m, undo);
        out->total += out->leaves[i];
    }
}
