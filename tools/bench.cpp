// tools/bench.cpp: the search's signature as a program of its own (frontend/bench.h); the
// engine runs the same bench as `zemur bench`.
// Usage: zemur-bench [DEPTH]: nominal depths 10, 20, ... up to DEPTH in tenths of a ply.
#include <cstdio>
#include <cstdlib>

#include "board/fault.h"
#include "frontend/bench.h"
#include "frontend/display.h"
#include "movegen/tables.h"

int main(int argc, char** argv) {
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
