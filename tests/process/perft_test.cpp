// tests/process/perft_test.cpp: zemur-perft's moves after the depth, from the start position
// and from a FEN alike: each one legal where it is played, or the run ends with the move named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/engine_process.h"

namespace {

EngineRun run_perft(const std::vector<std::string>& args) {
    EngineSetup setup;
    setup.binary = ZEMUR_PERFT_BINARY;
    return run_engine(args, "", setup);
}

// The output without its last line, the time and speed, which change from run to run.
std::string counts_of(const std::string& out) {
    std::vector<std::string> lines = lines_of(out);
    EXPECT_FALSE(lines.empty());
    if (!lines.empty()) {
        EXPECT_EQ(lines.back().rfind("time ", 0), 0u) << lines.back();
        lines.pop_back();
    }
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

}  // namespace

TEST(PerftTool, MovesThatAreNotLegalThereAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* refused;
    };
    const Case cases[] = {
        {"a pawn three squares", {"1", "e2e5"}, "e2e5"},
        {"the same from the start FEN", {"--fen", START, "1", "e2e5"}, "e2e5"},
        {"black's move with white to move", {"1", "e7e5"}, "e7e5"},
        {"a move that leaves the king in check", {"1", "e2e4", "f7f6", "d1h5", "a7a6"}, "a7a6"},
        {"a bishop through a pawn",
         {"2", "b2b4", "a7a5", "b4a5", "b7b6", "a5b6", "c8a6", "b6c7", "a6f1"}, "a6f1"},
        {"text that is no move", {"1", "e2e4", "zz"}, "zz"},
        {"castling through the knight", {"1", "e2e4", "e7e5", "e1g1"}, "e1g1"},
    };
    for (const auto& c : cases) {
        auto run = run_perft(c.args);
        EXPECT_EQ(run.exitStatus, 2) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_EQ(run.err, std::string("zemur-perft: illegal move: ") + c.refused + "\n") << c.what;
    }
}

// An en-passant capture among the moves takes the pawn beside it, as the FEN of the position
// reached says; 874 leaves at depth 2 (Stockfish's perft of that position agrees).
TEST(PerftTool, EnPassantFromTheStartReachesTheSamePositionAsItsFen) {
    auto moves = run_perft({"2", "e2e4", "a7a6", "e4e5", "d7d5", "e5d6"});
    auto fen = run_perft({"--fen", "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3", "2"});
    EXPECT_EQ(moves.exitStatus, 0);
    EXPECT_EQ(moves.err, "");
    EXPECT_EQ(fen.exitStatus, 0);
    std::string counts = counts_of(moves.out);
    EXPECT_EQ(counts, counts_of(fen.out));
    EXPECT_NE(counts.find("\nperft 2: 874\n"), std::string::npos) << counts;
}

// --standard counts by the rules of chess and --chess960 with Chess960 castling: moves in
// UCI notation, the same layout as without a flag.
TEST(PerftTool, CountsByTheRulesOfChess) {
    struct Case {
        std::vector<std::string> args;
        const char* counts;
    };
    const Case cases[] = {
        // After 1. e4 a6 2. e5 d5 the e.p. capture is one of 31 moves.
        {{"--standard", "1", "e2e4", "a7a6", "e4e5", "d7d5"},
         "e1e2: 1\nh2h3: 1\ng2g3: 1\nf2f3: 1\nd2d3: 1\nc2c3: 1\nb2b3: 1\na2a3: 1\ne5e6: 1\nh2h4: 1\n"
         "g2g4: 1\nf2f4: 1\nd2d4: 1\nc2c4: 1\nb2b4: 1\na2a4: 1\ne5d6: 1\ng1e2: 1\ng1h3: 1\ng1f3: 1\n"
         "b1c3: 1\nb1a3: 1\nf1e2: 1\nf1d3: 1\nf1c4: 1\nf1b5: 1\nf1a6: 1\nd1e2: 1\nd1f3: 1\nd1g4: 1\n"
         "d1h5: 1\nperft 1: 31\n"},
        // bxc6 would uncover the king's rank.
        {{"--standard", "--fen", "8/8/8/KPp4r/8/8/8/7k w - c6 0 1", "2"},
         "a5a4: 14\na5b6: 14\na5a6: 14\nb5b6: 14\nperft 2: 56\n"},
        // After white castles with the king on its castled square, black may too; Kf8 and Kf7
        // walk into the rook.
        {{"--chess960", "--fen", "6kr/8/8/8/8/8/8/6KR w Hh - 0 1", "1", "g1h1"},
         "g8h7: 1\ng8g7: 1\nh8h1: 1\nh8h2: 1\nh8h3: 1\nh8h4: 1\nh8h5: 1\nh8h6: 1\nh8h7: 1\ng8h8: 1\n"
         "perft 1: 10\n"},
    };
    for (const auto& c : cases) {
        auto run = run_perft(c.args);
        EXPECT_EQ(run.exitStatus, 0) << c.args[1];
        EXPECT_EQ(run.err, "") << c.args[1];
        EXPECT_EQ(counts_of(run.out), c.counts);
    }
    auto refused = run_perft({"--standard", "--fen", "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1", "1"});
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_EQ(refused.err, "zemur-perft: bad FEN: a castling right without its king and rook on their start squares\n");
    auto castling = run_perft({"--standard", "1", "e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1h1"});
    EXPECT_EQ(castling.err, "zemur-perft: illegal move: e1h1\n") << "the king takes its rook only in Chess960";
}
