// tests/unit/driver_test.cpp: the move-selection driver: the time budget and its carry-over,
// the opening cap, the endgame switch, the resignation line, and the hand-over to the result
// announcement when the engine has no move. Positions with a single legal move keep the
// move choices short: the search stops deepening after them.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/piece_square.h"
#include "frontend/display.h"
#include "board/make_move.h"
#include "frontend/face.h"
#include "frontend/notation.h"
#include "frontend/session.h"
#include "movegen/check.h"
#include "search/alpha_beta.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/settings.h"
#include "search/transposition.h"
#include "tests/support/board_setup.h"

namespace {

// White's only legal move is a2-a3: the king on h1 has only attacked squares.
const char* const FORCED_MIDDLEGAME = "8/8/8/1p1p4/pP1P4/7p/P4k1P/7K";  // five pieces each
const char* const FORCED_ENDGAME = "8/8/8/8/p7/7p/P4k1P/7K";            // three pieces each
const char* const FORCED_LOST = "2qq4/8/8/8/p7/7p/P4k1P/7K";            // two queens down

class Driver : public testing::Test {
protected:
    int savedTimeLeft = timeLeft, savedBudget = timeBudget, savedVerbose = verbose;
    void SetUp() override {
        std::memset(transpositionTable, 0, sizeof transpositionTable);
        verbose = 0;
    }
    void TearDown() override {
        tableSet = MIDDLEGAME_TABLES;
        timeLeft = savedTimeLeft;
        timeBudget = savedBudget;
        verbose = savedVerbose;
        endgameMode = 0;
        gamePly = 1;
    }
    std::string choose(int side) {
        testing::internal::CaptureStdout();
        play_engine_move(side);
        return testing::internal::GetCapturedStdout();
    }
    std::string diagram() {
        testing::internal::CaptureStdout();
        print_board(board.currBoard);
        return testing::internal::GetCapturedStdout();
    }
};

}  // namespace

TEST_F(Driver, BudgetSteps) {
    struct Case { int timeLeft, previous, middlegame, endgame; };
    const Case cases[] = {
        {0, 999, 30, 50},        {1499, 0, 30, 50},
        {1500, 0, 70, 100},      {2499, 999, 70, 100},
        {2500, 0, 150, 200},     {4899, 999, 150, 200},
        {4900, 0, 0, 0},         {5999, 300, 300, 300},   // 4900 to 5999: kept up to 300
        {5999, 301, 250, 300},   {4900, 520, 250, 300},
        {6000, 0, 250, 300},     {6000, 299, 250, 300},   // exactly 6000: as above 6000
        {6000, 300, 300, 300},   {6000, 520, 520, 520},
        {5999, 0, 0, 0},         {6001, 0, 250, 300},
        {6001, 300, 300, 300},   {12000, 450, 450, 450},  // 6001 to 12000: kept from 300 up
        {6001, 299, 250, 300},   {12000, 0, 250, 300},
        {12001, 0, 350, 400},    {13000, 999, 350, 400},
        {13001, 0, 350, 500},    {16000, 999, 350, 500},
        {16001, 0, 450, 500},    {18000, 999, 450, 500},
        {18001, 0, 450, 520},    {1000000, 999, 450, 520},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(middlegame_budget(c.timeLeft, c.previous), c.middlegame)
            << "middlegame, time " << c.timeLeft << ", previous " << c.previous;
        EXPECT_EQ(endgame_budget(c.timeLeft, c.previous), c.endgame)
            << "endgame, time " << c.timeLeft << ", previous " << c.previous;
    }
    // The previous move choice decides in the carry-over ranges.
    EXPECT_EQ(middlegame_budget(11000, middlegame_budget(13000, 0)), 350);
    EXPECT_EQ(middlegame_budget(11000, middlegame_budget(7000, 0)), 250);
}

