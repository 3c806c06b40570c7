// tests/process/uci_search_test.cpp: what a UCI search answers, as a GUI reads it: mate
// counts against known answers, principal variations that are legal and as long as the depth,
// searchmoves, the fifty-move rule (and the classic search's reply search under it), the
// only-move en-passant capture, the hash options, the book's variety, clocks with no time on
// them and pondering. Timing enters only as structure.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "frontend/notation.h"
#include "movegen/check.h"
#include "tests/support/board_setup.h"
#include "tests/support/engine_process.h"

namespace {

struct Info {
    int depth;
    std::string score;  // "cp 12" or "mate -2"
    long long nodes;
    std::vector<std::string> pv;
};

std::vector<Info> infos(const std::string& out) {
    static const std::regex FIELDS(
        R"(info depth (\d+) score ((?:cp|mate) -?\d+) nodes (\d+) time \d+(?: nps \d+)? hashfull \d+(?: pv (.*))?)");
    std::vector<Info> lines;
    for (const auto& line : lines_of(out)) {
        std::smatch m;
        if (!std::regex_match(line, m, FIELDS)) continue;
        Info info{std::stoi(m[1]), m[2], std::stoll(m[3]), {}};
        std::istringstream moves(m[4].str());
        for (std::string move; moves >> move;) info.pv.push_back(move);
        lines.push_back(info);
    }
    return lines;
}

std::string bestmove_line(const std::string& out) {
    for (const auto& line : lines_of(out))
        if (line.rfind("bestmove ", 0) == 0) return line;
    return "";
}

// Plays moves from fen on the test's own board: how many are legal in turn, and whether the
// side to move after them is checkmated.
struct LineCheck {
    std::size_t legal;
    bool mates;
};

LineCheck play_through(const std::string& fen, const std::vector<std::string>& moves) {
    FenPosition position;
    EXPECT_EQ(read_fen(fen.c_str(), &position), nullptr) << fen;
    reset_engine_state();
    apply_fen(position);
    int side = position.side;
    std::vector<std::pair<int, int>> made;  // side and steps, to take back
    LineCheck check{0, false};
    for (const auto& move : moves) {
        int steps = play_exact_move(move.c_str(), side);
        if (steps == 0) break;
        made.push_back({side, steps});
        check.legal++;
        side = 1 - side;
    }
    check.mates = in_check(side) && no_legal_moves(side);
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        for (int i = 0; i < it->second; i++) unmake_move(it->first);
    return check;
}

EngineRun uci(const std::string& input, const EngineSetup& setup = EngineSetup{}) {
    return run_engine({"-uci", "-xbook"}, input, setup);
}

// Mates in N for the side to move, and being mated, as a mate-finding engine (Stockfish)
// counts them; each reported line must end in that mate.
TEST(UciSearch, MateCounts) {
    struct Case { const char* fen; const char* score; };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "mate 1"},            // back rank
        {"6rk/6pp/8/6N1/8/8/8/6QK w - - 0 1", "mate 1"},            // smothered
        {"5k2/8/4K3/8/8/8/3Q4/8 w - - 0 1", "mate 2"},              // queen and king
        {"k7/8/2K5/8/8/8/8/1R6 w - - 0 1", "mate 2"},               // rook and king
        {"r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", "mate 3"},        // rook and bishop
        {"7k/6pp/8/8/8/8/1B6/1Q4K1 w - - 0 1", "mate 3"},           // queen and bishop
        {"8/8/8/4q3/8/8/P4k2/7K w - - 0 1", "mate -1"},             // mated next move
        {"r5rk/5p1p/R7/4B3/8/8/7P/7K b - - 1 1", "mate -2"},        // the mate in 3, a move on
    };
    for (const auto& c : cases) {
        auto run = uci(std::string("position fen ") + c.fen + "\ngo depth 8\n");
        auto lines = infos(run.out);
        ASSERT_FALSE(lines.empty()) << c.fen << "\n" << run.out;
        const Info& last = lines.back();
        EXPECT_EQ(last.score, c.score) << c.fen << "\n" << run.out;
        int n = std::stoi(last.score.substr(5));
        LineCheck check = play_through(c.fen, last.pv);
        EXPECT_EQ(check.legal, last.pv.size()) << c.fen << "\n" << run.out;
        EXPECT_TRUE(check.mates) << c.fen << "\n" << run.out;
        EXPECT_EQ(last.pv.size(), std::size_t(n > 0 ? 2 * n - 1 : -2 * n)) << c.fen << "\n" << run.out;
    }
}

