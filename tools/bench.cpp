// tools/bench.cpp: the signature of the xboard mode's search as a program of its own
// (frontend/bench.h), and with --uci that of the UCI mode's own search, which `zemur bench`
// runs (frontend/chess_bench.h).
// Usage: zemur-bench [DEPTH]: nominal depths 10, 20, ... up to DEPTH in tenths of a ply.
//        zemur-bench --uci [DEPTH]: the UCI mode's search to DEPTH plies (default 12).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/fault.h"
#include "frontend/bench.h"
#include "frontend/chess_bench.h"
#include "frontend/display.h"
#include "movegen/tables.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--uci") == 0) {
        int depth = argc > 2 ? std::atoi(argv[2]) : CHESS_BENCH_DEPTH;
        if (depth < 1 || depth > 60) {
            std::fprintf(stderr, "usage: zemur-bench --uci [DEPTH], DEPTH from 1 to 60\n");
            return 2;
        }
        faultHandler = panic_dump;
        init_tables();
        BenchTotals totals;
        return run_chess_bench(depth, &totals) ? 0 : 1;
    }
    int maxDepth = argc > 1 ? std::atoi(argv[1]) : BENCH_DEFAULT_DEPTH;
    if (maxDepth < BENCH_MIN_DEPTH || maxDepth > BENCH_MAX_DEPTH) {
        std::fprintf(stderr, "usage: zemur-bench [DEPTH], DEPTH from 10 to 200\n");
        return 2;
    }
    faultHandler = panic_dump;
    init_tables();
    BenchTotals totals;
    return run_bench(maxDepth, &totals) ? 0 : 1;
}
