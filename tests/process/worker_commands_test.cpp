// tests/process/worker_commands_test.cpp: "bench" and "genfens" given as program arguments, as
// a testing framework's worker runs them.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "board/fen.h"
#include "movegen/check.h"
#include "tests/support/board_setup.h"
#include "tests/support/engine_process.h"

#ifndef ZEMUR_BENCH_BINARY
#error "ZEMUR_BENCH_BINARY must name the zemur-bench binary"
#endif

namespace {

const std::string GENFENS_PREFIX = "info string genfens ";


// The FENs of a genfens run, checked line by line: the prefix, a FEN the engine reads back.
std::vector<std::string> fens_of(const EngineRun& run) {
    reset_engine_state();  // the reader's check rule asks movegen's tables
    std::vector<std::string> fens;
    for (const std::string& line : lines_of(run.out)) {
        EXPECT_EQ(line.rfind(GENFENS_PREFIX, 0), 0u) << line;
        std::string fen = line.substr(GENFENS_PREFIX.size());
        FenPosition position;
        EXPECT_EQ(read_fen(fen.c_str(), &position), nullptr) << fen;
        fens.push_back(fen);
    }
    return fens;
}

// The first four fields, which tell positions apart.
std::string position_of(const std::string& fen) {
    std::size_t end = 0;
    for (int field = 0; field < 4; field++) end = fen.find(' ', field == 0 ? 0 : end + 1);
    return fen.substr(0, end);
}

}  // namespace

// The worker reads the last lines naming nodes and nps: the signature of the UCI mode's own
// search alone, then the speed, after its report of the bench's lines; zemur-bench keeps the
// other modes' search and its signature.
TEST(WorkerCommands, BenchEndsWithTheSignatureAndTheSpeed) {
    auto run = run_engine({"bench"}, "");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    auto lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex("28064067 nodes [0-9]+ nps"))) << lines.back();
    EXPECT_TRUE(std::regex_match(lines[lines.size() - 2], std::regex("bench: 28064067 nodes [0-9]+ ms [0-9]+ nps")))
        << lines[lines.size() - 2];
    EXPECT_EQ(lines[0].rfind("start ", 0), 0u) << lines[0];

    EngineSetup tool;
    tool.binary = ZEMUR_BENCH_BINARY;
    auto alone = run_engine({}, "", tool);
    EXPECT_EQ(alone.exitStatus, 0);
    EXPECT_NE(alone.out.find("\nbench: 12743463 nodes "), std::string::npos) << alone.out;
}

TEST(WorkerCommands, GenfensDrawsDifferentLegalPositionsBySeed) {
    auto first = run_engine({"genfens 100 seed 1 book None", "quit"}, "");
    EXPECT_EQ(first.exitStatus, 0);
    EXPECT_EQ(first.err, "");
    auto fens = fens_of(first);
    ASSERT_EQ(fens.size(), 100u);
    std::set<std::string> positions;
    for (const std::string& fen : fens) positions.insert(position_of(fen));
    EXPECT_EQ(positions.size(), 100u);
    EXPECT_EQ(positions.count(position_of(START_FEN)), 0u);

    auto again = run_engine({"genfens 100 seed 1 book None", "quit"}, "");
    EXPECT_EQ(again.out, first.out);
    auto other = run_engine({"genfens 100 seed 2 book None", "quit"}, "");
    EXPECT_EQ(other.exitStatus, 0);
    EXPECT_NE(other.out, first.out);
}

// From a book of queenless positions (one with operations after its fields, one with clock
// fields, and a line the reader refuses), every position drawn comes from them: no queen
// appears in a few moves, and no line of the start position is played.
TEST(WorkerCommands, GenfensFromABookKeepsToItsPositions) {
    EngineSetup setup;
    setup.files["book.epd"] =
        "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - bm e4; id \"no queens\";\n"
        "not a position\n"
        "rnb1kbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNB1KBNR w KQkq - 0 2\n";
    auto run = run_engine({"genfens 20 seed 7 book book.epd", "quit"}, "", setup);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    auto fens = fens_of(run);
    EXPECT_EQ(fens.size(), 20u);
    for (const std::string& fen : fens) {
        std::string placement = fen.substr(0, fen.find(' '));
        EXPECT_EQ(placement.find_first_of("Qq"), std::string::npos) << fen;
    }
}

// Only positions a short search finds near balance are kept: from a book where one side has
// every piece and the other a bare king, nothing is.
TEST(WorkerCommands, GenfensKeepsNoLopsidedPosition) {
    EngineSetup setup;
    setup.files["book.epd"] = "4k3/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ -\n";
    auto run = run_engine({"genfens 1 seed 1 book book.epd"}, "", setup);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "genfens: found only 0 different positions in 200 draws\n");
}

TEST(WorkerCommands, GenfensRefusals) {
    struct Case {
        const char* request;
        int status;
        const char* err;
    };
    const std::string usage = "genfens: expected \"genfens N seed S book None|FILE\"\n";
    const std::string count = "genfens: N must be a number from 1 to 100000\n";
    const std::string seed = "genfens: S must be a number from 0 to 18446744073709551615\n";
    const Case cases[] = {
        {"genfens", 2, usage.c_str()},
        {"genfens 10 seed 1", 2, usage.c_str()},
        {"genfens 10 seed 1 file None", 2, usage.c_str()},
        {"genfens 10 see 1 book None", 2, usage.c_str()},
        {"genfens 10 seed 1 book None extra", 2,
         "genfens: unexpected words after the book\n"},
        {"genfens 0 seed 1 book None", 2, count.c_str()},
        {"genfens 100001 seed 1 book None", 2, count.c_str()},
        {"genfens ten seed 1 book None", 2, count.c_str()},
        {"genfens 10 seed -1 book None", 2, seed.c_str()},
        {"genfens 10 seed 1x book None", 2, seed.c_str()},
        {"genfens 10 seed 18446744073709551616 book None", 2, seed.c_str()},
        {"genfens 10 seed 1 book missing.epd", 1, "genfens: cannot read missing.epd\n"},
        {"genfens 10 seed 1 book empty.epd", 1, "genfens: empty.epd holds no position\n"},
    };
    EngineSetup setup;
    setup.files["empty.epd"] = "not a position\n";
    for (const Case& c : cases) {
        auto run = run_engine({c.request, "quit"}, "", setup);
        EXPECT_EQ(run.exitStatus, c.status) << c.request;
        EXPECT_EQ(run.out, "") << c.request;
        EXPECT_EQ(run.err, c.err) << c.request;
    }
}

// Words that only start like the commands are not them: the engine starts as usual.
TEST(WorkerCommands, OtherFirstArgumentsStartTheEngine) {
    for (const char* arg : {"benchmark", "genfensx"}) {
        auto run = run_engine({arg, "-xbook"}, "quit\n");
        EXPECT_EQ(run.exitStatus, 0) << arg;
        EXPECT_EQ(run.out, INITIAL_BOARD) << arg;
    }
}