// Middlegame lines: every move legal, and at least as many moves as the depth says (a line
// may stop short only at a repetition, the fifty-move rule or a mate).
TEST(UciSearch, PrincipalVariationsAreLegalAndFull) {
    const char* const fens[] = {
        "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
        "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9",
        "2r3k1/pp3ppp/2n5/3q4/3P4/P4N2/1P3PPP/R2Q2K1 b - - 0 20",
        "r2q1rk1/1b2bppp/p2ppn2/1p6/3NP3/1BN1B3/PPP1QPPP/R4RK1 w - - 0 12",
    };
    for (const char* fen : fens) {
        auto run = uci(std::string("position fen ") + fen + "\ngo depth 6\n");
        auto lines = infos(run.out);
        ASSERT_FALSE(lines.empty()) << fen;
        for (const auto& info : lines) {
            EXPECT_EQ(play_through(fen, info.pv).legal, info.pv.size()) << fen << " depth " << info.depth;
            EXPECT_GE(info.pv.size(), std::size_t(info.depth)) << fen << " depth " << info.depth;
        }
        std::string best = bestmove_line(run.out);
        EXPECT_EQ(best.substr(9, 4), lines.back().pv[0].substr(0, 4)) << fen;
    }
}

// searchmoves: the root looks at the listed legal moves only, and every line starts with one.
TEST(UciSearch, SearchMoves) {
    struct Case { const char* position; const char* go; std::set<std::string> allowed; };
    const Case cases[] = {
        {"startpos", "go depth 4 searchmoves a2a3 h2h3", {"a2a3", "h2h3"}},
        {"startpos", "go searchmoves g2g4 depth 3", {"g2g4"}},
        // A move that is not legal here is passed over; upper-case promotion letters are read.
        {"startpos", "go depth 3 searchmoves e2e5 b2b3", {"b2b3"}},
        {"fen 8/P7/8/8/8/8/8/k1K5 w - - 0 1", "go depth 3 searchmoves a7a8N a7a8R", {"a7a8n", "a7a8r"}},
        // The queen wins at once, but only the king's moves may be searched.
        {"fen 6k1/5ppp/8/8/8/8/8/Q5K1 w - - 0 1", "go depth 4 searchmoves g1f1 g1h1", {"g1f1", "g1h1"}},
    };
    for (const auto& c : cases) {
        auto run = uci(std::string("position ") + c.position + "\n" + c.go + "\n");
        std::string best = bestmove_line(run.out);
        ASSERT_GE(best.size(), 13u) << c.go << "\n" << run.out;
        std::string move = best.substr(9, best.find(' ', 9) - 9);
        EXPECT_EQ(c.allowed.count(move), 1u) << c.go << "\n" << run.out;
        for (const auto& info : infos(run.out))
            EXPECT_EQ(c.allowed.count(info.pv.empty() ? "" : info.pv[0]), 1u) << c.go << "\n" << run.out;
    }
}

