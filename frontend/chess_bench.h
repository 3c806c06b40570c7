// frontend/chess_bench.h: the signature of the UCI mode's own search, which `zemur bench`
// prints for OpenBench (zemur-bench keeps the other modes' search). The bench's lines are
// searched to a fixed depth, each with a fresh table and search record, without a clock; the
// node count of each position and their total are printed. The total depends on nothing but
// the search, so a change that leaves it alone changed only the speed.
#pragma once
#include "frontend/bench.h"

constexpr int CHESS_BENCH_DEPTH = 12;

// Prints one line per position and the summary "bench: N nodes T ms S nps"; false, with a
// message on standard error, when a line holds a move that is not legal.
bool run_chess_bench(int depth, BenchTotals* totals);
