// tests/unit/alpha_beta_test.cpp: the recursive search: repetitions, the capture extension,
// the no-move test and the forced move, mate and king-capture scores, root noise, and the
// root reports.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <set>
#include <string>

#include "board/make_move.h"
#include "board/position.h"
#include "board/random.h"
#include "eval/evaluate.h"
#include "frontend/face.h"
#include "movegen/movelist.h"
#include "search/alpha_beta.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/settings.h"
#include "search/transposition.h"
#include "tests/support/board_setup.h"
#include "tests/support/snapshot.h"

namespace {

constexpr int INF = 2000000;

class AlphaBeta : public testing::Test {
protected:
    int savedVerbose = verbose, savedRandom = randomMode;
    void SetUp() override {
        reset_engine_state();
        std::memset(transpositionTable, 0, sizeof transpositionTable);
        nodeCount = 0;
        verbose = 0;
        randomMode = 0;
        start_clock();
    }
    void TearDown() override {
        verbose = savedVerbose;
        randomMode = savedRandom;
        gamePly = 1;
    }
    // A root search at nominal depth d, as the driver runs one iteration.
    int root_search(int side, int depth, int alpha = -INF, int beta = INF) {
        searchDepth = depth;
        return alpha_beta(side, 0, alpha, beta, depth);
    }
};

}  // namespace

// White has a lone king against king and queen. Stepping back to b1 recreates the position
// that White's Kb1 made earlier in the game, which is scored as a draw.
TEST_F(AlphaBeta, RepetitionOfTheGameLineScoresZero) {
    struct Case { const char* name; bool withHistory; };
    for (const Case c : {Case{"after Kb1 Kg8 Ka1 Kh8", true}, Case{"position set up directly", false}}) {
        place_pieces("7k/8/8/7q/8/8/8/K7");
        if (c.withHistory) play_moves({"a1b1", "h8g8", "b1a1", "g8h8"});
        int score = root_search(0, 10);
        if (c.withHistory) {
            EXPECT_EQ(score, 0) << c.name;
            EXPECT_EQ(bestFrom, sq("a1")) << c.name;
            EXPECT_EQ(bestTo, sq("b1")) << c.name;
        } else {
            EXPECT_LT(score, -8000) << c.name;
        }
    }
}

// At a horizon node a quiet move is scored by the static evaluation alone, but a capture is
// searched on: the queen's capture of a defended pawn meets the recapture, while an
// undefended pawn is simply won (White has nothing but king moves, which score nothing).
TEST_F(AlphaBeta, CaptureAtTheHorizonSeesTheRecapture) {
    struct Case { const char* name; const char* placement; bool captureWins; };
    const Case cases[] = {
        {"pawn d4 defended by c3", "4k3/8/8/3q4/3P4/2P5/8/4K3", false},
        {"pawn d4 undefended", "4k3/8/8/3q4/3P4/8/8/4K3", true},
    };
    for (const auto& c : cases) {
        place_pieces(c.placement);
        MoveList moves = get_moves(1);
        int bestQuiet = -INF, captureAsLeaf = -INF;
        for (int i = 0; i < moves.count; i++) {
            const Move& m = moves.moves[i];
            int target = target_square(m.from, m.to);
            bool capture = target >= 0 && board.currBoard[target] != 0;
            make_move(1, m.from, m.to);
            int after = evaluate_for(1);
            unmake_move(1);
            if (capture) captureAsLeaf = after;
            else if (after > bestQuiet) bestQuiet = after;
        }
        ASSERT_GT(captureAsLeaf, bestQuiet) << c.name << ": the grab must look best statically";
        searchDepth = 10;
        EXPECT_EQ(alpha_beta(1, 10, -INF, INF, 10), c.captureWins ? captureAsLeaf : bestQuiet)
            << c.name;
    }
}

TEST_F(AlphaBeta, RootWithASingleLegalMove) {
    // Kh1 has only attacked squares; a2-a3 is the one move.
    place_pieces("8/8/8/8/p7/7p/P4k1P/7K");
    testing::internal::CaptureStdout();
    int score = root_search(0, 10, -3001, 2000);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "z Like I have a choice?\n");
    EXPECT_EQ(score, -500);  // (-3001 + 2000) / 2, truncated toward zero
    EXPECT_EQ(bestFrom, sq("a2"));
    EXPECT_EQ(bestTo, sq("a3"));
    EXPECT_TRUE(move_choice_decided());
}