// The fifty-move rule from the FEN's clock and the moves after it: a hundred reversible plies
// are a draw, so a queen up scores 0 unless a capture resets the count, and no line goes past it.
TEST(UciSearch, FiftyMoveRule) {
    struct Case { const char* position; const char* score; std::size_t longestLine; };
    const Case cases[] = {
        {"fen 7k/8/8/8/8/8/8/1Q2K3 w - - 99 80", "cp 0", 1},
        {"fen 7k/8/8/8/8/8/8/1Q2K3 w - - 97 80 moves b1b2 h8g8", "cp 0", 1},
        {"fen 7k/8/8/8/8/8/8/1Q2K3 w - - 98 80", "cp 0", 2},
    };
    for (const auto& c : cases) {
        auto run = uci(std::string("position ") + c.position + "\ngo depth 4\n");
        auto lines = infos(run.out);
        ASSERT_FALSE(lines.empty()) << c.position;
        for (const auto& info : lines) {
            // A first depth of one ply sees no further than the reply it does not make.
            if (info.depth < 2) continue;
            EXPECT_EQ(info.score, c.score) << c.position << "\n" << run.out;
            EXPECT_LE(info.pv.size(), c.longestLine) << c.position << "\n" << run.out;
        }
    }
    // The same queen with the clock at 0 is winning; with a pawn to take at 99, the capture
    // keeps the win.
    auto fresh = infos(uci("position fen 7k/8/8/8/8/8/8/1Q2K3 w - - 0 80\ngo depth 4\n").out);
    ASSERT_FALSE(fresh.empty());
    EXPECT_GT(std::stoi(fresh.back().score.substr(3)), 800);
    auto capture = uci("position fen 7k/8/8/8/8/8/p7/1Q2K3 w - - 99 80\ngo depth 4\n");
    EXPECT_EQ(bestmove_line(capture.out).substr(0, 13), "bestmove b1a2") << capture.out;
}

// One "info depth D multipv K" line of a MultiPV search.
struct RankedInfo {
    int depth, rank;
    int score;  // centipawns; a mate as 100,000 less its moves
    std::vector<std::string> pv;
};

// "cp N" or "mate N" on the scale of RankedInfo::score.
int score_value(const std::string& score) {
    int value = std::stoi(score.substr(score.find(' ') + 1));
    if (score.rfind("mate", 0) == 0) value = value > 0 ? 100000 - value : -100000 - value;
    return value;
}

std::vector<RankedInfo> ranked_infos(const std::string& out) {
    static const std::regex FIELDS(R"(info depth (\d+) multipv (\d+) score (cp|mate) (-?\d+) .* pv (.*))");
    std::vector<RankedInfo> lines;
    for (const auto& line : lines_of(out)) {
        std::smatch m;
        if (!std::regex_match(line, m, FIELDS)) continue;
        RankedInfo info{std::stoi(m[1]), std::stoi(m[2]), score_value(m[3].str() + " " + m[4].str()), {}};
        std::istringstream moves(m[5].str());
        for (std::string move; moves >> move;) info.pv.push_back(move);
        lines.push_back(info);
    }
    return lines;
}

