// tests/process/search_test.cpp: the engine choosing its moves as a GUI sees it: the budget
// line, the thinking lines, the move, and the results of mates and stalemates. Positions are
// reached by moves sent in force mode. Thinking lines are checked by their layout; their time
// field and the depth reached depend on the machine, except under the stand-in clock
// (tests/support/fake_clock.h), which the tests that only read text use so as not to wait out
// the budget in real seconds.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "frontend/face.h"
#include "frontend/notation.h"
#include "movegen/check.h"
#include "movegen/movelist.h"
#include "tests/support/board_setup.h"
#include "tests/support/engine_process.h"
#include "tests/support/fake_clock.h"

namespace {

struct Thinking { int depth, score, time; long long nodes; int from, to; };

const std::regex THINKING(R"((\d+) (-?\d+) (\d+) (\d+) from (-?\d+) to (-?\d+))");

std::vector<Thinking> thinking_lines(const std::string& out) {
    std::vector<Thinking> lines;
    for (const auto& line : lines_of(out)) {
        std::smatch m;
        if (std::regex_match(line, m, THINKING))
            lines.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoll(m[4]),
                             std::stoi(m[5]), std::stoi(m[6])});
    }
    return lines;
}

// The move texts of the engine's "move" lines, in order.
std::vector<std::string> engine_moves(const std::string& out) {
    std::vector<std::string> moves;
    for (const auto& line : lines_of(out))
        if (line.rfind("move ", 0) == 0) moves.push_back(line.substr(5));
    return moves;
}

// The thinking lines with their time field blanked: what must repeat from run to run.
std::string without_times(const std::string& out) {
    return std::regex_replace(out, std::regex(R"((^|\n)(\d+ -?\d+ )\d+( \d+ from))"), "$1$2T$3");
}

// Plays one move text of the engine's on the in-process board, if it is legal for side.
bool play_if_legal(const std::string& text, int side) {
    int from, to;
    if (!decode_move_text(text.c_str(), &from, &to)) return false;
    map_castling(from, &from, &to);
    MoveList list = get_moves(side);
    bool listed = false;
    for (int i = 0; i < list.count; i++)
        listed |= list.moves[i].from == from && list.moves[i].to == to;
    if (!listed || !make_move(side, from, to)) return false;
    if (in_check(side)) {
        unmake_move(side);
        return false;
    }
    return true;
}

std::string move_text_of_squares(int from, int to) {
    std::string text;
    text += char('h' - from % 8);
    text += char('1' + from / 8);
    text += char('h' - to % 8);
    text += char('1' + to / 8);
    return text;
}

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

const char* const RESULT_LINE = R"((^|\n)(1-0|0-1|1/2-1/2) \{)";

}  // namespace

