// frontend/uci_report.cpp: the UCI printers of the search's reports.
#include "frontend/uci_report.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "frontend/notation.h"
#include "search/scores.h"
#include "search/variation.h"

int uciRootSide;
bool uciDebug;

static bool windowFailed;  // the iteration being reported failed its window and is repeated

static constexpr int PAWN_UNITS = 750;
static constexpr int MATE_SCORES = 990000;  // beyond this, a score stands for a king capture
static constexpr int PV_MOVES = 64;

void write_uci_score(int score, char* out, int size) {
    int magnitude = std::abs(score);
    if (magnitude >= MATE_SCORES) {
        // KING_CAPTURE less the ply (tenths) the king falls at; a mate found by the mated
        // side having no move counts as the nearest.
        int plies = (KING_CAPTURE - magnitude) / 10;
        int moves = score > 0 ? (plies + 1) / 2 : plies / 2;
        if (moves < 1) moves = 1;
        std::snprintf(out, std::size_t(size), "mate %d", score > 0 ? moves : -moves);
    } else {
        std::snprintf(out, std::size_t(size), "cp %d", score * 100 / PAWN_UNITS);
    }
}

static void nothing() {}

static void print_budget(int clockLeft, int budget) {
    if (uciDebug) std::printf("info string clock %d csec, budget %d csec\n", clockLeft, budget);
}

static void ignore_ordered_move(int, int, int, bool) {}
static void ignore_empty_move_list(int) {}
static void ignore_root_move(int, int, int, int, int) {}
static void ignore_root_result(int, int, int, int, std::int64_t, int, std::int64_t, std::int64_t) {}

static void note_fail_high(int, int, int score, int windowCentre) {
    windowFailed = true;
    if (uciDebug)
        std::printf("info string window failed high: %d against %d\n", score, windowCentre);
}

static void note_fail_low(int, int) {
    windowFailed = true;
    if (uciDebug) std::printf("info string window failed low\n");
}

// The time comes from the driver's own reading, in centiseconds, so that reporting reads no
// clock of its own; the speed is taken over at least those 10 ms.
static void print_iteration(int depth, int score, int elapsed, std::int64_t nodes, int from,
                            int to) {
    if (windowFailed) {
        windowFailed = false;
        return;
    }
    char text[64 + PV_MOVES * 6];
    char scoreText[32];
    write_uci_score(score, scoreText, sizeof scoreText);
    std::int64_t milliseconds = std::int64_t(elapsed) * 10;
    std::int64_t nps = nodes * 1000 / (milliseconds > 10 ? milliseconds : 10);
    int n = std::snprintf(text, sizeof text,
                          "info depth %d score %s nodes %" PRId64 " time %" PRId64
                          " nps %" PRId64,
                          depth / 10 + 1, scoreText, nodes, milliseconds, nps);
    Move line[PV_MOVES];
    int count = principal_variation(uciRootSide, from, to, line, PV_MOVES);
    if (count > 0) n += std::snprintf(text + n, sizeof text - std::size_t(n), " pv");
    for (int i = 0; i < count; i++) {
        char move[6];
        write_move_text(line[i].from, line[i].to, move);
        n += std::snprintf(text + n, sizeof text - std::size_t(n), " %s", move);
    }
    std::printf("%s\n", text);
}

const SearchReporter uciReports = {
    nothing,          nothing,           print_budget,       nothing,
    ignore_ordered_move, ignore_empty_move_list, ignore_root_move, ignore_root_result,
    note_fail_high,   note_fail_low,     print_iteration,
};