// MultiPV 3 on twenty middlegames: each depth shows three lines ranked 1 to 3 with different
// first moves, legal throughout and in order of score; the answer is the first line's move;
// each line's score is what a search of its first move alone finds, within the search's
// aspiration window (a third of a pawn). Where fewer moves are legal, there are as many lines as moves.
TEST(UciSearch, MultiPvLines) {
    const char* const fens[] = {
        "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
        "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9",
        "2r3k1/pp3ppp/2n5/3q4/3P4/P4N2/1P3PPP/R2Q2K1 b - - 0 20",
        "r2q1rk1/1b2bppp/p2ppn2/1p6/3NP3/1BN1B3/PPP1QPPP/R4RK1 w - - 0 12",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8",
        "r1b2rk1/2q1bppp/p1nppn2/1p6/3NPP2/2N1B3/PPPQB1PP/2KR3R w - - 0 11",
        "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/2RQ1RK1 w - - 0 11",
        "r3k2r/pp1nbppp/2p1pn2/q2p4/2PP1B2/2N1PN2/PPQ2PPP/R3KB1R w KQkq - 0 9",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "1r2r1k1/pp1q1ppp/2nbbn2/3p4/3P4/2NBBN2/PPQ2PPP/R4RK1 w - - 0 14",
        "r1bqr1k1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP1N1PPP/R1BQR1K1 w - - 0 8",
        "rnb2rk1/pp3ppp/4pn2/q1pp4/1bPP4/2N1PN2/PPQB1PPP/R3KB1R w KQ - 0 8",
        "r2qr1k1/pp1bbppp/2n1pn2/3p4/3P1B2/P1NBPN2/1P3PPP/R2Q1RK1 w - - 0 11",
        "r1b2rk1/1p3ppp/4p3/p2p4/1n1P3P/3qPNP1/P4PB1/3RK3 b - - 9 23",
        "r1bqkb1r/pp3ppp/2n2n2/1B1p4/1P1Q4/2N1P3/P4PPP/R1B1K1NR b KQkq - 0 8",
        "r3k2r/1p2pp1p/2b1p3/p3q3/2P3p1/PP2B3/4QPPP/1R1R1NK1 w q - 0 20",
        "r2nk2r/pb1p1ppp/4p3/8/1b2nB2/2N1Q3/1P3PPP/2KR1BNR b kq - 3 16",
        "r1b1kbnr/p2ppppp/2nq4/3N4/4P3/5N2/PP1B1PPP/R1Q1KB1R b KQkq - 5 9",
        "r1bqk2r/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQK2R w KQkq - 0 7",
        "r1b1k2r/1pp4p/5qp1/pP1pp1B1/3n4/3B1N2/PP3PPP/1R2K1R1 b kq - 1 18",
    };
    const int depth = 6;
    for (const char* fen : fens) {
        auto run = uci(std::string("setoption name MultiPV value 3\nposition fen ") + fen + "\ngo depth 6\n");
        auto lines = ranked_infos(run.out);
        ASSERT_EQ(lines.size(), std::size_t(3 * depth)) << fen << "\n" << run.out;
        for (std::size_t i = 0; i < lines.size(); i += 3) {
            std::set<std::string> firsts;
            for (std::size_t k = 0; k < 3; k++) {
                const RankedInfo& line = lines[i + k];
                EXPECT_EQ(line.depth, lines[i].depth) << fen;
                EXPECT_EQ(line.rank, int(k) + 1) << fen << "\n" << run.out;
                EXPECT_EQ(play_through(fen, line.pv).legal, line.pv.size()) << fen << " depth " << line.depth;
                if (k > 0) {
                    EXPECT_LE(line.score, lines[i + k - 1].score) << fen << "\n" << run.out;
                }
                firsts.insert(line.pv[0]);
            }
            EXPECT_EQ(firsts.size(), 3u) << fen << " depth " << lines[i].depth;
        }
        EXPECT_EQ(bestmove_line(run.out).substr(9, 4), lines[3 * depth - 3].pv[0].substr(0, 4)) << fen;
        for (std::size_t k = 3 * depth - 3; k < lines.size(); k++) {
            auto alone = infos(uci(std::string("position fen ") + fen + "\ngo depth 6 searchmoves " + lines[k].pv[0] + "\n").out);
            ASSERT_FALSE(alone.empty()) << fen;
            EXPECT_LE(std::abs(score_value(alone.back().score) - lines[k].score), 33) << fen << " " << lines[k].pv[0];
        }
    }
    // One legal move, then two, with three lines asked for: as many lines a depth as moves.
    struct Few { const char* fen; std::size_t moves; };
    for (const Few& few : {Few{"7k/8/8/8/8/8/6q1/7K w - - 0 1", 1}, Few{"k5r1/8/8/8/8/8/7P/7K w - - 0 1", 2}}) {
        auto run = uci(std::string("setoption name MultiPV value 3\nposition fen ") + few.fen + "\ngo depth 3\n");
        auto lines = ranked_infos(run.out);
        ASSERT_EQ(lines.size(), 3 * few.moves) << run.out;
        for (std::size_t i = 0; i < lines.size(); i++) EXPECT_EQ(lines[i].rank, int(i % few.moves) + 1) << run.out;
    }
}