TEST(Search, GoFromTheStartPosition) {
    auto run = run_on_fake_clock({"-xbook"}, "xboard\ngo\nquit\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    std::string head = std::string(INITIAL_BOARD) + "\n" +
                       "z I've got 12000 so I'll stop after 150 csec\n";
    ASSERT_EQ(run.out.substr(0, head.size()), head) << run.out;

    // Between the budget line and the move only thinking lines and failed-window notes.
    std::vector<std::string> lines = lines_of(run.out.substr(head.size()));
    ASSERT_FALSE(lines.empty());
    std::regex note(R"(z \*\* fail HIGH \*+-?\d+,-?\d+, eval=-?\d+, oe=-?\d+|z \*+ fail low \*+-?\d+,-?\d+)");
    for (std::size_t i = 0; i + 1 < lines.size(); i++)
        EXPECT_TRUE(std::regex_match(lines[i], THINKING) || std::regex_match(lines[i], note)) << lines[i];
    std::vector<Thinking> thinking = thinking_lines(run.out);
    ASSERT_GE(thinking.size(), 1u);
    EXPECT_LE(thinking.front().depth, 2);
    for (std::size_t i = 1; i < thinking.size(); i++) {
        EXPECT_GE(thinking[i].depth, thinking[i - 1].depth) << "line " << i;
        EXPECT_LE(thinking[i].depth, thinking[i - 1].depth + 1) << "line " << i;
        EXPECT_GE(thinking[i].nodes, thinking[i - 1].nodes) << "line " << i;
        EXPECT_GE(thinking[i].time, thinking[i - 1].time) << "line " << i;
    }

    ASSERT_EQ(engine_moves(run.out).size(), 1u);
    std::string move = engine_moves(run.out)[0];
    EXPECT_EQ(lines.back(), "move " + move);
    EXPECT_EQ(move.size(), 5u);
    EXPECT_EQ(move[4], ' ');
    reset_engine_state();
    EXPECT_TRUE(play_if_legal(move.substr(0, 4), 0)) << move;
    const Thinking& last = thinking.back();
    EXPECT_EQ(move_text_of_squares(last.from, last.to), move.substr(0, 4));
}

// With 5000 centiseconds on the clock from the first move on, every budget is 0: one depth per
// move, so the game is the same on every run. It ends in a mate or a stalemate.
TEST(Search, SelfPlayGameRunsToItsEndTheSameWayTwice) {
    auto input_with = [](int moves) {
        std::string input = "xboard\n";
        for (int i = 0; i < moves; i++) input += "time 5000\ngo\n";
        return input + "quit\n";
    };
    // Whatever the engine is asked to do after the game's end does not matter here.
    auto first = run_engine({"-xbook"}, input_with(1000));
    std::smatch result;
    ASSERT_TRUE(std::regex_search(first.out, result, std::regex(RESULT_LINE)))
        << "no result within 1000 moves";
    std::size_t end = first.out.find('\n', std::size_t(result.position(0)) + 1) + 1;
    std::string game = first.out.substr(0, end);

    std::vector<std::string> moves = engine_moves(game);
    int choices = 0;
    for (std::size_t at = 0; (at = game.find("z I've got 5000 so I'll stop after 0 csec\n", at)) !=
                             std::string::npos; at++)
        choices++;
    ASSERT_GT(choices, 10);

    reset_engine_state();
    int side = 0;
    for (std::size_t i = 0; i < moves.size(); i++) {
        ASSERT_TRUE(play_if_legal(moves[i].substr(0, 4) + (moves[i][4] == ' ' ? "" : moves[i].substr(4, 1)), side))
            << "move " << i + 1 << ": " << moves[i];
        side = 1 - side;
    }
    EXPECT_TRUE(no_legal_moves(side)) << "the game must be over after the last move";
    std::string verdict = result[2];
    if (verdict == "1/2-1/2")
        EXPECT_FALSE(in_check(side));
    else
        EXPECT_EQ(verdict, side == 1 ? "1-0" : "0-1");

    // The same number of moves again: the same output, ending with the result.
    auto second = run_engine({"-xbook"}, input_with(choices));
    EXPECT_EQ(second.exitStatus, 0);
    EXPECT_EQ(without_times(second.out), without_times(game));
}

// The end of a game the engine decides: the board, then the mating move (if the engine has
// one) and the result.
TEST(Search, DecidedGamesAreAnnounced) {
    struct EndCase {
        const char* name;
        const char* input;
        const char* tail;            // the output ends with this
        const char* lastMove;        // the move played and the last thinking line's; or none
        int lastScore;               // the last thinking line's score, when a move is played
        std::vector<const char*> patterns;  // found in the output as well
    };
    const EndCase cases[] = {
        {"mate in one, 1.e4 e5 2.Bc4 Nc6 3.Qh5 Nf6: Qxf7 mates",
         "xboard\nforce\ne2e4\ne7e5\nf1c4\nb8c6\nd1h5\ng8f6\nwhite\ngo\nquit\n",
         "r . b q k b . r  8\n"
         "p p p p . p p p  7\n"
         ". . n . . n . .  6\n"
         ". . . . p . . Q  5\n"
         ". . B . P . . .  4\n"
         ". . . . . . . .  3\n"
         "P P P P . P P P  2\n"
         "R N B . K . N R  1\n"
         "\n"
         "a b c d e f g h\n"
         "\n"
         "move h5f7 \n"
         "z arg r = 1 , player = 0\n"
         "1-0 {White Mates :-) }\n",
         "h5f7", 100000, {}},
        // The first window fails low before any move was recorded: that line shows move 0 to
        // 0. The repeat with the full window finds the mate; its line follows the ordering's
        // error text about the empty move list, which has no line end of its own.
        {"mated, 1.f3 e5 2.g4 Qh4",
         "xboard\nforce\nf2f3\ne7e5\ng2g4\nd8h4\nwhite\ngo\nquit\n",
         "r n b . k b n r  8\n"
         "p p p p . p p p  7\n"
         ". . . . . . . .  6\n"
         ". . . . p . . .  5\n"
         ". . . . . . P q  4\n"
         ". . . . . P . .  3\n"
         "P P P P P . . P  2\n"
         "R N B Q K B N R  1\n"
         "\n"
         "a b c d e f g h\n"
         "\n"
         "z arg r = 0 , player = 0\n"
         "0-1 {Black Mates - have a bannana}\n",
         nullptr, 0,
         {R"(fail low \*+-?\d+,-?\d+\n1 0 \d+ 0 from 0 to 0\n)",
          R"(FIX_ME2 -100000 \d+ 0 from -?\d+ to -?\d+\nr n b \. k)"}},
    };
    for (const auto& c : cases) {
        auto run = run_engine({"-xbook"}, c.input);
        EXPECT_EQ(run.exitStatus, 0) << c.name;
        EXPECT_TRUE(ends_with(run.out, c.tail)) << c.name << "\n" << run.out;
        std::vector<std::string> moves = engine_moves(run.out);
        if (c.lastMove == nullptr) {
            EXPECT_TRUE(moves.empty()) << c.name << "\n" << run.out;
        } else {
            std::vector<Thinking> thinking = thinking_lines(run.out);
            ASSERT_FALSE(thinking.empty()) << c.name;
            EXPECT_EQ(thinking.back().score, c.lastScore) << c.name;
            ASSERT_EQ(moves.size(), 1u) << c.name;
            EXPECT_EQ(moves[0].substr(0, 4), c.lastMove) << c.name;
            EXPECT_EQ(move_text_of_squares(thinking.back().from, thinking.back().to), c.lastMove)
                << c.name;
        }
        for (const char* pattern : c.patterns)
            EXPECT_TRUE(std::regex_search(run.out, std::regex(pattern)))
                << c.name << "\n" << run.out;
    }
}

TEST(Search, ForcedMoveIsPlayedWithoutDeepening) {
    // 1.e3 f5 2.Qh5+: only g7-g6 answers the check.
    auto run = run_engine({"-xbook"}, "xboard\nforce\ne2e3\nf7f5\nd1h5\nblack\ngo\nquit\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(std::regex_search(run.out, std::regex(
        "\nz I've got 12000 so I'll stop after 150 csec\n"
        "z Like I have a choice\\?\n"
        "2 -?[0-9]+ [0-9]+ [0-9]+ from 49 to 41\n"
        "move g7g6 \n$"))) << run.out;
}

