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
    bool uci = argc > 1 && std::strcmp(argv[1], "--uci") == 0;
    const char* depthText = argc > (uci ? 2 : 1) ? argv[uci ? 2 : 1] : nullptr;
    int depth = depthText ? std::atoi(depthText) : uci ? CHESS_BENCH_DEPTH : BENCH_DEFAULT_DEPTH;
    bool fits = uci ? depth >= 1 && depth <= 60 : depth >= BENCH_MIN_DEPTH && depth <= BENCH_MAX_DEPTH;
    if (!fits) {
        std::fputs(uci ? "usage: zemur-bench --uci [DEPTH], DEPTH from 1 to 60\n"
                       : "usage: zemur-bench [DEPTH], DEPTH from 10 to 200\n",
                   stderr);
        return 2;
    }
    faultHandler = panic_dump;
    init_tables();
    BenchTotals totals;
    return (uci ? run_chess_bench(depth, &totals) : run_bench(depth, &totals)) ? 0 : 1;
}