// The levels: the lowest still takes a queen left hanging, and answers with one of the moves
// it compared, four at a depth; Skill Level 20, or UCI_LimitStrength off, is full strength,
// line for line.
TEST(UciSearch, Levels) {
    const std::string free = "position fen rnb1kbnr/pppp1ppp/8/4p1q1/3PP3/8/PPP2PPP/RNBQKBNR w KQkq - 1 3\n";
    const char* const levels[] = {"setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 800\n",
                                  "setoption name Skill Level value 0\n",
                                  "setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 1400\n"};
    for (const char* level : levels) {
        for (int game = 0; game < 5; game++) {
            auto run = uci(std::string(level) + free + "go wtime 60000 btime 60000\n");
            EXPECT_EQ(bestmove_line(run.out).substr(0, 13), "bestmove c1g5") << level << run.out;
            auto lines = ranked_infos(run.out);
            ASSERT_FALSE(lines.empty()) << level << run.out;
            int most = 0;
            for (const auto& line : lines) most = std::max(most, line.rank);
            EXPECT_EQ(most, 4) << level << run.out;
        }
        // From the start, the answer is the first move of one of the last depth's lines.
        auto start = uci(std::string(level) + "position startpos\ngo wtime 60000 btime 60000\n");
        auto lines = ranked_infos(start.out);
        ASSERT_FALSE(lines.empty()) << level << start.out;
        std::set<std::string> compared;
        for (const auto& line : lines)
            if (line.depth == lines.back().depth) compared.insert(line.pv[0]);
        EXPECT_EQ(compared.count(bestmove_line(start.out).substr(9, 4)), 1u) << level << start.out;
    }
    auto strip_times = [](const std::string& out) {
        return std::regex_replace(out, std::regex(" time \\d+( nps \\d+)?"), "");
    };
    const std::string search = "position startpos moves d2d4 d7d5\ngo depth 7\n";
    std::string full = strip_times(uci(search).out);
    EXPECT_EQ(strip_times(uci("setoption name Skill Level value 20\n" + search).out), full);
    EXPECT_EQ(strip_times(uci("setoption name UCI_Elo value 900\n" + search).out), full);
    EXPECT_EQ(strip_times(uci("setoption name UCI_LimitStrength value true\nsetoption name UCI_LimitStrength value false\n"
                              "setoption name UCI_Elo value 900\n" + search).out), full);
}

// Stalemate and repetition, for the side that is lost and for the side that wins (Stockfish
// agrees with each verdict): the lost side finds the draw, the winning side mates and never
// plays one of the moves that stalemate.
TEST(UciSearch, StalematesAndRepetitions) {
    struct Case { const char* position; const char* score; std::set<std::string> answers; std::set<std::string> never; };
    const Case cases[] = {
        // The boxed king: the rook gives itself up on g1, and taking it stalemates.
        {"fen k5r1/p2N4/P1P5/8/3Q4/8/5P1P/7K b - - 0 1", "cp 0", {"g8g1"}, {}},
        // Two queens down: a perpetual check from e1 and h4.
        {"fen 7k/QQ4pp/8/4q3/8/8/6P1/7K b - - 0 1", "cp 0", {}, {}},
        // The game's own history: the lone king's move repeats the position a third time.
        {"fen 4k3/8/8/8/8/8/8/3QK3 w - - 0 1 moves d1d2 e8e7 d2d1 e7e8 d1d2 e8e7 d2d1", "cp 0", {"e7e8"}, {}},
        {"fen 3qk3/8/8/8/8/8/8/4K3 b - - 0 1 moves d8d7 e1e2 d7d8 e2e1 d8d7 e1e2 d7d8", "cp 0", {"e2e1"}, {}},
        // Winning: taking the rook stalemates, the knight mates.
        {"fen k7/p2N4/P1P5/4r3/3Q4/8/5P1P/7K w - - 0 1", "mate 2", {}, {"d4e5"}},
        {"fen 7k/8/6K1/8/8/8/8/5Q2 w - - 0 1", "mate 1", {}, {"f1c4", "f1f7"}},
        {"fen k7/2K5/8/8/8/8/8/1Q6 w - - 0 1", "mate 1", {}, {"b1g1", "b1b6"}},
        // Most quiet moves stalemate the king in the corner beside its pawn.
        {"fen 8/8/8/8/6Q1/8/5K1p/7k w - - 0 1", "mate 1", {},
         {"g4e2", "g4g3", "g4h3", "g4a4", "g4b4", "g4c4", "g4d4", "g4f4", "g4h4", "g4f5", "g4g5", "g4h5", "g4e6",
          "g4g6", "g4d7", "g4g7", "g4c8", "g4g8", "f2e1", "f2f1", "f2e2", "f2f3", "f2e3"}},
    };
    for (const auto& c : cases) {
        auto run = uci(std::string("position ") + c.position + "\ngo depth 12\n");
        auto lines = infos(run.out);
        ASSERT_FALSE(lines.empty()) << c.position;
        EXPECT_EQ(lines.back().score, c.score) << c.position << "\n" << run.out;
        std::string best = bestmove_line(run.out).substr(9, 4);
        if (!c.answers.empty()) {
            EXPECT_EQ(c.answers.count(best), 1u) << c.position << "\n" << run.out;
        }
        EXPECT_EQ(c.never.count(best), 0u) << c.position << "\n" << run.out;
    }
}

