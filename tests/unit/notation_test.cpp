// tests/unit/notation_test.cpp: move text decoded and played for the opponent, the engine's
// "move" line, and the result announcements.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/make_move.h"
#include "board/position.h"
#include "frontend/face.h"
#include "frontend/notation.h"
#include "frontend/session.h"
#include "search/settings.h"
#include "tests/support/board_setup.h"
#include "tests/support/diagram.h"

namespace {

// Out of console mode (no echo, no diagrams after the move) and in force mode (no answer),
// so what is printed comes from the move handling alone.
class Notation : public testing::Test {
protected:
    // The reset runs first so that the four settings assigned after it are the ones a test starts
    // with. Force mode is switched on with -1, the same value that stands for true in the verbose
    // loop of CheckGameEnd.
    void SetUp() override {
        reset_engine_state();
        interfaceMode = 1;
        forceMode = -1;
        bookEnabled = 0;
        verbose = 0;
    }
    // These are globals that outlive the fixture, so they go back to 0 for whatever test runs
    // next: parse() leaves sideToMove changed, and CheckGameEnd ends with verbose at -1.
    void TearDown() override {
        interfaceMode = 0;
        forceMode = 0;
        verbose = 0;
        sideToMove = 0;
    }

    // Plays `text` for `side` as the opponent's move line and returns what was printed.
    static std::string parse(int side, const char* text) {
        // parse_user_move() takes no arguments, so the side, the line and its length have to be in
        // the globals before the call.
        sideToMove = side;
        std::snprintf(inputLine, sizeof inputLine, "%s\n", text);
        // The length leaves out the newline: "e2e4" is stored as "e2e4\n" and gives 5 - 1 = 4.
        inputLength = int(std::string(inputLine).size()) - 1;
        testing::internal::CaptureStdout();
        parse_user_move();
        return testing::internal::GetCapturedStdout();
    }
};

const char* const START = START_PLACEMENT;

}  // namespace

// Squares count from h1 = 0 towards the a-file and then up the ranks, so e2 is 8 + 3 = 11 and a8
// is 63. A promotion is folded into the target: rook, knight, bishop and queen add 8, 16, 24 or 32
// to a target on the last rank, so e8 = 59 with a queen gives 91. Elsewhere the same amount is
// subtracted, so d1 = 4 with a queen gives -28. Decoding judges the form of the text and not the
// move, which is why e2e4q is accepted as 27 - 32 = -5.
TEST_F(Notation, DecodeMoveText) {
    struct Case { const char* text; int from, to; };
    const Case cases[] = {
        {"e2e4", 11, 27},
        {"h1a8", 0, 63},
        {"a1h8", 7, 56},
        {"e7e8q", 51, 91},
        {"e7e8=q", 51, 91},
        {"e7e8r", 51, 67},
        {"e7e8=n", 51, 75},
        {"e7e8b", 51, 83},
        {"d2d1q", 12, -28},
        {"d2d1r", 12, -4},
        {"e7e8Q", 51, 59},   // upper case is no promotion letter
        {"e7e8x", 51, 59},
        {"e7e8=", 51, 59},
        {"e2e4q", 11, -5},   // a promotion letter below the last rank counts downwards
    };
    for (const auto& c : cases) {
        // No row expects -1, so an output that the decoder left unwritten shows up as a mismatch.
        int from = -1, to = -1;
        ASSERT_TRUE(decode_move_text(c.text, &from, &to)) << c.text;
        EXPECT_EQ(from, c.from) << c.text;
        EXPECT_EQ(to, c.to) << c.text;
    }
}