// With no legal move at the root the no-move test decides: checkmate or stalemate.
TEST_F(AlphaBeta, RootWithoutLegalMoves) {
    struct Case { const char* name; const char* placement; int side; int score; bool zeroMove; };
    const Case cases[] = {
        {"fool's mate", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR", 0, -1000000, false},
        {"stalemated king", "k7/2K5/1Q6/8/8/8/8/8", 1, 0, false},
        // Every white piece is boxed in: the generator writes no move at all.
        {"no move generated", "k7/8/8/8/5p1p/4pP1P/4P1BP/5BRK", 0, 0, true},
    };
    for (const auto& c : cases) {
        place_pieces(c.placement);
        testing::internal::CaptureStdout();
        int score = root_search(c.side, 20, -5000, 5000);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(score, c.score) << c.name;
        EXPECT_EQ(out, "error: I've encountered a dodgy (0) number of posible moves FIX_ME") << c.name;
        if (c.zeroMove) {
            EXPECT_EQ(bestFrom, 0) << c.name;
            EXPECT_EQ(bestTo, 0) << c.name;
        }
    }
}

TEST_F(AlphaBeta, MateAndKingCaptureScores) {
    // The queen on e4 can take the king on e8, one ply below the root.
    struct Case { const char* name; int depth; };
    for (const Case c : {Case{"ordered node", 20}, Case{"horizon node", 10}}) {
        place_pieces("4k3/8/8/8/4Q3/8/8/4K3");
        searchDepth = c.depth;
        EXPECT_EQ(alpha_beta(0, 10, -INF, INF, c.depth), 999990) << c.name;
    }
    // Scholar's mate: the reply ply finds every black move illegal and the king in check.
    reset_engine_state();
    play_moves({"e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6"});
    testing::internal::CaptureStdout();
    int score = root_search(0, 20);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(score, 1000000);
    EXPECT_EQ(bestFrom, sq("h5"));
    EXPECT_EQ(bestTo, sq("f7"));
}

// Whatever the window, and with the UCI mode's extras (the line kept, the fifty-move rule
// near) or without, a search takes back everything it makes: the board, the castling fields
// (both sides may castle here, and kings and rooks move in the search), the undo records
// below the top, gamePly and the position history are as it found them. The saved king
// counts are scratch that a king capture writes, and are not compared.
TEST_F(AlphaBeta, SearchLeavesThePositionAsFound) {
    play_moves({"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5", "d2d4", "e5d4", "f3d4", "g8f6"});
    const Snapshot found = Snapshot::take();
    for (bool uciExtras : {false, true}) {
        collectPv = uciExtras;
        fiftyMoveBase = uciExtras ? 90 : NO_FIFTY_MOVE_RULE;
        for (int window : {INF, 300, 1}) {
            int centre = evaluate_for(0);
            root_search(0, 30, centre - window, centre + window);
            EXPECT_EQ(Snapshot::take().diff(found, true), "") << "window " << window << " extras " << uciExtras;
            EXPECT_EQ(board.occupied, board.w | board.b) << "window " << window << " extras " << uciExtras;
        }
    }
    collectPv = false;
    fiftyMoveBase = NO_FIFTY_MOVE_RULE;
}

// Root noise enters only while gamePly is at most 4.
TEST_F(AlphaBeta, RandomModeShiftsRootScoresEarlyOnly) {
    randomMode = -1;
    std::set<int> early, later;
    for (int seed = 1; seed <= 8; seed++) {
        seed_random(seed);
        gamePly = 1;
        early.insert(root_search(0, 10));
        seed_random(seed);
        gamePly = 5;
        later.insert(root_search(0, 10));
    }
    randomMode = 0;
    int plain = root_search(0, 10);
    EXPECT_GT(early.size(), 1u);
    EXPECT_EQ(later, std::set<int>{plain});
}

// The per-move and summary lines of a root search; the counts are 64-bit and printed whole.
TEST_F(AlphaBeta, RootReportsPrintFullCounts) {
    verbose = -1;
    moveChoiceCount = 7;
    totalNodes[1] = 1000000000;
    totalCentiseconds[1] = 0;
    nodeCount = 5000000000LL;
    start_clock();
    testing::internal::CaptureStdout();
    report_root_move(-35, 0, 10000, 60000, 0);
    report_root_move(120, 3, 51, 35, 0);
    report_root_move(120, 3, 51, 35, 10);  // below the root: silent
    report_root_result(3, 1, 51, 35);
    std::string out = testing::internal::GetCapturedStdout();
    std::regex expected(
        "z move: 0, CASTLING: 60000 scores -35 in [0-9]+ csec\n"
        "z move: 3, from 51 to 35, scores 120 in [0-9]+ csec\n"
        "z move 7: move chosen = 3, from = 51, to = 35\n"
        "z positions 5000000000 / ([0-9]+) csec = [0-9]+ position/sec\n"
        "z total positions 6000000000 / ([0-9]+) csec = [0-9]+ position/sec\n");
    EXPECT_TRUE(std::regex_match(out, expected)) << out;
    EXPECT_EQ(totalNodes[1], 6000000000LL);
    // Right after the start the elapsed time is 0, so the rate is nodes * 100 / 1.
    if (totalCentiseconds[1] == 0) {
        EXPECT_NE(out.find("= 500000000000 position/sec"), std::string::npos) << out;
    }
    totalNodes[1] = 0;
    verbose = 0;
    testing::internal::CaptureStdout();
    nodeCount = 10;
    report_root_result(0, 1, 1, 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(totalNodes[1], 10);
}