TEST(Search, ResignsWhenFarBehindAndPlaysOn) {
    // Black's knight and queen jump in to take White's queen, rook and knight.
    auto run = run_on_fake_clock({"-xbook"},
                                 "xboard\nforce\nh2h3\nb8d1\na2a3\nd8a1\na3a4\na1b1\nwhite\ngo\nquit\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(std::regex_search(run.out, std::regex(
        "\nresign\nz I've got 12000 so I'll stop after 250 csec\n"))) << run.out;
    std::vector<std::string> moves = engine_moves(run.out);
    ASSERT_EQ(moves.size(), 1u) << run.out;
    reset_engine_state();
    play_moves({"h2h3", "b8d1", "a2a3", "d8a1", "a3a4", "a1b1"});
    EXPECT_TRUE(play_if_legal(moves[0].substr(0, 4), 0)) << moves[0];
}

TEST(Search, StalematedEngineAnnouncesTheDraw) {
    // Loyd's ten-move stalemate, with the engine to play Black.
    auto run = run_engine({"-xbook"},
                          "xboard\nforce\ne2e3\na7a5\nd1h5\na8a6\nh5a5\nh7h5\nh2h4\na6h6\na5c7\nf7f6\n"
                          "c7d7\ne8f7\nd7b7\nd8d3\nb7b8\nd3h7\nb8c8\nf7g6\nc8e6\nblack\ngo\nquit\n");
    EXPECT_EQ(run.exitStatus, 0);
    const std::string tail =
        ". . . . . b n r  8\n"
        ". . . . p . p q  7\n"
        ". . . . Q p k r  6\n"
        ". . . . . . . p  5\n"
        ". . . . . . . P  4\n"
        ". . . . P . . .  3\n"
        "P P P P . P P .  2\n"
        "R N B . K B N R  1\n"
        "\n"
        "a b c d e f g h\n"
        "\n"
        "z arg r = 2 , player = 1\n"
        "1/2-1/2 {Draw - StaleMate}\n";
    EXPECT_TRUE(ends_with(run.out, tail)) << run.out;
    EXPECT_TRUE(engine_moves(run.out).empty()) << run.out;
    std::vector<Thinking> thinking = thinking_lines(run.out);
    ASSERT_FALSE(thinking.empty());
    EXPECT_EQ(thinking.back().score, 0);
}