// The classic search orders the moves of its two top plies by a search of their replies,
// which the fifty-move rule counts by the line's real plies. At go depth 3 no line from this
// position makes more than three reversible plies in a row (a capture resets the count), so
// up to a clock of 96 none reaches a hundred and the search is the one at clock 0, node for
// node; from 97 on a third reversible ply completes the hundred, and the search changes.
TEST(UciSearch, FiftyMoveRuleCountsTheLinesOwnPlies) {
    auto nodes_at = [](int clock) {
        auto run = uci("setoption name Classic Search value true\n"
                       "position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - " +
                       std::to_string(clock) + " 4\ngo depth 3\n");
        auto lines = infos(run.out);
        EXPECT_FALSE(lines.empty()) << run.out;
        return lines.empty() ? -1LL : lines.back().nodes;
    };
    const long long fresh = nodes_at(0);
    for (int clock : {78, 79, 80, 96}) EXPECT_EQ(nodes_at(clock), fresh) << "clock " << clock;
    for (int clock : {97, 99}) EXPECT_NE(nodes_at(clock), fresh) << "clock " << clock;
}

// Positions whose answer needs no search, or none that goes deep.
TEST(UciSearch, Answers) {
    struct Case { const char* input; const char* bestmove; };
    const Case cases[] = {
        // The engine's own rules have no en-passant capture; when it is the only legal move
        // it is played rather than the null move.
        {"position fen 6r1/8/4k3/3pP3/8/8/r7/7K w - d6 0 1\ngo depth 3\n", "bestmove e5d6"},
        {"position fen 6r1/8/4k3/3pP3/8/8/r7/7K w - - 0 1\ngo depth 3\n", "bestmove 0000"},
        {"position fen 6r1/3p4/4k3/4P3/8/8/r7/7K b - - 0 1 moves d7d5\ngo wtime 1000 btime 1000\n",
         "bestmove e5d6"},
        // Shredder-style castling letters and upper-case promotions, as GUIs send them.
        {"position fen r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1 moves e1g1 e8c8\ngo depth 1 searchmoves f1f8\n",
         "bestmove f1f8"},
        {"position fen 8/P7/8/8/8/7k/8/2K5 w - - 0 1 moves a7a8Q h3g4\ngo depth 1 searchmoves a8h8\n",
         "bestmove a8h8"},
    };
    for (const auto& c : cases) {
        auto run = uci(c.input);
        EXPECT_EQ(run.err, "") << c.input;
        EXPECT_EQ(run.out.find("refused"), std::string::npos) << c.input << "\n" << run.out;
        EXPECT_EQ(bestmove_line(run.out).rfind(c.bestmove, 0), 0u) << c.input << "\n" << run.out;
    }
}

