// tests/unit/decision_test.cpp: the seams between the search and the front end: choose_move
// hands back a decision and leaves the game as it found it, and everything it has to say
// reaches the installed reporter, in order, with the values the engine prints.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "eval/evaluate.h"
#include "eval/piece_square.h"
#include "frontend/search_output.h"
#include "search/alpha_beta.h"
#include "search/driver.h"
#include "search/report.h"
#include "search/settings.h"
#include "search/transposition.h"
#include "tests/support/board_setup.h"
#include "tests/support/snapshot.h"

namespace {

// Every report as one line of text; times are left out, they depend on the machine.
std::vector<std::string> events;

template <typename... Args>
void record(const char* format, Args... args) {
    char text[200];
    std::snprintf(text, sizeof text, format, args...);
    events.push_back(text);
}

void on_resign() { record("resign"); }
void on_endgame_mode() { record("endgame mode"); }
void on_budget(int clockLeft, int budget) { record("budget %d %d", clockLeft, budget); }
void on_forced_move() { record("forced move"); }
void on_ordered_move(int from, int to, int score, bool kept) {
    record("ordered %d %d %d %s", from, to, score, kept ? "kept" : "dropped");
}
void on_empty_move_list(int remaining) { record("empty list %d", remaining); }
void on_root_move(int index, int from, int to, int score, int) {
    record("root move %d %d %d %d", index, from, to, score);
}
void on_root_result(int choice, int chosen, int from, int to, std::int64_t nodes, int,
                    std::int64_t totalNodes, std::int64_t) {
    record("root result %d %d %d %d %" PRId64 " %" PRId64, choice, chosen, from, to, nodes,
           totalNodes);
}
void on_fail_high(int from, int to, int score, int centre) {
    record("fail high %d %d %d %d", from, to, score, centre);
}
void on_fail_low(int from, int to) { record("fail low %d %d", from, to); }
void on_iteration(int depth, int score, int, std::int64_t nodes, int from, int to) {
    record("iteration %d %d %" PRId64 " %d %d", depth, score, nodes, from, to);
}

const SearchReporter recorder = {
    .resign = on_resign,
    .endgame_mode = on_endgame_mode,
    .budget = on_budget,
    .forced_move = on_forced_move,
    .ordered_move = on_ordered_move,
    .empty_move_list = on_empty_move_list,
    .root_move = on_root_move,
    .root_result = on_root_result,
    .fail_high = on_fail_high,
    .fail_low = on_fail_low,
    .iteration = on_iteration,
};

class Decisions : public testing::Test {
protected:
    int savedBudget = timeBudget;
    void SetUp() override {
        std::memset(transpositionTable, 0, sizeof transpositionTable);
        events.clear();
        searchReporter = &recorder;
    }
    void TearDown() override {
        searchReporter = &printedReports;
        tableSet = MIDDLEGAME_TABLES;
        timeBudget = savedBudget;
        verbose = 0;
        endgameMode = 0;
    }
};

}  // namespace

