// frontend/worker_commands.cpp: "bench" and "genfens" from the command line.
#include "frontend/worker_commands.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "board/fault.h"
#include "frontend/chess_bench.h"
#include "frontend/display.h"
#include "frontend/genfens.h"
#include "movegen/tables.h"

bool run_worker_command(int argc, char** argv, int* status) {
    if (argc < 2) return false;
    const char* command = argv[1];
    bool bench = std::strcmp(command, "bench") == 0;
    bool genfens = std::strncmp(command, "genfens", 7) == 0 && (command[7] == ' ' || !command[7]);
    if (!bench && !genfens) return false;
    faultHandler = panic_dump;
    init_tables();
    if (bench) {
        // OpenBench tests what the UCI mode plays: the bench of its own search. The worker
        // reads the last lines that name nodes and nps: the total and the speed alone, after
        // the bench's own report.
        BenchTotals totals;
        if (!run_chess_bench(CHESS_BENCH_DEPTH, &totals)) {
            *status = 1;
            return true;
        }
        std::printf("%" PRId64 " nodes %" PRId64 " nps\n", totals.nodes, totals.nodesPerSecond);
        *status = 0;
        return true;
    }
    GenfensRequest request;
    if (const char* error = read_genfens_request(command, &request)) {
        std::fprintf(stderr, "genfens: %s\n", error);
        *status = 2;
        return true;
    }
    *status = run_genfens(request);
    return true;
}
