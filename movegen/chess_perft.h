// movegen/chess_perft.h: perft on the record by the rules of chess, the generator's test: the
// leaves of the legal-move tree, the last ply counted from the list rather than played.
#pragma once
#include <cstdint>

#include "board/chess_position.h"
#include "movegen/chess_generator.h"

// The leaves depth plies below p; p is left as found.
std::uint64_t chess_perft(ChessPosition& p, int depth);

// The leaves under each legal root move, in the generator's order (depth 0 counts none).
struct PerftSplit {
    ChessMoveList roots;
    std::uint64_t leaves[MAX_CHESS_MOVES];
    std::uint64_t total;
};
void chess_perft_split(ChessPosition& p, int depth, PerftSplit* out);
