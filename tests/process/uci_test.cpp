// tests/process/uci_test.cpp: the UCI mode as a GUI drives it: the exchanges of every
// command, the positions it refuses, the searches' limits and the book. "info" lines are
// checked by their layout; which of them appear depends on the machine only where a search is
// ended by time or by "stop", and there they are left out of the comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "frontend/notation.h"
#include "movegen/check.h"
#include "tests/support/board_setup.h"
#include "tests/support/engine_process.h"
#include "tests/support/fake_clock.h"

namespace {

const std::regex INFO(
    R"(info depth \d+ score (cp -?\d+|mate -?\d+) nodes \d+ time \d+( nps \d+)? hashfull \d+( pv( [a-h][1-8][a-h][1-8][rnbq]?)+)?)");

const char* const HANDSHAKE =
    "id name Zemur 1.0.0\n"
    "id author the Zemur developers\n"
    "option name OwnBook type check default true\n"
    "option name BookFile type string default zemurbook.txt\n"
    "option name Hash type spin default 16 min 1 max 4096\n"
    "option name Clear Hash type button\n"
    "option name Threads type spin default 1 min 1 max 1\n"
    "option name Ponder type check default false\n"
    "option name Move Overhead type spin default 10 min 0 max 5000\n"
    "option name Xboard Clock type check default false\n"
    "option name UCI_Chess960 type check default false\n"
    "option name Classic Search type check default false\n"
    "option name MultiPV type spin default 1 min 1 max 256\n"
    "option name UCI_LimitStrength type check default false\n"
    "option name UCI_Elo type spin default 1500 min 800 max 1950\n"
    "option name Skill Level type spin default 20 min 0 max 20\n"
    "uciok\n";

// Whether text is a legal move in the position given by fen.
bool legal_in(const std::string& fen, const std::string& text) {
    reset_engine_state();
    FenPosition position;
    if (read_fen(fen.c_str(), &position) != nullptr) return false;
    apply_fen(position);
    int steps = play_exact_move(text.c_str(), position.side);
    for (int i = 0; i < steps; i++) unmake_move(position.side);
    return steps > 0;
}

// The output with every "info" line checked for its layout: each run of them becomes one
// "info ...", or nothing when dropInfo. A "bestmove" line loses its "ponder" move (the
// Pondering test checks those). With anyMove the move after "bestmove" becomes "?" once it is
// found legal in fen (only the first "bestmove": later ones stay as they are).
std::string normalised(const std::string& out, bool dropInfo, const char* anyMoveFen) {
    std::string result;
    bool inRun = false;
    for (auto line : lines_of(out)) {
        if (line.rfind("bestmove ", 0) == 0 && line.find(" ponder ") != std::string::npos)
            line.erase(line.find(" ponder "));
        if (line.rfind("info depth", 0) == 0) {
            EXPECT_TRUE(std::regex_match(line, INFO)) << line;
            if (!inRun && !dropInfo) result += "info ...\n";
            inRun = true;
            continue;
        }
        inRun = false;
        if (anyMoveFen != nullptr && line.rfind("bestmove ", 0) == 0) {
            const char* fen = anyMoveFen;
            anyMoveFen = nullptr;
            EXPECT_TRUE(legal_in(fen, line.substr(9))) << line << " in " << fen;
            result += "bestmove ?\n";
            continue;
        }
        result += line + "\n";
    }
    return result;
}

struct Exchange {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string expected;
    bool dropInfo = false;           // the search is ended by time or by stop
    const char* anyMoveFen = nullptr;  // any legal move here will do
};

std::string knight_shuffles(int rounds) {
    std::string moves;
    for (int i = 0; i < rounds; i++) moves += " g1f3 g8f6 f3g1 f6g8";
    return moves;
}

// A position line of exactly 100,000 characters: the moves, then spaces.
std::string long_position_line(int rounds) {
    std::string text = "position startpos moves" + knight_shuffles(rounds);
    text.resize(100000, ' ');
    return text + "\n";
}

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(Uci, Exchanges) {
    const std::vector<std::string> uci = {"-uci"};
    const Exchange cases[] = {
        {"handshake", uci, "uci\nisready\nquit\n", std::string(HANDSHAKE) + "readyok\n"},
        {"uci as the first line", {"-xbook"}, "uci\nisready\nquit\n",
         std::string(INITIAL_BOARD) + HANDSHAKE + "readyok\n"},
        {"uci on a later line is unknown", {"-xbook"}, "xboard\nuci\nquit\n",
         std::string(INITIAL_BOARD) + "\nError (unknown command): uci\n"},
        {"unknown commands and words", uci, "foo\njoho isready\nbar baz\ndebug on\nbar\nquit\n",
         "readyok\ninfo string unknown command\n"},
        {"go depth 1", uci, "position startpos\ngo depth 1\n", "info ...\nbestmove g1f3\n"},
        {"go nodes 1000", uci, "position startpos\ngo nodes 1000\n", "info ...\nbestmove g1f3\n"},
        {"go movetime 50", uci, "position startpos moves e2e4\ngo movetime 50\n", "bestmove ?\n",
         true, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
        {"go with a clock", uci, "position startpos moves d2d4\ngo wtime 3000 btime 3000\n",
         "bestmove ?\n", true, "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1"},
        {"mated", uci, "position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1\ngo depth 3\n",
         "bestmove 0000\n"},
        {"stalemated", uci, "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\ngo wtime 1000 btime 1000\n",
         "bestmove 0000\n"},
        {"mated, go infinite waits for stop", uci,
         "position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1\ngo infinite\nisready\nstop\n",
         "readyok\nbestmove 0000\n"},
        {"mate in one", uci, "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\ngo depth 3\n",
         "info ...\nbestmove a1a8\n"},
        {"isready and stop during go infinite", uci,
         "position startpos\ngo infinite\nisready\nstop\nisready\n", "readyok\nreadyok\nbestmove ?\n",
         true, START},
        {"lines during a search wait for its end", uci,
         "position startpos\ngo infinite\nposition fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1\nstop\ngo depth 1\n",
         "bestmove ?\nbestmove 0000\n", true, START},
        {"nothing after quit, also during a search", uci, "position startpos\ngo infinite\nquit\nisready\n",
         "", true, START},
        {"end of input ends go infinite", uci, "position startpos\ngo infinite\n", "bestmove ?\n",
         true, START},
        {"end of input lets a bounded search finish", uci, "position startpos\ngo depth 1",
         "info ...\nbestmove g1f3\n"},
        {"illegal move keeps the position", uci,
         "position startpos moves e2e4 e7e5\nposition startpos moves e2e4 e7e5 e1e2 e8e7 e2e3 e7e6\n"
         "position startpos moves e2e4 e7e5\n"
         "position startpos moves e2e5\ngo depth 1\nposition fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 moves e1e2 e8e7 e2e4\n"
         "go depth 1\n",
         "info string position refused: illegal move e2e5\ninfo ...\nbestmove g1f3\n"
         "info string position refused: illegal move e2e4\ninfo ...\nbestmove g1f3\n"},
        {"malformed moves", uci,
         "position startpos moves e2e4 e9e5\nposition startpos moves e2\nposition startpos moves e2e4q\n"
         "position startpos moves e2e4 e7e5 g1f3 b8c6 xyzzy\nposition startpos moves e2e4e7e5\n"
         "position startpos moves e1g1\nposition startpos moves d2d4 e7e5 d4e5 f7f5 e5f6 g8f6\n",
         "info string position refused: illegal move e9e5\ninfo string position refused: illegal move e2\n"
         "info string position refused: illegal move e2e4q\ninfo string position refused: illegal move xyzzy\n"
         "info string position refused: illegal move e2e4e7e5\ninfo string position refused: illegal move e1g1\n"},
        {"bad FEN keeps the position", uci,
         "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\nposition fen 8/8/8/8/8/8/8/8 w - - 0 1\n"
         "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w Q - 0 1 moves a1a8\nposition\nposition sideways\ngo depth 2\n",
         "info string position refused: bad FEN: white does not have exactly one king\n"
         "info string position refused: bad FEN: a castling right without its king and rook on their "
         "start squares\ninfo string position refused: startpos or fen expected\n"
         "info string position refused: startpos or fen expected\ninfo ...\nbestmove a1a8\n"},
        {"en passant in moves", uci,
         "position startpos moves e2e4 a7a6 e4e5 d7d5 e5d6\ngo depth 1\n", "info ...\nbestmove ?\n",
         false, "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3"},
        {"en passant from the FEN's square", uci,
         "position fen rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3 moves e5d6\n"
         "position fen rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3 moves e5d6\n",
         "info string position refused: illegal move e5d6\n"},
        // The engine itself does not castle long while the b-square is attacked; the other
        // side may, but not out of, through or into check.
        {"castling by the rules of chess", uci,
         "position fen 4k3/8/8/8/8/8/b7/R3K3 w Q - 0 1 moves e1c1\n"
         "position fen 3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1 moves e1c1\n"
         "position fen 4k3/8/8/8/8/8/8/R3K2r w Q - 0 1 moves e1c1\n"
         "position fen 2r1k3/8/8/8/8/8/8/R3K3 w Q - 0 1 moves e1c1\n"
         "position fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1 moves e1c1\n",
         "info string position refused: illegal move e1c1\ninfo string position refused: illegal move e1c1\n"
         "info string position refused: illegal move e1c1\ninfo string position refused: illegal move e1c1\n"},
        {"a 100,000-character position line", uci, long_position_line(1000) + "go depth 1\n",
         "info ...\nbestmove ?\n", false, START},
        {"too many moves for one game", uci,
         "position startpos moves e2e4\n" + long_position_line(5000) + "go depth 1\n",
         "info string position refused: too many moves\ninfo ...\nbestmove ?\n", false,
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
        {"stop and ponderhit with no search", uci, "stop\nponderhit\nisready\n", "readyok\n"},
        // go perft counts by the rules of chess: bxc6 would uncover the king's rank; after
        // 1. e4 a6 2. e5 d5 exd6 is the 17th move.
        {"go perft", uci,
         "position fen 8/8/8/KPp4r/8/8/8/7k w - c6 0 1\ngo perft 2\n"
         "position startpos moves e2e4 a7a6 e4e5 d7d5\ngo perft 1\ngo perft 0\n",
         "a5a4: 14\na5b6: 14\na5a6: 14\nb5b6: 14\n\nNodes searched: 56\n\n"
         "e1e2: 1\nh2h3: 1\ng2g3: 1\nf2f3: 1\nd2d3: 1\nc2c3: 1\nb2b3: 1\na2a3: 1\ne5e6: 1\n"
         "h2h4: 1\ng2g4: 1\nf2f4: 1\nd2d4: 1\nc2c4: 1\nb2b4: 1\na2a4: 1\ne5d6: 1\n"
         "g1e2: 1\ng1h3: 1\ng1f3: 1\nb1c3: 1\nb1a3: 1\nf1e2: 1\nf1d3: 1\nf1c4: 1\nf1b5: 1\n"
         "f1a6: 1\nd1e2: 1\nd1f3: 1\nd1g4: 1\nd1h5: 1\n\nNodes searched: 31\n\n"
         "\nNodes searched: 1\n\n"},
        // Under UCI_Chess960 a castling is the king taking its rook, in moves and in perft,
        // and the castling field names rooks anywhere; without it such a field is refused.
        {"Chess960", uci,
         "position fen 6kr/8/8/8/8/8/8/6KR w Hh - 0 1\n"
         "setoption name UCI_Chess960 value true\n"
         "position fen 6kr/8/8/8/8/8/8/6KR w Hh - 0 1\ngo perft 1\n"
         "position fen 6kr/8/8/8/8/8/8/6KR w Hh - 0 1 moves g1h1 g8h8\n"
         "position fen rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1 moves b1a1 b8a8\ngo perft 1\n",
         "info string position refused: bad FEN: a castling right without its king and rook on "
         "their start squares\n"
         "g1f1: 1\ng1g2: 1\ng1f2: 1\nh1h2: 1\nh1h3: 1\nh1h4: 1\nh1h5: 1\nh1h6: 1\nh1h7: 1\nh1h8: 1\n"
         "g1h1: 1\n\nNodes searched: 11\n\n"
         "c1b1: 1\nc1c2: 1\nc1b2: 1\nh1g1: 1\nh1f1: 1\nh1e1: 1\nh1h2: 1\nh1h3: 1\nh1h4: 1\nh1h5: 1\n"
         "h1h6: 1\nh1h7: 1\nh1h8: 1\nd1g1: 1\nd1f1: 1\nd1e1: 1\nd1d2: 1\nd1d3: 1\nd1d4: 1\nd1d5: 1\n"
         "d1d6: 1\nd1d7: 1\nd1d8: 1\n\nNodes searched: 23\n\n"},
    };
    for (const auto& c : cases) {
        auto run = run_engine(c.args, c.input);
        EXPECT_EQ(run.exitStatus, 0) << c.name;
        EXPECT_EQ(run.err, "") << c.name;
        EXPECT_EQ(normalised(run.out, c.dropInfo, c.anyMoveFen), c.expected) << c.name;
    }
}

struct Info { int depth; long long nodes; int time; std::string pv; };

std::vector<Info> info_lines(const std::string& out) {
    static const std::regex FIELDS(R"(info depth (\d+) score \S+ -?\d+ nodes (\d+) time (\d+)(?: nps \d+)? hashfull \d+ pv (.*))");
    std::vector<Info> lines;
    for (const auto& line : lines_of(out)) {
        std::smatch m;
        if (std::regex_match(line, m, FIELDS))
            lines.push_back({std::stoi(m[1]), std::stoll(m[2]), std::stoi(m[3]), m[4]});
    }
    return lines;
}

// The limits as the info lines show them: depth N ends with the iteration of depth N (the
// shallowest one already looks two plies deep), nodes N keeps every completed iteration
// under N, and movetime N leaves no iteration ending past N ms by the engine's own clock.
TEST(Uci, SearchLimits) {
    auto depth = info_lines(run_engine({"-uci"}, "position startpos\ngo depth 5\n").out);
    ASSERT_FALSE(depth.empty());
    EXPECT_EQ(depth.back().depth, 5);
    for (std::size_t i = 1; i < depth.size(); i++) EXPECT_EQ(depth[i].depth, depth[i - 1].depth + 1);

    auto nodes = info_lines(run_engine({"-uci"}, "position startpos\ngo nodes 20000\n").out);
    ASSERT_FALSE(nodes.empty());
    for (const auto& i : nodes) EXPECT_LT(i.nodes, 20000);

    auto timed = info_lines(run_engine({"-uci"}, "position startpos moves e2e4\ngo movetime 50\n").out);
    for (const auto& i : timed) EXPECT_LE(i.time, 50);
}

// The score scale: a pawn on its start square is 100, from the side to move's view, so a
// pawn up is "cp 100" and two pawns down "cp -200" (kings alone on their squares cancel out);
// a mate in moves.
TEST(Uci, Scores) {
    struct Case { const char* position; const char* depth; const char* score; };
    const Case cases[] = {
        {"fen 4k3/8/8/8/8/8/P7/4K3 w - - 0 1", "2", "cp 100 "},
        {"fen 4k3/p7/8/8/8/8/8/4K3 w - - 0 1", "2", "cp -100 "},
        {"fen 4k3/pp6/8/8/8/8/8/4K3 w - - 0 1", "2", "cp -200 "},
        {"fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "3", "mate 1"},
        {"fen 8/8/8/4q3/8/8/P4k2/7K w - - 0 1", "3", "mate -1"},
    };
    for (const auto& c : cases) {
        auto run = run_engine({"-uci"}, std::string("position ") + c.position + "\ngo depth " + c.depth + "\n");
        EXPECT_NE(run.out.find(std::string("score ") + c.score), std::string::npos)
            << c.position << "\n" << run.out;
    }
}

// The book, on and off, from another file, and only from the start position.
TEST(Uci, Book) {
    EngineSetup setup;
    setup.files["zemurbook.txt"] = "1e2e4e7e5 g1f3b8c6\n";
    setup.files["other.txt"] = "0d2d4d7d5 c2c4\n";
    struct Case { const char* input; const char* expected; };
    const Case cases[] = {
        {"position startpos\ngo depth 1\n", "bestmove e2e4\n"},
        {"position startpos moves e2e4\ngo depth 1\n", "bestmove e7e5\n"},
        {"position startpos moves e2e4 e7e5 g1f3\ngo depth 1\n", "bestmove b8c6\n"},
        {"setoption name OwnBook value false\nposition startpos\ngo depth 1\n",
         "info ...\nbestmove g1f3\n"},
        {"setoption name BookFile value other.txt\nposition startpos\ngo depth 1\n", "bestmove d2d4\n"},
        {"setoption name BookFile value missing.txt\nposition startpos\ngo depth 1\n",
         "info string cannot read the book file; playing without a book\ninfo ...\nbestmove g1f3\n"},
        {"position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\ngo depth 1\n",
         "info ...\nbestmove g8f6\n"},
        // Out of the book, then a new game brings it back.
        {"position startpos moves d2d4\ngo depth 1\nucinewgame\nposition startpos\ngo depth 1\n",
         "info ...\nbestmove ?\nbestmove e2e4\n"},
    };
    for (const auto& c : cases) {
        auto run = run_engine({"-uci"}, c.input, setup);
        std::string out = normalised(run.out, false, nullptr);
        out = std::regex_replace(out, std::regex("bestmove [a-h][1-8][a-h][1-8]\nbestmove e2e4"),
                                 "bestmove ?\nbestmove e2e4");
        EXPECT_EQ(out, c.expected) << c.input;
    }
}

}  // namespace

namespace {

// The two searches a UCI go may run: the mode's own, and the classic one behind its option.
struct SearchChoice { const char* name; const char* setup; };
const SearchChoice SEARCHES[] = {{"own search", ""}, {"classic search", "setoption name Classic Search value true\n"}};

// Output with the fields that depend on the machine's speed taken out of the info lines.
std::string without_times(const std::string& out) {
    static const std::regex TIMES(R"( time \d+( nps \d+)?)");
    return std::regex_replace(out, TIMES, "");
}

// A searchmoves word that is no legal move is passed over: never the xboard mode's "Error"
// line, which has no place after "uci"; with "debug on" an info string names it. When none of
// the words is a legal move, every move is searched, exactly as by a go without searchmoves.
TEST(Uci, SearchMovesThatAreNoMoves) {
    for (const auto& search : SEARCHES) {
        const std::string setup = std::string(search.setup) + "position startpos\n";
        auto mixed = run_engine({"-uci"}, setup + "go depth 2 searchmoves e2e4 zz\n");
        EXPECT_EQ(mixed.err, "") << search.name;
        EXPECT_EQ(normalised(mixed.out, false, nullptr), "info ...\nbestmove e2e4\n") << search.name;

        auto told = run_engine({"-uci"}, setup + "debug on\ngo depth 2 searchmoves zz e2e4 e9e4\n");
        EXPECT_EQ(normalised(told.out, false, nullptr),
                  "info string searchmoves: zz is not a legal move here; passed over\n"
                  "info string searchmoves: e9e4 is not a legal move here; passed over\n"
                  "info ...\nbestmove e2e4\n")
            << search.name;

        auto none = run_engine({"-uci"}, setup + "go depth 3 searchmoves e2e5 zz a1a8\n");
        auto all = run_engine({"-uci"}, setup + "go depth 3\n");
        EXPECT_EQ(none.err, "") << search.name;
        EXPECT_NE(all.out.find("info depth 3 "), std::string::npos) << search.name << "\n" << all.out;
        EXPECT_EQ(without_times(none.out), without_times(all.out)) << search.name;
    }
}

// "" when two answers to go are the same but for their times, else the two side by side. Where
// the stand-in clock cannot be preloaded (Windows), a search with no time left ends after as
// many iterations as the real clock lets it; then the iterations both reached must agree and
// both must answer, but one may have gone a depth further.
std::string same_as(const std::string& a, const std::string& b, bool noTime) {
    std::string x = without_times(a), y = without_times(b);
#ifndef ZEMUR_FAKE_CLOCK
    if (noTime) {
        std::vector<std::string> la = lines_of(x), lb = lines_of(y);
        if (la.empty() || lb.empty()) return x + "---\n" + y;
        const size_t both = std::min(la.size(), lb.size()) - 1;  // the last line is bestmove
        bool agree = la.back().rfind("bestmove ", 0) == 0 && lb.back().rfind("bestmove ", 0) == 0;
        for (size_t i = 0; i < both && agree; ++i) agree = la[i] == lb[i];
        if (agree) return "";
    }
#else
    (void)noTime;
#endif
    return x == y ? "" : x + "---\n" + y;
}

// Clocks and times past any game are taken as the largest a plan works with, before the plan
// multiplies and adds them: each search then runs as under an ample clock, and a clock far
// below zero is no time, as any clock below zero. The sanitizer build stops at a signed
// overflow, so there this also shows that none happens.
TEST(Uci, ClocksPastAnyGame) {
    struct Case { const char* go; const char* sameAs; bool noTime = false; };
    const Case cases[] = {
        {"go wtime 4000000000000000000 btime 4000000000000000000 depth 3", "go wtime 60000 btime 60000 depth 3"},
        {"go wtime 60000 btime 60000 winc 4000000000000000000 binc 4000000000000000000 depth 3",
         "go wtime 60000 btime 60000 winc 1000 binc 1000 depth 3"},
        {"go wtime 9223372036854775807 btime 9223372036854775807 winc 9223372036854775807 depth 3",
         "go wtime 60000 btime 60000 depth 3"},
        {"go movetime 9223372036854775807 depth 3", "go movetime 60000 depth 3"},
        {"go wtime -9223372036854775808 btime -9223372036854775808 winc -9223372036854775808 depth 3",
         "go wtime -100 btime -100 depth 3", true},
    };
    for (const auto& search : SEARCHES) {
        for (const auto& c : cases) {
            const std::string setup = std::string(search.setup) + "position startpos moves e2e4\n";
            // On the stand-in clock, so that a clock of no time ends the same depth in both.
            auto huge = run_on_fake_clock({"-uci"}, setup + c.go + "\n", 1);
            auto plain = run_on_fake_clock({"-uci"}, setup + c.sameAs + "\n", 1);
            EXPECT_EQ(huge.exitStatus, 0) << search.name << ": " << c.go;
            EXPECT_EQ(huge.err, "") << search.name << ": " << c.go;
            EXPECT_NE(huge.out.find("bestmove "), std::string::npos) << search.name << ": " << c.go;
            EXPECT_EQ(same_as(huge.out, plain.out, c.noTime), "") << search.name << ": " << c.go;
        }
    }
}

}  // namespace
