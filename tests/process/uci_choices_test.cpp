// tests/process/uci_choices_test.cpp: the UCI mode, under its Classic Search and Xboard Clock
// options, decides as the xboard mode does. Both run
// under the stand-in clock of tools/fake_clock.c, which moves a fixed step at every reading,
// so that a search depends only on the readings it takes: the same position and clock must
// give the same iterations, node counts and move in both protocols, and a game after
// "ucinewgame" must be the game a fresh process plays.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"
#include "tests/support/fake_clock.h"

#ifndef ZEMUR_FAKE_CLOCK
#error "ZEMUR_FAKE_CLOCK must name the stand-in clock library"
#endif

namespace {

struct Choice {
    std::vector<std::pair<int, long long>> iterations;  // depth and nodes of each settled one
    std::string move;
};

// xboard: the thinking lines, less those right after a failed window (it is searched again),
// and the "move" line.
Choice xboard_choice(const std::string& out) {
    static const std::regex THINKING(R"((\d+) -?\d+ \d+ (\d+) from -?\d+ to -?\d+)");
    Choice c;
    bool failed = false;
    for (const auto& line : lines_of(out)) {
        std::smatch m;
        if (line.find("fail HIGH") != std::string::npos || line.find("fail low") != std::string::npos) {
            failed = true;
        } else if (std::regex_match(line, m, THINKING)) {
            if (!failed) c.iterations.push_back({std::stoi(m[1]), std::stoll(m[2])});
            failed = false;
        } else if (line.rfind("move ", 0) == 0) {
            c.move = line.substr(5, line.find_last_not_of(' ') - 4);
        }
    }
    return c;
}

Choice uci_choice(const std::string& out) {
    static const std::regex INFO(R"(info depth (\d+) score \S+ -?\d+ nodes (\d+) .*)");
    Choice c;
    for (const auto& line : lines_of(out)) {
        std::smatch m;
        if (std::regex_match(line, m, INFO)) c.iterations.push_back({std::stoi(m[1]), std::stoll(m[2])});
        else if (line.rfind("bestmove ", 0) == 0) c.move = line.substr(9, line.find(' ', 9) - 9);
    }
    return c;
}

struct Position {
    const char* name;
    const char* fen;    // nullptr: moves from the start
    const char* moves;  // coordinate moves from the start or from fen
    int clock;          // centiseconds, as xboard's "time" gives it
};

TEST(UciChoices, SameAsXboard) {
    const Position cases[] = {
        {"opening", nullptr, "e2e4 e7e5 g1f3", 12000},
        {"opening, short clock", nullptr, "d2d4 d7d5 c2c4", 2000},
        {"middlegame", "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 1 5", "",
         8000},
        {"middlegame, black", "r1bqk2r/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 b kq - 0 6",
         "", 20000},
        {"endgame", "8/5pk1/6p1/8/3R4/6P1/r4PKP/8 w - - 0 40", "", 5000},
        {"mate in two", "r1b2k1r/ppp1bppp/8/1B1Q4/5q2/2P5/PPP2PPP/R3R1K1 w - - 1 1", "", 6000},
        {"stalemate trap", "7k/5K2/6Q1/8/8/8/8/8 w - - 0 60", "", 3000},
        {"forced move", "4k3/8/8/8/8/8/3r4/K7 w - - 0 50", "", 4000},
    };
    for (const auto& c : cases) {
        std::string xboard = "xboard\nprotover 2\nnew\nforce\n";
        std::string uci = "uci\nsetoption name Classic Search value true\nsetoption name Xboard Clock value true\nucinewgame\nposition ";
        if (c.fen != nullptr) {
            xboard += std::string("setboard ") + c.fen + "\n";
            uci += std::string("fen ") + c.fen;
        } else {
            uci += "startpos";
        }
        std::string moves = c.moves;
        for (std::size_t i = 0; i < moves.size(); i++) xboard += moves[i] == ' ' ? '\n' : moves[i];
        if (!moves.empty()) xboard += "\n";
        if (!moves.empty()) uci += " moves " + moves;
        xboard += "time " + std::to_string(c.clock) + "\ngo\nquit\n";
        std::string ms = std::to_string(c.clock * 10);
        uci += "\ngo wtime " + ms + " btime " + ms + "\n";

        auto x = run_on_fake_clock({"-xbook", "-fen"}, xboard);
        auto u = run_on_fake_clock({"-uci", "-xbook"}, uci);
        Choice a = xboard_choice(x.out), b = uci_choice(u.out);
        EXPECT_FALSE(a.move.empty()) << c.name << "\n" << x.out;
        EXPECT_EQ(a.move, b.move) << c.name << "\n" << x.out << "\n" << u.out;
        EXPECT_EQ(a.iterations, b.iterations) << c.name << "\n" << x.out << "\n" << u.out;
        EXPECT_EQ(u.out.find("z "), std::string::npos) << c.name;
    }
}

// A game: every position extends the one before by a move, with the clock running down.
std::string game_commands() {
    const char* const line[] = {"e2e4", "c7c5", "g1f3", "d7d6", "d2d4", "c5d4", "f3d4",
                                "g8f6", "b1c3", "a7a6", "c1e3", "e7e5", "d4b3", "c8e6"};
    std::string text, moves;
    int clock = 60000;
    for (const char* m : line) {
        moves += std::string(" ") + m;
        text += "position startpos moves" + moves + "\n";
        text += "go wtime " + std::to_string(clock) + " btime " + std::to_string(clock) + "\n";
        clock -= 2500;
    }
    return text;
}

// With -b the clock counts from each search's own start, so the absolute time, which differs
// between the two processes, does not matter.
TEST(UciChoices, NewGameIsAFreshGame) {
    std::string game = game_commands();
    std::string before =
        "position fen 8/5pk1/6p1/8/3R4/6P1/r4PKP/8 w - - 0 40\ngo wtime 30000 btime 30000\n"
        "position startpos moves d2d4 d7d5 c2c4 e7e6 b1c3 g8f6\ngo wtime 90000 btime 90000\n"
        "position startpos moves d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5\ngo wtime 80000 btime 80000\n";
    const std::string start = "uci\nsetoption name Classic Search value true\nsetoption name Xboard Clock value true\n";
    auto fresh = run_on_fake_clock({"-uci", "-xbook", "-b"}, start + game);
    auto reused = run_on_fake_clock({"-uci", "-xbook", "-b"}, start + before + "ucinewgame\n" + game);
    std::string freshGame = fresh.out.substr(fresh.out.find("uciok\n") + 6);
    std::size_t end = reused.out.find("uciok\n") + 6;
    for (int i = 0; i < 3; i++) end = reused.out.find("\n", reused.out.find("bestmove ", end)) + 1;
    std::string reusedGame = reused.out.substr(end);
    EXPECT_GT(uci_choice(freshGame).iterations.size(), 20u) << freshGame;
    EXPECT_EQ(reusedGame, freshGame);
}

}  // namespace