// The hard limit in milliseconds: a quarter of the clock, and at most three budgets when the
// budget is above 0.
TEST_F(Driver, MoveTimeLimit) {
    struct Case { const char* name; int timeLeft, budget, limit; };
    const Case cases[] = {
        {"3 cs left still leave some time", 3, 50, 7},
        {"1 cs", 1, 30, 2},
        {"no clock at all", 0, 30, 0},
        {"a clock below zero", -8, 30, -20},
        {"budget 0: only the quarter", 5999, 0, 14997},
        {"three budgets below the quarter", 1000, 30, 900},
        {"three budgets below the quarter at the default clock", 12000, 150, 4500},
        {"quarter below three budgets", 400, 150, 1000},
        {"quarter and three budgets equal", 1200, 100, 3000},
        {"a huge clock stays a limit", 2147483647, 0, NO_TIME_LIMIT - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(move_time_limit(c.timeLeft, c.budget), c.limit) << c.name;
}

// A book move sets the budget for the clock as it stands, without the opening cap, so the
// search that follows it in the carry-over range 4900 to 5999 has something to carry over.
TEST_F(Driver, BookMoveLeavesABudget) {
    struct Case { const char* name; std::vector<int> bookClocks; int searchClock, budget; };
    const Case cases[] = {
        {"book moves from 6000, search at 5999", {6000, 5999, 5999}, 5999, 250},
        {"book moves from 6000, search at 5500", {6000, 5999, 5800}, 5500, 250},
        {"a book move below 4900 sets that range's budget", {6000, 4000}, 5500, 150},
        {"no book move: the budget stays 0", {}, 5999, 0},
    };
    for (const auto& c : cases) {
        timeBudget = 0;
        gamePly = 1;
        testing::internal::CaptureStdout();
        for (int clock : c.bookClocks) budget_for_book_move(clock);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name << ": silently";
        place_pieces(FORCED_MIDDLEGAME);
        gamePly = 9;
        timeLeft = c.searchClock;
        std::string line = "z I've got " + std::to_string(c.searchClock) + " so I'll stop after " +
                           std::to_string(c.budget) + " csec\n";
        std::string out = choose(0);
        EXPECT_EQ(out.substr(0, line.size()), line) << c.name << "\n" << out;
    }
    // The opening cap belongs to the searches: the first move of a game at 6000 leaves 250.
    timeBudget = 0;
    gamePly = 1;
    budget_for_book_move(6000);
    EXPECT_EQ(timeBudget, 250);
}

// The budget line, and the budget kept for the next move choice, with the opening cap.
TEST_F(Driver, MoveChoiceBudgetLine) {
    struct Case {
        const char* name; const char* placement; int gamePly, timeLeft, previous, budget;
    };
    const Case cases[] = {
        {"first move choice of a run", FORCED_MIDDLEGAME, 1, 12000, 0, 150},
        {"opening cap up to ply 4", FORCED_MIDDLEGAME, 4, 20000, 0, 150},
        {"no cap from ply 5", FORCED_MIDDLEGAME, 5, 20000, 0, 450},
        {"a budget of 200 or less is not capped", FORCED_MIDDLEGAME, 2, 2000, 0, 70},
        {"endgame budget of 200 is not capped", FORCED_ENDGAME, 3, 4000, 0, 200},
        {"endgame budget above 200 is capped", FORCED_ENDGAME, 3, 13001, 0, 150},
        {"endgame budget past the opening", FORCED_ENDGAME, 9, 13001, 0, 500},
        {"carried over from 350", FORCED_MIDDLEGAME, 9, 11000, 350, 350},
        {"carried over from 0", FORCED_MIDDLEGAME, 9, 5000, 0, 0},
        {"first move at exactly 6000 is capped", FORCED_MIDDLEGAME, 1, 6000, 0, 150},
        {"exactly 6000 past the opening", FORCED_MIDDLEGAME, 9, 6000, 0, 250},
        {"endgame at exactly 6000", FORCED_ENDGAME, 9, 6000, 0, 300},
        {"exactly 6000 keeps 350", FORCED_MIDDLEGAME, 9, 6000, 350, 350},
    };
    for (const auto& c : cases) {
        place_pieces(c.placement);
        gamePly = c.gamePly;
        timeLeft = c.timeLeft;
        timeBudget = c.previous;
        std::string out = choose(0);
        std::string line = "z I've got " + std::to_string(c.timeLeft) + " so I'll stop after " +
                           std::to_string(c.budget) + " csec\n";
        EXPECT_EQ(out.substr(0, line.size()), line) << c.name << "\n" << out;
        EXPECT_EQ(timeBudget, c.budget) << c.name;
    }
}

// One move choice over a forced move: the budget line, the search's remark, one thinking line
// (the forced move stops the deepening), and the move, made on the board.
TEST_F(Driver, ForcedMoveChoiceOutput) {
    // The thinking line's score is the window's centre, the static score (-600, -600 and
    // -18600 for white here) raised by the move choice's opening bias, in tenths.
    struct Case {
        const char* name;
        const char* placement;
        bool endgame;
        bool resigns;
        int printedScore;
    };
    const Case cases[] = {
        {"middlegame", FORCED_MIDDLEGAME, false, false, -20},
        {"endgame", FORCED_ENDGAME, true, false, -10},
        {"two queens down", FORCED_LOST, true, true, -1810},
    };
    for (const auto& c : cases) {
        place_pieces(c.placement);
        gamePly = 9;
        timeLeft = 12000;
        timeBudget = 0;
        nodeCount = 12345;
        int choices = moveChoiceCount;
        std::string out = choose(0);
        std::smatch m;
        std::regex layout(
            "(resign\n)?z I've got 12000 so I'll stop after [0-9]+ csec\n"
            "z Like I have a choice\\?\n"
            "2 (-?[0-9]+) [0-9]+ ([0-9]+) from 15 to 23\n"
            "move a2a3 \n");
        ASSERT_TRUE(std::regex_match(out, m, layout)) << c.name << "\n" << out;
        EXPECT_EQ(m[1].matched, c.resigns) << c.name;
        EXPECT_EQ(std::stoi(m[2]), c.printedScore) << c.name;
        EXPECT_EQ(std::stoll(m[3]), nodeCount) << c.name;
        EXPECT_EQ(board.currBoard[sq("a3")], 1) << c.name;
        EXPECT_EQ(board.currBoard[sq("a2")], 0) << c.name;
        EXPECT_EQ(endgameMode, c.endgame ? -1 : 0) << c.name;
        EXPECT_EQ(moveChoiceCount, choices + 1) << c.name;
        EXPECT_LT(nodeCount, 12345) << c.name << ": counted from 0 for this move choice";
    }
}

// Once switched to, the endgame tables stay in force after the game leaves the endgame test
// again.
TEST_F(Driver, EndgameTablesOutliveEndgameMode) {
    place_pieces(FORCED_MIDDLEGAME);
    gamePly = 9;
    choose(0);
    EXPECT_EQ(endgameMode, 0);
    EXPECT_EQ(tableSet, MIDDLEGAME_TABLES);

    place_pieces(FORCED_ENDGAME);
    gamePly = 9;
    choose(0);
    EXPECT_EQ(endgameMode, -1);
    EXPECT_EQ(tableSet, ENDGAME_TABLES);

    place_pieces(FORCED_MIDDLEGAME);
    gamePly = 9;
    choose(0);
    EXPECT_EQ(endgameMode, 0);
    EXPECT_EQ(tableSet, ENDGAME_TABLES);
}

// A stalemated engine plays nothing: the board and the drawn result are announced instead.
TEST_F(Driver, StalemateIsAnnounced) {
    struct Case { bool verbose; const char* beforeBoard; const char* beforeResult; };
    const Case cases[] = {{false, "", ""}, {true, "looking for result\n", "stale 1\n"}};
    for (const auto& c : cases) {
        place_pieces("k7/2K5/1Q6/8/8/8/8/8");
        gamePly = 9;
        timeLeft = 1000;
        std::string board = diagram();
        std::string placement = placement_of_board();
        verbose = c.verbose ? -1 : 0;
        std::string out = choose(1);
        verbose = 0;
        std::string tail = std::string(c.beforeBoard) + board + c.beforeResult +
                           "z arg r = 2 , player = 1\n1/2-1/2 {Draw - StaleMate}\n";
        ASSERT_GE(out.size(), tail.size()) << out;
        EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << "verbose " << c.verbose;
        // In debug mode the endgame note runs straight into the budget line.
        std::string head = std::string(c.verbose ? "z ENDGAME MODE &&& & &&& & &&& & &&& & &&& & "
                                                   "&&& & &&& & &&& & &&&" : "") +
                           "z I've got 1000 so I'll stop after 50 csec\n";
        EXPECT_EQ(out.substr(0, head.size()), head) << "verbose " << c.verbose;
        EXPECT_FALSE(std::regex_search(out, std::regex("(^|\n)move "))) << out;
        EXPECT_EQ(placement_of_board(), placement);
    }
}

// When the first iteration fails its window no move has been recorded yet: its thinking line
// shows 0 and 0, whatever the previous search left behind.
TEST_F(Driver, FirstIterationOutsideItsWindowShowsNoMove) {
    struct Case { const char* name; const char* placement; int side; const char* note; int score; };
    const Case cases[] = {
        // Qg7 mates; in endgame mode the first iteration already sees it.
        {"fail high", "7k/8/5K2/8/8/8/8/6Q1", 0, "z \\*\\* fail HIGH \\*+-?[0-9]+,-?[0-9]+, eval=1000000, oe=-?[0-9]+\n", 100000},
        // Fool's mate: the engine is mated.
        {"fail low", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR", 0,
         "z \\*+ fail low \\*+-?[0-9]+,-?[0-9]+\n", 0},
    };
    for (const auto& c : cases) {
        place_pieces(c.placement);
        gamePly = 9;
        timeLeft = 5000;
        timeBudget = 0;
        bestFrom = 12;
        bestTo = 34;
        std::string out = choose(c.side);
        std::regex firstLine(std::string(c.note) + "1 " + std::to_string(c.score) +
                             " [0-9]+ [0-9]+ from 0 to 0\n");
        EXPECT_TRUE(std::regex_search(out, firstLine)) << c.name << "\n" << out;
    }
}


// With no clock left the limit is 0: the first search call gives up, no thinking line is
// printed, the score goes back to the static one, nothing is stored, and the first generated
// move that does not leave the own king attacked is played.
TEST_F(Driver, NoTimeAtAllPlaysTheFirstLegalMove) {
    // White is in check from the rook on e8: the pawn moves and Ke2 are illegal.
    place_pieces("4r2k/8/8/8/8/8/P7/4K3");
    gamePly = 9;
    timeLeft = 0;
    std::string out = choose(0);
    EXPECT_EQ(out, "z I've got 0 so I'll stop after 50 csec\nmove e1f1 \n");
    // The static score, -4175 for white, with the endgame bias (three pieces or fewer).
    EXPECT_EQ(searchScore, -3675);
    EXPECT_EQ(placement_of_board(), "4r2k/8/8/8/8/8/P7/5K2");
    for (int slot = 0; slot < 32768; slot++)
        ASSERT_EQ(transpositionTable[slot].keyLow | transpositionTable[slot].keyHigh, 0u) << slot;
    EXPECT_EQ(moveTimeLimit, NO_TIME_LIMIT) << "the limit belongs to one move choice";
    EXPECT_FALSE(searchAbandoned);
}

// A search given up in the middle takes every move back: the board afterwards is the board
// before plus the one move played, and that move is legal and is the last settled iteration's.
TEST_F(Driver, SearchGivenUpMidwayLeavesOnlyThePlayedMove) {
    for (int timeLeftCase : {0, 20, 40, 80}) {
        reset_engine_state();
        play_moves({"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "d2d3", "f8c5"});
        std::string before = placement_of_board();
        int plyBefore = gamePly;
        timeLeft = timeLeftCase;
        timeBudget = 0;
        std::string out = choose(0);
        std::vector<std::string> lines;
        for (std::size_t at = 0, next; at < out.size(); at = next + 1) {
            next = out.find('\n', at);
            ASSERT_NE(next, std::string::npos) << "unterminated output: " << out;
            lines.push_back(out.substr(at, next - at));
        }
        ASSERT_GE(lines.size(), 2u) << out;
        std::regex thinking("[0-9]+ -?[0-9]+ [0-9]+ [0-9]+ from (-?[0-9]+) to (-?[0-9]+)");
        std::regex failNote("z \\*.*fail.*");
        std::regex moveLine("move ([a-h][1-8])([a-h][1-8]) ");
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines.back(), m, moveLine)) << out;
        int from = sq(m[1].str().c_str()), to = sq(m[2].str().c_str());
        std::string settled;
        for (std::size_t i = 1; i + 1 < lines.size(); i++) {
            std::smatch t;
            bool isThinking = std::regex_match(lines[i], t, thinking);
            EXPECT_TRUE(isThinking || std::regex_match(lines[i], failNote)) << lines[i];
            if (isThinking && t[1] != "0") settled = t[1].str() + " " + t[2].str();
        }
        if (!settled.empty()) {
            EXPECT_EQ(settled, std::to_string(from) + " " + std::to_string(to)) << out;
        }
        EXPECT_EQ(gamePly, plyBefore + 1);
        EXPECT_FALSE(in_check(0)) << "the move played must not leave the king attacked";
        unmake_move(0);
        EXPECT_EQ(placement_of_board(), before) << "time " << timeLeftCase;
        EXPECT_EQ(gamePly, plyBefore);
    }
}