TEST(Search, StalemateInDebugModeLooksForTheResult) {
    auto run = run_engine({"-xbook"},
                          "xboard\nforce\ne2e3\na7a5\nd1h5\na8a6\nh5a5\nh7h5\nh2h4\na6h6\na5c7\nf7f6\n"
                          "c7d7\ne8f7\nd7b7\nd8d3\nb7b8\nd3h7\nb8c8\nf7g6\nc8e6\ndebug\nblack\ngo\nquit\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(std::regex_search(run.out, std::regex(
        "\nlooking for result\n\\. \\. \\. \\. \\. b n r  8\n(.*\n){10}stale 1\n"
        "z arg r = 2 , player = 1\n1/2-1/2 \\{Draw - StaleMate\\}\n$"))) << run.out;
}

namespace {

// After 1.e4 e5 2.Nf3 Nc6 3.Bc4 Nf6 4.d3 Bc5, with White to move.
const char* const ITALIAN = "e2e4\ne7e5\ng1f3\nb8c6\nf1c4\ng8f6\nd2d3\nf8c5\n";
// Both sides' pawns pushed into each other: a first iteration of millions of captures.
const char* const PAWN_STORM =
    "e2e4\ne7e5\nd2d4\nd7d5\nc2c4\nc7c5\nf2f4\nf7f5\ng2g4\ng7g5\nb2b4\nb7b5\nd1d3\nd8d6\n"
    "c1e3\nc8e6\nb1c3\nb8c6\n";

// Replays the force-mode move lines of `moves` on the in-process board.
void replay(const std::string& moves) {
    reset_engine_state();
    int side = 0;
    for (const auto& move : lines_of(moves)) {
        ASSERT_TRUE(play_if_legal(move, side)) << move;
        side = 1 - side;
    }
}

}  // namespace