// A clock with no time left, or less than none, is still a clock: the first depth completes
// and a legal move comes back, as it does when "stop" is already waiting behind "go".
TEST(UciSearch, NoTimeLeft) {
    const char* const gos[] = {
        "go wtime -100 btime 1000", "go wtime 0 btime 0", "go wtime -1 btime -1 winc 100 binc 100",
        "go wtime 1 btime 1 movestogo 1", "go movetime 0", "go infinite\nstop", "go depth 9\nstop",
        "go depth 99999999999999999999\nstop", "go mate 4611686018427387904\nstop",
    };
    for (const char* go : gos) {
        auto run = uci(std::string("position startpos moves e2e4 e7e5\n") + go + "\n");
        EXPECT_EQ(run.err, "") << go;
        auto lines = infos(run.out);
        ASSERT_FALSE(lines.empty()) << go << "\n" << run.out;
        std::string best = bestmove_line(run.out);
        ASSERT_GE(best.size(), 13u) << go << "\n" << run.out;
        std::string move = best.substr(9, best.find(' ', 9) - 9);
        EXPECT_EQ(move, lines.back().pv[0]) << go << "\n" << run.out;
        EXPECT_EQ(play_through("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", {move}).legal, 1u)
            << go;
    }
}

// Hash: the default size is 16 MiB, so its output is the output without the option; a smaller
// table is fuller after the same search. Clear Hash empties it: the search after it is the
// search of a fresh process.
TEST(UciSearch, HashOptions) {
    auto strip_times = [](const std::string& out) {
        return std::regex_replace(out, std::regex(" time \\d+( nps \\d+)?"), "");
    };
    const std::string search = "position startpos moves d2d4 d7d5\ngo depth 6\n";
    auto plain = uci(search);
    auto sixteen = uci("setoption name Hash value 16\n" + search);
    EXPECT_EQ(strip_times(plain.out), strip_times(sixteen.out)) << "the default is 16 MiB";

    auto full = [](const std::string& out) {
        std::smatch m;
        std::string last = out.substr(out.rfind("info depth"));
        EXPECT_TRUE(std::regex_search(last, m, std::regex("hashfull (\\d+)"))) << out;
        return std::stoi(m[1]);
    };
    // The same entries fill a sixteenth of the table sixteen times as much.
    auto small = uci("setoption name Hash value 1\nsetoption name Threads value 1\n" + search);
    EXPECT_EQ(bestmove_line(small.out).substr(0, 9), "bestmove ");
    EXPECT_LT(full(plain.out), full(small.out)) << plain.out << small.out;

    auto twice = uci(search + search);
    auto cleared = uci(search + "setoption name Clear Hash\n" + search);
    std::string second = strip_times(cleared.out).substr(strip_times(cleared.out).find("bestmove"));
    second = second.substr(second.find('\n') + 1);
    EXPECT_EQ(second, strip_times(plain.out));
    std::string again = strip_times(twice.out).substr(strip_times(twice.out).find("bestmove"));
    EXPECT_NE(again.substr(again.find('\n') + 1), strip_times(plain.out));
}

