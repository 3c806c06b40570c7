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