// A move choice never runs past a quarter of the clock nor past three budgets: no thinking
// line shows more time than that, and a legal move is played even with no clock at all.
TEST(Search, ShortClocksStayWithinTheHardLimit) {
    struct Case { const char* name; const char* moves; int clock; int latestLine; };
    const Case cases[] = {
        // 7 ms: time for a few iterations, each finished within the first centisecond or so.
        {"opening, 3 cs", ITALIAN, 3, 1},
        // 0 ms: the first search call gives up, no iteration is shown.
        {"opening, 0 cs", ITALIAN, 0, -1},
        {"heavy first iteration, 0 cs", PAWN_STORM, 0, -1},
        {"heavy first iteration, 40 cs", PAWN_STORM, 40, 10},
        // Budget 30 cs: three budgets, 90 cs, come before a quarter of the clock, 250 cs.
        {"opening, 1000 cs", ITALIAN, 1000, 90},
        {"heavy first iteration, 1000 cs", PAWN_STORM, 1000, 90},
    };
    for (const auto& c : cases) {
        std::string clock = std::to_string(c.clock);
        auto run = run_engine({"-xbook"}, std::string("xboard\nforce\n") + c.moves + "time " +
                                              clock + "\nwhite\ngo\nquit\n");
        EXPECT_EQ(run.exitStatus, 0) << c.name;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(run.out, m, std::regex(
            "\nz Time left =" + clock + "\nz I've got " + clock +
            " so I'll stop after [0-9]+ csec\n((.*\n)*)move ([a-h][1-8][a-h][1-8]) \n$")))
            << c.name << "\n" << run.out;
        std::vector<std::string> between = lines_of(m[1]);
        if (c.latestLine < 0) {
            EXPECT_EQ(between.size(), 0u) << c.name << "\n" << run.out;
        }
        for (const auto& line : between) {
            std::smatch t;
            ASSERT_TRUE(std::regex_match(line, t, THINKING) ||
                        std::regex_match(line, std::regex("z \\*.*fail.*")))
                << c.name << ": " << line;
            if (!t.empty()) {
                EXPECT_LE(std::stoi(t[3]), c.latestLine) << c.name << ": " << line;
            }
        }
        replay(c.moves);
        EXPECT_TRUE(play_if_legal(m[3], 0)) << c.name << ": " << m[3];
    }
}

// With an ordinary clock the iterations are the ones the engine has always printed for this
// position (depth, score, nodes and move; time aside), every one of them up to the first that
// ends past the budget, and the move is the last one's. The stand-in clock of
// tools/fake_clock.c moves 2 ms at every reading, so how far the search gets depends on the
// readings it takes, not on the machine or its load.
TEST(Search, OrdinaryClockSearchesAsItAlwaysDid) {
#ifndef ZEMUR_FAKE_CLOCK
    GTEST_SKIP() << "this build's engine cannot have the stand-in clock preloaded";
#else
    const std::vector<std::string> expected = {
        "2 -10 T 6978 from 6 to 21",   "3 9 T 209274 from 6 to 21",     "4 -10 T 818689 from 6 to 21",
        "5 9 T 3364153 from 6 to 21",  "6 -2 T 19555847 from 6 to 21",
    };
    EngineSetup setup;
    setup.environment = {std::string("LD_PRELOAD=") + ZEMUR_FAKE_CLOCK, "ZEMUR_CLOCK_STEP_MS=2",
                         "ASAN_OPTIONS=verify_asan_link_order=0"};
    auto run = run_engine({"-xbook"}, std::string("xboard\nforce\n") + ITALIAN + "time 12000\nwhite\ngo\nquit\n",
                          setup);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_NE(run.out.find("z I've got 12000 so I'll stop after 250 csec\n"), std::string::npos) << run.out;
    std::vector<std::string> lines;
    for (const auto& line : lines_of(without_times("\n" + run.out)))
        if (std::regex_match(line, std::regex(R"(\d+ -?\d+ T \d+ from -?\d+ to -?\d+)")))
            lines.push_back(line);
    EXPECT_EQ(lines, expected) << run.out;
    EXPECT_EQ(engine_moves(run.out), std::vector<std::string>{"b1c3 "}) << run.out;
#endif
}
