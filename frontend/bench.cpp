// frontend/bench.cpp: the bench's positions and its run.
#include "frontend/bench.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <sstream>
#include <string>

#include "board/make_move.h"
#include "frontend/new_game.h"
#include "frontend/notation.h"
#include "movegen/legal.h"
#include "search/alpha_beta.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/report.h"

// Openings and middlegames first, then a forced reply and a rook ending (endgame mode).
const BenchPosition benchPositions[] = {
    {"start", ""},
    {"giuoco piano", "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 c2c3 g8f6 d2d4 e5d4 c3d4 c5b4"},
    {"sicilian najdorf",
     "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6 c1e3 e7e5 d4b3 c8e6"},
    {"queen's gambit declined",
     "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7 e2e3 e8g8 g1f3 b8d7 a1c1 c7c6"},
    {"french winawer", "e2e4 e7e6 d2d4 d7d5 b1c3 f8b4 e4e5 c7c5 a2a3 b4c3 b2c3 g8e7"},
    {"closed ruy lopez",
     "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6 c2c3 e8g8 "
     "h2h3 c6a5 b3c2 c7c5 d2d4 d8c7 b1d2"},
    {"king's indian",
     "d2d4 g8f6 c2c4 g7g6 b1c3 f8g7 e2e4 d7d6 g1f3 e8g8 f1e2 e7e5 e1g1 b8c6 d4d5 c6e7 "
     "f3e1 f6d7"},
    {"scotch", "e2e4 e7e5 g1f3 b8c6 d2d4 e5d4 f3d4 g8f6 d4c6 b7c6 e4e5 d8e7 d1e2 f6d5 c2c4"},
    {"forced reply", "e2e3 f7f5 d1h5"},
    {"rook ending",
     "d2d4 b7b6 f2f4 d7d6 e2e4 c8d7 g2g3 d7a4 f1h3 a4c2 d1c2 a7a6 c2c7 d8c7 e1f2 e7e6 "
     "h3e6 f7f5 e6g8 h8g8 e4f5 g7g5 f4g5 c7c1 g1f3 c1h1 g3g4 g8g7 f2e3 h1b1 a1b1 g7g5 "
     "f3g5 e8e7 b1d1 b6b5 g5h7 b8c6 h7f8 a8f8 a2a4 b5a4 d1a1 c6d4 a1a4 d4f5 g4f5 f8f5 "
     "a4a6"},
};
const int benchPositionCount = sizeof benchPositions / sizeof benchPositions[0];

namespace {

constexpr int POSITION_COUNT = sizeof benchPositions / sizeof benchPositions[0];
const BenchPosition* const positions = benchPositions;

// Plays a line of legal moves; returns the side to move after it, or -1 at the first move
// that is not legal.
int play_line(const char* moves) {
    std::istringstream in(moves);
    std::string text;
    int side = 0;
    while (in >> text) {
        int from, to;
        if (!decode_move_text(text.c_str(), &from, &to)) return -1;
        map_castling(from, &from, &to);
        if (!move_is_legal(side, from, to) || !make_move(side, from, to)) return -1;
        side = 1 - side;
    }
    return side;
}

// The default clock stops deepening once the search has decided the move choice (a forced
// move); the bench has no budget, so that is all that ends its iterations before the depth.
bool not_decided() { return !move_choice_decided(); }

// One move choice's iterations, through the driver's own loop, without its clock.
void search_like_a_move_choice(int side, int maxDepth) {
    int window = start_move_choice(side);
    deepen(side, window, maxDepth, not_decided);
}

// Of the search's reports only the forced-move remark is printed, as the engine prints it.
void print_forced_move() { std::printf("z Like I have a choice?\n"); }

struct Result {
    std::int64_t nodes;
    std::int64_t milliseconds;
};

}  // namespace

bool run_bench(int maxDepth, BenchTotals* totals) {
    SearchReporter reports = silentReporter;
    reports.forced_move = print_forced_move;
    const SearchReporter* installed = searchReporter;
    searchReporter = &reports;

    // The search prints a line of its own for a forced move; the report comes after all of
    // them so that it stands together and its summary is the last line.
    Result results[POSITION_COUNT];
    for (int i = 0; i < POSITION_COUNT; i++) {
        // Everything a search can see goes back to how start-up leaves it, so that every
        // position is searched the same way whatever was searched before it.
        start_new_game();
        int side = play_line(positions[i].moves);
        if (side < 0) {
            std::fprintf(stderr, "bench: illegal move in the line of \"%s\"\n", positions[i].name);
            searchReporter = installed;
            return false;
        }
        auto started = std::chrono::steady_clock::now();
        search_like_a_move_choice(side, maxDepth);
        auto spent = std::chrono::steady_clock::now() - started;
        results[i] = {nodeCount,
                      std::chrono::duration_cast<std::chrono::milliseconds>(spent).count()};
    }
    searchReporter = installed;
    std::fflush(stdout);

    BenchTotals sum = {0, 0, 0};
    for (int i = 0; i < POSITION_COUNT; i++) {
        std::printf("%-24s %12" PRId64 " nodes %8" PRId64 " ms\n", positions[i].name,
                    results[i].nodes, results[i].milliseconds);
        sum.nodes += results[i].nodes;
        sum.milliseconds += results[i].milliseconds;
    }
    sum.nodesPerSecond = sum.nodes * 1000 / (sum.milliseconds > 0 ? sum.milliseconds : 1);
    std::printf("bench: %" PRId64 " nodes %" PRId64 " ms %" PRId64 " nps\n", sum.nodes,
                sum.milliseconds, sum.nodesPerSecond);
    *totals = sum;
    return true;
}
