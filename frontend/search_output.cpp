// frontend/search_output.cpp: one printer per report of the search.
#include "frontend/search_output.h"

#include <cinttypes>
#include <cstdio>

#include "board/make_move.h"

// Formats what the search reports and writes it to standard output, one function for each kind of
// event. The functions keep no state and are reached through the table of pointers at the end, so
// the search itself needs no knowledge of the text. Some reports end without a newline, and
// whatever is printed next continues their line.
static void print_resign() { std::printf("resign\n"); }

// No newline: in debug mode the note runs straight into the budget line.
static void print_endgame_mode() {
    std::printf("z ENDGAME MODE &&& & &&& & &&& & &&& & &&& & &&& & &&& & &&& & &&&");
}

static void print_budget(int clockLeft, int budget) {
    std::printf("z I've got %d so I'll stop after %d csec\n", clockLeft, budget);
}

static void print_forced_move() { std::printf("z Like I have a choice?\n"); }

static void print_ordered_move(int from, int to, int score, bool kept) {
    // Both formats take the same three numbers in the same order, so only the leading mark
    // differs.
    std::printf(kept ? "OK %d , %d = %d; " : "$  %d , %d = %d; ", from, to, score);
}

static void print_empty_move_list(int remaining) {
    std::printf("error: I've encountered a dodgy (%d) number of posible moves FIX_ME", remaining);
}

static void print_root_move(int index, int from, int to, int score, int lap) {
    // For a castling, to holds a castling code and not a square, so it gets its own wording.
    if (from == CASTLING)
        std::printf("z move: %d, CASTLING: %d scores %d in %d csec\n", index, to, score, lap);
    else
        std::printf("z move: %d, from %d to %d, scores %d in %d csec\n", index, from, to, score,
                    lap);
}

static void print_root_result(int moveChoice, int chosen, int from, int to, std::int64_t nodes,
                              int elapsed, std::int64_t totalNodes, std::int64_t totalElapsed) {
    std::printf("z move %d: move chosen = %d, from = %d, to = %d\n", moveChoice, chosen, from, to);
    // Times are in centiseconds, hence the factor 100. The added 1 avoids dividing by zero: 5000
    // nodes in 99 csec print as 5000 per second.
    std::printf("z positions %" PRId64 " / %d csec = %" PRId64 " position/sec\n", nodes, elapsed,
                nodes * 100 / (elapsed + 1));
    std::printf("z total positions %" PRId64 " / %" PRId64 " csec = %" PRId64 " position/sec\n",
                totalNodes, totalElapsed, totalNodes * 100 / (totalElapsed + 1));
}

static void print_fail_high(int from, int to, int score, int windowCentre) {
    std::printf("z ** fail HIGH ******%d,%d, eval=%d, oe=%d\n", from, to, score, windowCentre);
}

static void print_fail_low(int from, int to) {
    std::printf("z ************ fail low *********************%d,%d\n", from, to);
}

// The interface reads this line as: ply, score, time, nodes, free text.
static void print_iteration(int depth, int score, int elapsed, std::int64_t nodes, int from,
                            int to) {
    // Depth and score are scaled down by ten: depth 30 prints as ply 4, score 250 as 25.
    std::printf("%d %d %d %" PRId64 " from %d to %d\n", depth / 10 + 1, score / 10, elapsed,
                nodes, from, to);
}

// C++ wants these designators in the order SearchReporter declares its fields, so a new report
// must be added at the matching place.
const SearchReporter printedReports = {
    .resign = print_resign,
    .endgame_mode = print_endgame_mode,
    .budget = print_budget,
    .forced_move = print_forced_move,
    .ordered_move = print_ordered_move,
    .empty_move_list = print_empty_move_list,
    .root_move = print_root_move,
    .root_result = print_root_result,
    .fail_high = print_fail_high,
    .fail_low = print_fail_low,
    .iteration = print_iteration,
};