// Each game draws its book line afresh, from game to game in one process and from one process
// to the next, with the lines as likely as the book makes them.
TEST(UciSearch, BookVariety) {
    EngineSetup setup;
    setup.files["zemurbook.txt"] = "1e2e4e7e5\n1d2d4d7d5\n1c2c4e7e5\n1g1f3d7d5\n";
    std::string games;
    for (int i = 0; i < 8; i++) games += "ucinewgame\nposition startpos\ngo depth 1\n";
    std::set<std::string> inOneProcess, firstOfEach;
    for (int process = 0; process < 6; process++) {
        auto run = run_engine({"-uci"}, games, setup);
        std::vector<std::string> answers;
        for (const auto& line : lines_of(run.out))
            if (line.rfind("bestmove ", 0) == 0) answers.push_back(line.substr(9));
        ASSERT_EQ(answers.size(), 8u) << run.out;
        for (const auto& a : answers) {
            EXPECT_TRUE(a == "e2e4" || a == "d2d4" || a == "c2c4" || a == "g1f3") << a;
            if (process == 0) inOneProcess.insert(a);
        }
        firstOfEach.insert(answers[0]);
    }
    EXPECT_GT(inOneProcess.size(), 1u);
    EXPECT_GT(firstOfEach.size(), 1u);
}

// Pondering: the answer waits for "ponderhit" or "stop" even when the search is over, and it
// names a reply to ponder on that is legal after the move.
TEST(UciSearch, Pondering) {
    const std::string start = "setoption name Ponder value true\nposition startpos moves e2e4\n";
    struct Case { const char* commands; };
    const Case cases[] = {
        {"go ponder depth 3\nisready\nponderhit\n"},
        {"go ponder wtime 1000 btime 1000 winc 10 binc 10\nisready\nstop\n"},
        {"go ponder movetime 100\nisready\nponderhit\n"},
    };
    for (const auto& c : cases) {
        auto run = uci(start + c.commands);
        std::string out = run.out;
        std::size_t ready = out.find("readyok\n"), best = out.find("bestmove ");
        ASSERT_NE(best, std::string::npos) << c.commands << "\n" << out;
        EXPECT_LT(ready, best) << c.commands << "\n" << out;
        static const std::regex ANSWER(R"(bestmove ([a-h][1-8][a-h][1-8]) ponder ([a-h][1-8][a-h][1-8]))");
        std::smatch m;
        std::string line = bestmove_line(out);
        ASSERT_TRUE(std::regex_match(line, m, ANSWER)) << line;
        const char* fen = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
        EXPECT_EQ(play_through(fen, {m[1], m[2]}).legal, 2u) << line;
    }
}

}  // namespace

namespace {

// The longest game: 12,000 moves, however many of them are en-passant captures (each takes two
// steps on the board), are taken and answered by either search; one move more is refused as too
// many moves, naming no move as illegal.
TEST(UciSearch, GameLengthLimit) {
    auto game = [](const std::string& start, int moves) {
        std::string text = "position startpos moves " + start;
        int made = int(std::count(start.begin(), start.end(), ' ')) + 1;
        const char* const black[] = {"g8f6", "g1f3", "f6g8", "f3g1"};
        const char* const white[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
        const char* const* shuffle = made % 2 == 0 ? white : black;
        for (int i = 0; made < moves; i++, made++) text += std::string(" ") + shuffle[i % 4];
        return text + "\n";
    };
    // Three en-passant captures: e5d6, g5f6 and b4c3.
    const std::string passing = "e2e4 a7a6 e4e5 d7d5 e5d6 h7h5 g2g4 h5h4 g4g5 f7f5 g5f6 b7b5 a2a3 b5b4 c2c4 b4c3";
    const char* const searches[] = {"", "setoption name Classic Search value true\n"};
    for (const char* search : searches) {
        for (const std::string& start : {std::string("e2e4 e7e5"), passing}) {
            auto fits = run_engine({"-uci", "-xbook"}, search + game(start, 12000) + "go depth 1\n");
            EXPECT_EQ(fits.out.find("refused"), std::string::npos) << search << start << fits.out.substr(0, 300);
            std::string best = bestmove_line(fits.out);
            EXPECT_EQ(best.rfind("bestmove ", 0), 0u) << search << start;
            EXPECT_NE(best, "bestmove 0000") << search << start;
            auto over = run_engine({"-uci", "-xbook"}, search + game(start, 12001));
            EXPECT_EQ(over.out, "info string position refused: too many moves\n") << search << start;
        }
    }
}

}  // namespace
