// search/alpha_beta.h: negamax alpha-beta over pseudo-legal moves; an illegal move is refuted
// by the king capture one ply later. Depth and ply are in tenths of a ply; below the nominal
// depth only captures are searched on (each raises the limit by 9).
#pragma once
#include <cstdint>

extern int searchDepth;               // nominal depth of the current iteration
extern std::int64_t nodeCount;        // leaves and king captures in this move choice
extern int bestFrom, bestTo;          // the move a root search returns with
extern std::int64_t totalNodes[2];    // running totals per side, never reset
extern std::int64_t totalCentiseconds[2];
extern int moveChoiceCount;           // move choices since start-up
// Set once the move time limit is reached: from then on every search call returns at once,
// taking back what it made, and nothing more is stored, reported, printed or recorded in
// bestFrom/bestTo. Cleared by the driver at the start and the end of a move choice.
extern bool searchAbandoned;
// The search is abandoned the same way once nodeCount reaches this; NO_NODE_LIMIT by default.
constexpr std::int64_t NO_NODE_LIMIT = INT64_MAX;
extern std::int64_t nodeLimit;

int alpha_beta(int side, int ply, int alpha, int beta, int depth);
void report_root_move(int score, int index, int from, int to, int ply);
void report_root_result(int chosen, int side, int from, int to);