// The search reports at fixed points; these are the reports of three short move choices, and
// the decision each hands back. None of them changes the game: the board, the castling
// fields, the undo stack, gamePly and the position history are as before.
TEST_F(Decisions, ReportsAndDecisionOfAForcedMoveAFailHighAndAMate) {
    struct Case {
        const char* name;
        const char* placement;
        int side;
        bool verbose;
        Decision expected;
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        // White's only legal move is a2-a3: one iteration, then the forced move stops it.
        {"forced move", "8/8/8/1p1p4/pP1P4/7p/P4k1P/7K", 0, false, {15, 23, -200, false},
         {"budget 12000 150", "forced move", "iteration 10 -200 8 15 23"}},
        // Debug mode adds the ordering of the root moves (the two king moves are dropped) and
        // the root search's result.
        {"forced move, verbose", "8/8/8/1p1p4/pP1P4/7p/P4k1P/7K", 0, true, {15, 23, -200, false},
         {"budget 12000 150", "ordered 15 23 -550 kept", "ordered 0 1 -1000000 dropped",
          "ordered 0 9 -1000000 dropped", "forced move", "root result 1 -1 15 23 8 8",
          "iteration 10 -200 8 15 23"}},
        // Qg7 mates: the first window fails high with no move settled yet, and the open
        // window at the same depth finds the mate; a mate score ends the deepening.
        {"fail high and mate", "7k/8/5K2/8/8/8/8/6Q1", 0, false, {1, 49, 1000000, true},
         {"budget 12000 150", "fail high 1 49 1000000 9450", "iteration 0 1000000 78 0 0",
          "iteration 10 1000000 182 1 49"}},
        // Fool's mate: white is mated. Ordering drops every move, the window fails low, and
        // the open window confirms the loss; the decision carries the first move tried.
        {"mated", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR", 0, false,
         {3, 10, -1000000, true},
         {"budget 12000 150", "empty list 0", "fail low 3 10", "iteration 0 0 0 0 0",
          "empty list 0", "iteration 10 -1000000 0 3 10"}},
    };
    for (const auto& c : cases) {
        place_pieces(c.placement);
        searchReporter = &recorder;
        gamePly = 1;
        timeBudget = 0;
        verbose = c.verbose ? -1 : 0;
        moveChoiceCount = 0;
        totalNodes[0] = totalNodes[1] = 0;
        events.clear();
        Snapshot before = Snapshot::take();
        Decision d = choose_move(c.side, 12000);
        EXPECT_EQ(Snapshot::take().diff(before), "") << c.name;
        EXPECT_EQ(d.from, c.expected.from) << c.name;
        EXPECT_EQ(d.to, c.expected.to) << c.name;
        EXPECT_EQ(d.score, c.expected.score) << c.name;
        EXPECT_EQ(d.decided, c.expected.decided) << c.name;
        EXPECT_EQ(events, c.reports) << c.name;
    }
}

// The front end's printers turn each report into the engine's own line.
TEST(PrintedReports, EachReportAsTheEnginePrintsIt) {
    struct Case { const char* name; void (*report)(); const char* text; };
    const Case cases[] = {
        {"resign", [] { printedReports.resign(); }, "resign\n"},
        {"endgame mode", [] { printedReports.endgame_mode(); },
         "z ENDGAME MODE &&& & &&& & &&& & &&& & &&& & &&& & &&& & &&& & &&&"},
        {"budget", [] { printedReports.budget(5000, 250); },
         "z I've got 5000 so I'll stop after 250 csec\n"},
        {"forced move", [] { printedReports.forced_move(); }, "z Like I have a choice?\n"},
        {"ordered, kept", [] { printedReports.ordered_move(15, 23, -550, true); },
         "OK 15 , 23 = -550; "},
        {"ordered, dropped", [] { printedReports.ordered_move(0, 1, -1000000, false); },
         "$  0 , 1 = -1000000; "},
        {"empty list", [] { printedReports.empty_move_list(0); },
         "error: I've encountered a dodgy (0) number of posible moves FIX_ME"},
        {"root move", [] { printedReports.root_move(3, 51, 35, 120, 4); },
         "z move: 3, from 51 to 35, scores 120 in 4 csec\n"},
        {"root castling", [] { printedReports.root_move(0, CASTLING, BLACK_SHORT_CASTLE, -35, 0); },
         "z move: 0, CASTLING: 60000 scores -35 in 0 csec\n"},
        {"root result", [] { printedReports.root_result(7, 3, 51, 35, 5000, 49, 6000, 99); },
         "z move 7: move chosen = 3, from = 51, to = 35\n"
         "z positions 5000 / 49 csec = 10000 position/sec\n"
         "z total positions 6000 / 99 csec = 6000 position/sec\n"},
        {"fail high", [] { printedReports.fail_high(1, 49, 1000000, 9450); },
         "z ** fail HIGH ******1,49, eval=1000000, oe=9450\n"},
        {"fail low", [] { printedReports.fail_low(3, 10); },
         "z ************ fail low *********************3,10\n"},
        // Depth in tenths of a ply becomes plies from 1, the score is divided by ten.
        {"iteration", [] { printedReports.iteration(20, -205, 31, 123456789012LL, 15, 23); },
         "3 -20 31 123456789012 from 15 to 23\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        c.report();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text) << c.name;
    }
}
