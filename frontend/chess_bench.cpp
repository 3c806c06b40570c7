// frontend/chess_bench.cpp: the UCI mode's search over the bench's lines.
#include "frontend/chess_bench.h"

#include <cinttypes>
#include <cstdio>
#include <sstream>
#include <string>

#include "chess_search/search.h"
#include "movegen/chess_moves.h"
#include "movegen/chess_text.h"

static ChessSearch record;
static ChessTable table;

// The position after a line, with the keys of the positions it passed; false at an illegal move.
static bool play_chess_line(const char* moves) {
    read_chess_fen(START_FEN, false, &record.position);
    record.keyCount = 0;
    record.keys[record.keyCount++] = record.position.key;
    std::istringstream in(moves);
    std::string text;
    while (in >> text) {
        ChessMove m = read_chess_move(record.position, text.c_str());
        if (m == NO_CHESS_MOVE) return false;
        make_chess_move(record.position, m);
        record.keys[record.keyCount++] = record.position.key;
    }
    return true;
}

bool run_chess_bench(int depth, BenchTotals* totals) {
    if (table.buckets == nullptr && !resize_table(table, 16)) return false;
    BenchTotals sum = {0, 0, 0};
    for (int i = 0; i < benchPositionCount; i++) {
        if (!play_chess_line(benchPositions[i].moves)) {
            std::fprintf(stderr, "bench: illegal move in the line of \"%s\"\n", benchPositions[i].name);
            return false;
        }
        clear_table(table);
        record.table = &table;
        record.terms = &chess_terms(chess_endgame(record.position));
        record.limits = ChessLimits{};
        record.limits.depth = depth;
        record.limits.nodes = -1;
        record.limits.infinite = true;
        record.hooks = ChessSearchHooks{nullptr, nullptr};
        start_chess_search(record);
        run_chess_search(record);
        long long ms = chess_search_elapsed(record);
        std::printf("%-24s %12lld nodes %8lld ms\n", benchPositions[i].name, record.nodes, ms);
        sum.nodes += record.nodes;
        sum.milliseconds += ms;
    }
    sum.nodesPerSecond = sum.nodes * 1000 / (sum.milliseconds > 0 ? sum.milliseconds : 1);
    std::printf("bench: %" PRId64 " nodes %" PRId64 " ms %" PRId64 " nps\n", sum.nodes, sum.milliseconds,
                sum.nodesPerSecond);
    *totals = sum;
    return true;
}
