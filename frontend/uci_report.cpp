// frontend/uci_report.cpp: the UCI printers of the search's reports.
#include "frontend/uci_report.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "board/make_move.h"
#include "frontend/notation.h"
#include "movegen/check.h"
#include "movegen/legal.h"
#include "search/alpha_beta.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/scores.h"
#include "search/transposition.h"

bool uciDebug;

static bool windowFailed;  // the iteration being reported failed its window and is repeated
static Move lastLine[PV_PLIES];
static int lastLineLength;

static constexpr int PAWN_UNITS = 750;
static constexpr int MATE_SCORES = 990000;  // beyond this, a score stands for a king capture

void uci_send(const char* format, ...) {
    char text[UCI_LINE_SIZE];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text - 1, format, args);
    va_end(args);
    if (n < 0) return;
    if (n > int(sizeof text) - 2) n = int(sizeof text) - 2;
    text[n++] = '\n';
    std::fwrite(text, 1, std::size_t(n), stdout);
    std::fflush(stdout);
}

void uci_say(const char* text) { uci_send("info string %s", text); }

// The principal variation of the latest iteration, for the side whose choice it was: the
// search's own line when it starts with (from, to), else that move alone, as far as its moves
// stay legal. Returns the number of moves; *mates tells whether the line ends in checkmate.
static int reported_line(int from, int to, Move line[], int capacity, bool* mates) {
    int length = 0;
    if (pvLength[0] > 0 && pvLine[0][0].from == from && pvLine[0][0].to == to) {
        for (; length < pvLength[0] && length < capacity; length++) line[length] = pvLine[0][length];
    } else if (capacity > 0) {
        line[length++] = Move{from, to};
    }
    int mover = choiceSide;
    int played = 0;
    while (played < length && move_is_legal(mover, line[played].from, line[played].to)) {
        make_move(mover, line[played].from, line[played].to);
        played++;
        mover = 1 - mover;
    }
    *mates = played > 0 && in_check(mover) && no_legal_moves(mover);
    for (int i = played - 1; i >= 0; i--) {
        mover = 1 - mover;
        unmake_move(mover);
    }
    return played;
}

int last_reported_line(Move line[], int capacity) {
    int n = 0;
    for (; n < lastLineLength && n < capacity; n++) line[n] = lastLine[n];
    return n;
}

void write_uci_score(int score, int length, bool mates, char* out, int size) {
    int magnitude = std::abs(score);
    if (magnitude < MATE_SCORES) {
        std::snprintf(out, std::size_t(size), "cp %d", score * 100 / PAWN_UNITS);
        return;
    }
    int moves;
    if (mates && (length % 2 == 1) == (score > 0)) {
        // An odd line ends with the opponent mated; an even one with the side itself.
        moves = score > 0 ? (length + 1) / 2 : -(length / 2);
    } else {
        // KING_CAPTURE less the ply (tenths) the king falls at; a mate found by the mated
        // side having no move counts as the nearest.
        int plies = (KING_CAPTURE - magnitude) / ONE_PLY;
        int count = score > 0 ? (plies + 1) / 2 : plies / 2;
        if (count < 1) count = 1;
        moves = score > 0 ? count : -count;
    }
    std::snprintf(out, std::size_t(size), "mate %d", moves);
}

static void nothing() {}

static void print_budget(int clockLeft, int budget) {
    if (uciDebug) uci_send("info string clock %d csec, budget %d csec", clockLeft, budget);
}

static void ignore_ordered_move(int, int, int, bool) {}
static void ignore_empty_move_list(int) {}
static void ignore_root_move(int, int, int, int, int) {}
static void ignore_root_result(int, int, int, int, std::int64_t, int, std::int64_t, std::int64_t) {}

static void note_fail_high(int, int, int score, int windowCentre) {
    windowFailed = true;
    if (uciDebug) uci_send("info string window failed high: %d against %d", score, windowCentre);
}

static void note_fail_low(int, int) {
    windowFailed = true;
    if (uciDebug) uci_send("info string window failed low");
}

// The time is the driver's own reading behind elapsed, so that reporting reads no clock of
// its own; the speed is left out while less than a millisecond has passed.
static void print_iteration(int depth, int score, int, std::int64_t nodes, int from, int to) {
    if (windowFailed) {
        windowFailed = false;
        return;
    }
    Move line[PV_PLIES];
    bool mates;
    int length = reported_line(from, to, line, PV_PLIES, &mates);
    for (int i = 0; i < length; i++) lastLine[i] = line[i];
    lastLineLength = length;
    char scoreText[32];
    write_uci_score(score, length, mates, scoreText, sizeof scoreText);
    char text[UCI_LINE_SIZE];
    std::int64_t milliseconds = elapsedMilliseconds;
    int n = std::snprintf(text, sizeof text, "info depth %d score %s nodes %" PRId64 " time %" PRId64,
                          depth / ONE_PLY + 1, scoreText, nodes, milliseconds);
    if (milliseconds >= 1)
        n += std::snprintf(text + n, sizeof text - std::size_t(n), " nps %" PRId64,
                           nodes * 1000 / milliseconds);
    n += std::snprintf(text + n, sizeof text - std::size_t(n), " hashfull %d", tt_permille_full());
    if (length > 0) n += std::snprintf(text + n, sizeof text - std::size_t(n), " pv");
    for (int i = 0; i < length; i++) {
        char move[6];
        write_move_text(line[i].from, line[i].to, move);
        n += std::snprintf(text + n, sizeof text - std::size_t(n), " %s", move);
    }
    uci_send("%s", text);
}

const SearchReporter uciReports = {
    .resign = nothing,
    .endgame_mode = nothing,
    .budget = print_budget,
    .forced_move = nothing,
    .ordered_move = ignore_ordered_move,
    .empty_move_list = ignore_empty_move_list,
    .root_move = ignore_root_move,
    .root_result = ignore_root_result,
    .fail_high = note_fail_high,
    .fail_low = note_fail_low,
    .iteration = print_iteration,
};
