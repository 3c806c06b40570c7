// frontend/bench.h: the search's signature, shared by zemur-bench and `zemur bench`. A fixed
// set of positions is searched with the engine's own move driver and its deepening loop,
// without the clock; the node count of each position and their total are printed. The total
// depends on nothing but the search's behaviour, so a change that leaves it alone changed
// only the speed.
#pragma once
#include <cstdint>

constexpr int BENCH_DEFAULT_DEPTH = 40;  // a few seconds in all on a developer machine
constexpr int BENCH_MIN_DEPTH = 10;      // nominal depths in tenths of a ply
constexpr int BENCH_MAX_DEPTH = 200;

// The bench's positions: lines of coordinate moves from the start position. The UCI mode's
// own search benches the same lines (frontend/chess_bench).
struct BenchPosition {
    const char* name;
    const char* moves;
};
extern const BenchPosition benchPositions[];
extern const int benchPositionCount;

struct BenchTotals {
    std::int64_t nodes;
    std::int64_t milliseconds;
    std::int64_t nodesPerSecond;
};

// Searches every position with nominal depths 10, 20, ... up to maxDepth and prints the
// search's forced-move remarks, one line per position and the summary line
// "bench: N nodes T ms S nps". Its own reporter is installed for the run and the one found
// put back after it; the board is left where the last position's search left it. Returns false, with a message on standard error, when a position's line
// holds a move that is not legal.
bool run_bench(int maxDepth, BenchTotals* totals);