TEST_F(Notation, DecodeRefusesTextThatIsNoMove) {
    // In order: a rank above 8, a file beyond h, an upper-case file letter, a target without its
    // rank, and a rank below 1.
    const char* const texts[] = {"e2e9", "i2e4", "E2e4", "e2e", "e2e0"};
    for (const char* text : texts) {
        // The text is reported as given: a line read from the input brings its own newline.
        std::string line = std::string(text) + "\n";
        int from = -1, to = -1;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(decode_move_text(line.c_str(), &from, &to)) << text;
        // Two newlines are expected here, one carried in by the text and one added by the message.
        // The second call passes the bare text and so expects a single one.
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Error (unrecognised move): " + std::string(text) + "\n\n")
            << text;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(decode_move_text(text, &from, &to)) << text;
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Error (unrecognised move): " + std::string(text) + "\n")
            << text;
    }
}

// Only the king's move from its own square to its castling target is a castling.
TEST_F(Notation, CastlingMapping) {
    // Expected values after both steps, decoding and mapping. A castling loses its squares
    // altogether: e1g1 decodes to 3,1 and becomes CASTLING,30000. The other rows must keep their
    // plain squares.
    struct Case { const char* name; const char* placement; const char* text; int from, to; };
    // Both kings and all four rooks stand at home, so one placement serves the four castlings and
    // also the plain king step e1f1.
    const char* const home = "r3k2r/8/8/8/8/8/8/R3K2R";
    const Case cases[] = {
        {"white king-side", home, "e1g1", CASTLING, 30000},
        {"white queen-side", home, "e1c1", CASTLING, 20000},
        {"black king-side", home, "e8g8", CASTLING, 60000},
        {"black queen-side", home, "e8c8", CASTLING, 50000},
        {"knight f3-g1", "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R", "f3g1", 18, 1},
        {"rook h1-g1", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQK2R", "h1g1", 0, 1},
        {"queen d1-c1", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RN1QKBNR", "d1c1", 4, 5},
        {"bishop d2-c1", "rnbqkbnr/pppppppp/8/8/8/8/PPPBPPPP/RN1QKBNR", "d2c1", 12, 5},
        {"white knight to g8 beside the black king", "rnbqk2r/pppppppp/7N/8/8/8/8/4K3", "h6g8", 40,
         57},
        {"white knight to c8 beside the black king", "r3k3/8/1N6/8/8/8/8/4K3", "b6c8", 46, 61},
        {"black knight to g1 beside the white king", "4k3/8/8/8/8/7n/8/4K2R", "h3g1", 16, 1},
        {"queen on e1, king elsewhere", "4k3/8/8/8/8/8/4K3/4Q2R", "e1g1", 3, 1},
        {"black queen on e8, king elsewhere", "3kq3/8/8/8/8/8/8/4K3", "e8c8", 59, 61},
        {"white king on e8", "4K3/8/8/8/8/8/8/k7", "e8g8", 59, 57},
        {"black king on e1", "8/8/8/8/8/8/8/4k2K", "e1g1", 3, 1},
        {"white king on e1 to f1", home, "e1f1", 3, 2},
    };
    for (const auto& c : cases) {
        // The board must be set before mapping, because the same text can mean two things: e1g1 is
        // a castling with the white king on e1, but stays 3,1 with a queen or the black king
        // there.
        place_pieces(c.placement);
        int from, to;
        ASSERT_TRUE(decode_move_text(c.text, &from, &to)) << c.name;
        map_castling(from, &from, &to);
        EXPECT_EQ(from, c.from) << c.name;
        EXPECT_EQ(to, c.to) << c.name;
    }
}

// Each refused move prints its line with the line's own newline, and leaves the position,
// the side to move, the undo stack and gamePly as they were.
TEST_F(Notation, RefusedMovesChangeNothing) {
    struct Case {
        const char* name;
        const char* placement;
        int side;
        const char* text;
        std::string out;
    };
    // The first newline belongs to the typed line and the second to the message, as with the
    // decoder's error text.
    const auto illegal = [](const char* text) {
        return "Illegal move: " + std::string(text) + "\n\n";
    };
    // The promotion rows rely on the sign of the code: e2e4=q decodes to -5, a black code for a
    // white pawn, and a7a8q to 95, a white code for a black pawn. In the last row the pawn
    // captures d5 sideways and then leaves for d6, which opens the fifth rank from the rook on a5
    // to the king on h5. Both steps must be undone, though the diagram of the first has already
    // been printed.
    const Case cases[] = {
        {"onto its own piece", START, 0, "d1d2", illegal("d1d2")},
        {"black onto its own piece", START, 1, "g8e7", illegal("g8e7")},
        {"from-square equals target", START, 0, "e2e2", illegal("e2e2")},
        {"a rook with a promotion letter", "4k3/8/8/8/8/8/8/R3K3", 0, "a1a8q", illegal("a1a8q")},
        {"a knight with a promotion letter", "4k3/8/8/8/8/8/8/1N2K3", 0, "b1c3q", illegal("b1c3q")},
        {"a white pawn with a black promotion", "4k3/8/8/8/8/8/4P3/K7", 0, "e2e4=q",
         illegal("e2e4=q")},
        {"a black pawn with a white promotion", "4k3/p7/8/8/8/8/8/4K3", 1, "a7a8q",
         illegal("a7a8q")},
        {"castling without the rook", "4k3/8/8/8/8/8/8/4K3", 0, "e1g1", illegal("e1g1")},
        {"castling with the rook elsewhere", "4k3/8/8/8/8/8/8/4KR2", 0, "e1g1", illegal("e1g1")},
        {"castling with a piece between", "rn2k3/8/8/8/8/8/8/4K3", 1, "e8c8", illegal("e8c8")},
        {"castling with its own piece on the target", "4k3/8/8/8/8/8/8/4K1NR", 0, "e1g1",
         illegal("e1g1")},
        {"a pinned piece", "4k3/4r3/8/8/8/8/4B3/4K3", 0, "e2d3", illegal("e2d3")},
        {"the king into check", "4k3/8/8/8/8/8/3r4/4K3", 0, "e1e2", illegal("e1e2")},
        {"white diagonal step, its own pawn beside", "4k3/8/8/3PP3/8/8/8/4K3", 0, "e5d6",
         illegal("e5d6")},
        {"black diagonal step, its own pawn beside", "4k3/8/8/8/3pp3/8/8/4K3", 1, "d4e3",
         illegal("d4e3")},
        {"en passant that uncovers the king: the sideways step is taken back",
         "4k3/8/8/r2pP2K/8/8/8/8", 0, "e5d6",
         "z prom4\n" + diagram("4k3/8/8/r2P3K/8/8/8/8") + illegal("e5d6")},
    };
    for (const auto& c : cases) {
        place_pieces(c.placement);
        // Taken after the pieces are placed and before the move, so a capture or half step that
        // was not undone shows as a different placement.
        std::string before = placement_of_board();
        EXPECT_EQ(parse(c.side, c.text), c.out) << c.name;
        EXPECT_EQ(placement_of_board(), before) << c.name;
        EXPECT_EQ(sideToMove, c.side) << c.name;
        // An undoTop of -1 means an empty undo stack, and gamePly starts at 1, so a trial move
        // that was made must also have been removed from both.
        EXPECT_EQ(undoTop, -1) << c.name;
        EXPECT_EQ(gamePly, 1) << c.name;
    }
}

// A pawn stepping diagonally onto an empty square first steps sideways onto the square
// beside it, and the diagram of that step is printed even out of console mode.
TEST_F(Notation, EnPassantIsPlayedInTwoSteps) {
    struct Case {
        const char* placement;
        int side;
        const char* text;
        const char* note;
        const char* sideways;  // placement after the sideways step
        const char* after;
    };
    // There is one row for each colour and direction, and each has its own note, prom1 to prom4.
    // In the first, the black pawn on e4 captures the white pawn by stepping to d4, then moves
    // straight down to d3.
    const Case cases[] = {
        {"4k3/8/8/8/3Pp3/8/8/4K3", 1, "e4d3", "z prom1\n", "4k3/8/8/8/3p4/8/8/4K3",
         "4k3/8/8/8/8/3p4/8/4K3"},
        {"4k3/8/8/8/3pP3/8/8/4K3", 1, "d4e3", "z prom2\n", "4k3/8/8/8/4p3/8/8/4K3",
         "4k3/8/8/8/8/4p3/8/4K3"},
        {"4k3/8/8/4Pp2/8/8/8/4K3", 0, "e5f6", "z prom3\n", "4k3/8/8/5P2/8/8/8/4K3",
         "4k3/8/5P2/8/8/8/8/4K3"},
        {"4k3/8/8/3pP3/8/8/8/4K3", 0, "e5d6", "z prom4\n", "4k3/8/8/3P4/8/8/8/4K3",
         "4k3/8/3P4/8/8/8/8/4K3"},
    };
    for (const auto& c : cases) {
        place_pieces(c.placement);
        EXPECT_EQ(parse(c.side, c.text), c.note + diagram(c.sideways)) << c.text;
        EXPECT_EQ(placement_of_board(), c.after) << c.text;
        // The turn passes once for the whole capture, while both steps count in gamePly, which
        // goes from 1 to 3.
        EXPECT_EQ(sideToMove, 1 - c.side) << c.text;
        EXPECT_EQ(gamePly, 3) << c.text;
    }
}

TEST_F(Notation, PrintEngineMove) {
    struct Case { int from, to; const char* out; };
    const Case cases[] = {
        {11, 27, "move e2e4 \n"},
        {7, 56, "move a1h8 \n"},
        {51, 67, "move e7e8r\n"},
        {51, 75, "move e7e8n\n"},
        {51, 83, "move e7e8b\n"},
        {51, 91, "move e7e8q\n"},
        {55, 94, "move a7b8q\n"},   // capturing promotion
        {48, 64, "move h7h8r\n"},   // lowest white code
        {49, 95, "move g7a8q\n"},   // highest white code
        {12, -4, "move d2d1r\n"},
        {12, -12, "move d2d1n\n"},
        {12, -20, "move d2d1b\n"},
        {12, -28, "move d2d1q\n"},
        {8, -32, "move h2h1q\n"},   // lowest black code
        {15, -1, "move a2a1r\n"},   // highest black code
        {CASTLING, 30000, "move e1g1 \n"},
        {CASTLING, 20000, "move e1c1 \n"},
        {CASTLING, 60000, "move e8g8 \n"},
        {CASTLING, 50000, "move e8c8 \n"},
        {64, 27, "face (part of the engine) can't understand engine's move 64,27\nmove ??e4 \n"},
        {-1, 27, "face (part of the engine) can't understand engine's move -1,27\nmove ??e4 \n"},
        {11, 96, "face can't understand engine's move 11,96 \nmove e2?? \n"},
        {11, -33, "face can't understand engine's move 11,-33 \nmove e2?? \n"},
        {70, 100, "face (part of the engine) can't understand engine's move 70,100\n"
                  "face can't understand engine's move 70,100 \nmove ???? \n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        print_engine_move(c.from, c.to);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << c.from << "," << c.to;
    }
}

TEST_F(Notation, PrintResult) {
    struct Case { int result, side; const char* line; };
    // The result is seen from the given side: 0 is a loss, 1 a win and 2 a stalemate. Hence 0 for
    // white and 1 for black both announce 0-1. An unknown result or side prints nothing beyond the
    // argument line.
    const Case cases[] = {
        {0, 0, "0-1 {Black Mates - have a bannana}\n"},
        {0, 1, "1-0 {White Mates  :~( }\n"},
        {1, 0, "1-0 {White Mates :-) }\n"},
        {1, 1, "0-1 {Black Mates :-) }\n"},
        {2, 0, "1/2-1/2 {Draw - StaleMate}\n"},
        {2, 1, "1/2-1/2 {Draw - StaleMate}\n"},
        {3, 0, ""},
        {0, 2, ""},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        print_result(c.result, c.side);
        // The argument line is expected for every row, including those with no announcement.
        std::string first = "z arg r = " + std::to_string(c.result) +
                            " , player = " + std::to_string(c.side) + "\n";
        EXPECT_EQ(testing::internal::GetCapturedStdout(), first + c.line)
            << c.result << "," << c.side;
    }
}

// The engine, playing `side`, ends the game or plays its chosen move; with verbose set a
// diagnostic line joins the announcement.
TEST_F(Notation, CheckGameEnd) {
    // The four strings are kept in printing order, so the expected output is their concatenation,
    // with the two verbose parts left out when verbose is 0.
    struct Case {
        const char* name;
        const char* placement;
        int side;
        const char* from;
        const char* to;
        std::string moveLine, verboseBefore, result, verboseAfter;
        const char* after;  // placement afterwards
    };
    // When the side to play has no legal move, the from and to squares are mere fillers: nothing
    // is played and the placement stays as it was. Otherwise the move is played and printed before
    // the opponent is examined. "stale 1" therefore means the engine's own side is stalemated and
    // "stale 2" the opponent, though the player in the argument line remains the engine's side in
    // both.
    const Case cases[] = {
        {"white is mated", "k7/8/8/8/8/8/5PPP/r5K1", 0, "g1", "h1", "", "loss\n",
         "z arg r = 0 , player = 0\n0-1 {Black Mates - have a bannana}\n", "",
         "k7/8/8/8/8/8/5PPP/r5K1"},
        {"black is mated", "R5k1/5ppp/8/8/8/8/8/K7", 1, "g8", "h8", "", "loss\n",
         "z arg r = 0 , player = 1\n1-0 {White Mates  :~( }\n", "", "R5k1/5ppp/8/8/8/8/8/K7"},
        {"white is stalemated", "7k/8/8/8/8/8/5q2/7K", 0, "h1", "g1", "", "stale 1\n",
         "z arg r = 2 , player = 0\n1/2-1/2 {Draw - StaleMate}\n", "", "7k/8/8/8/8/8/5q2/7K"},
        {"white mates", "k7/8/1K6/8/8/8/8/7R", 0, "h1", "h8", "move h1h8 \n", "",
         "z arg r = 1 , player = 0\n1-0 {White Mates :-) }\n", "win\n", "k6R/8/1K6/8/8/8/8/8"},
        {"black mates", "7r/8/8/8/8/1k6/8/K7", 1, "h8", "h1", "move h8h1 \n", "",
         "z arg r = 1 , player = 1\n0-1 {Black Mates :-) }\n", "win\n", "8/8/8/8/8/1k6/8/K6r"},
        {"white stalemates", "k7/2K5/8/8/8/8/8/1Q6", 0, "b1", "b6", "move b1b6 \n", "stale 2\n",
         "z arg r = 2 , player = 0\n1/2-1/2 {Draw - StaleMate}\n", "", "k7/2K5/1Q6/8/8/8/8/8"},
        {"the game goes on", START, 0, "e2", "e4", "move e2e4 \n", "", "", "",
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR"},
    };
    for (int v : {0, -1}) {
        for (const auto& c : cases) {
            // The pieces are set up again for each run, since a row that plays its move leaves the
            // board changed for the second, verbose pass.
            place_pieces(c.placement);
            verbose = v;
            testing::internal::CaptureStdout();
            check_game_end(c.side, sq(c.from), sq(c.to));
            // "loss" and "stale" come before the announcement, whereas "win" follows it.
            std::string expected = c.moveLine + (v ? c.verboseBefore : "") + c.result +
                                   (v ? c.verboseAfter : "");
            EXPECT_EQ(testing::internal::GetCapturedStdout(), expected)
                << c.name << (v ? ", verbose" : "");
            EXPECT_EQ(placement_of_board(), c.after) << c.name;
        }
    }
}
