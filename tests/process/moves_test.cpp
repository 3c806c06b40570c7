// tests/process/moves_test.cpp: the opponent's moves as text: echo, castling, promotion
// letters, refusals, moves the generator does not list, en-passant captures, and taking
// moves back.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/diagram.h"
#include "tests/support/engine_process.h"

namespace {

// The console echo of a move made for the opponent, and the diagram printed after it.
std::string played(const char* side, int from, int to, const char* placement) {
    return std::string(side) + " make_move(" + std::to_string(from) + "," + std::to_string(to) +
           ")\n" + diagram(placement);
}

// Moves typed in force mode, one a line: they alternate sides from White.
std::string forced(const std::vector<std::string>& moves) {
    std::string input = "force\n";
    for (const auto& m : moves) input += m + "\n";
    return input;
}

const char* const AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR";
const std::string WHITE_E4 = played("WHITE", 11, 27, AFTER_E4);

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A run that must end as "quit" ends it, whatever the moves did to the game record.
void expect_clean_end(const EngineRun& run, const char* name) {
    EXPECT_EQ(run.exitStatus, 0) << name;
    EXPECT_FALSE(run.timedOut) << name;
    EXPECT_EQ(run.out.find("PANIC"), std::string::npos) << name;
    EXPECT_EQ(run.err, "") << name;
}

struct TailCase {
    const char* name;
    std::vector<std::string> moves;  // typed in force mode
    std::string tail;                // what the output must end with
};

void expect_tails(const TailCase* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; i++) {
        const TailCase& c = cases[i];
        auto run = run_engine({"-xbook"}, forced(c.moves) + "quit\n");
        expect_clean_end(run, c.name);
        std::size_t shown = run.out.size() > 900 ? run.out.size() - 900 : 0;
        EXPECT_TRUE(ends_with(run.out, c.tail))
            << c.name << "\n--- output ends with:\n" << run.out.substr(shown);
    }
}

const std::vector<std::string> KINGSIDE_PREP = {"e2e4", "e7e5", "g1f3", "g8f6", "f1c4", "f8c5"};
const std::vector<std::string> QUEENSIDE_PREP = {"d2d4", "d7d5", "b1c3", "b8c6",
                                                 "c1f4", "c8f5", "d1d2", "d8d7"};

std::vector<std::string> plus(std::vector<std::string> moves,
                              std::initializer_list<const char*> more) {
    for (const char* m : more) moves.push_back(m);
    return moves;
}

}  // namespace

TEST(Moves, OpponentMoveIsEchoedAndAnswered) {
    auto run = run_engine({"-xbook"}, "time 5000\ne2e4\nquit\n");
    EXPECT_EQ(run.exitStatus, 0);
    std::string expected = std::string(INITIAL_BOARD) + "z Time left =5000\n" + WHITE_E4 +
                           "BLACK computer_move()\n";
    ASSERT_EQ(run.out.substr(0, expected.size()), expected);
    std::string answer = run.out.substr(expected.size());
    ASSERT_TRUE(std::regex_search(answer, std::regex("\nmove [a-h][1-8][a-h][1-8] \n")));
    EXPECT_TRUE(ends_with(answer, "\na b c d e f g h\n\n"));
}

TEST(Moves, CastlingByKingMoveAndShorthand) {
    const TailCase cases[] = {
        {"white e1g1", plus(KINGSIDE_PREP, {"e1g1"}),
         played("WHITE", 10000, 30000, "rnbqk2r/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1")},
        {"white o", plus(KINGSIDE_PREP, {"o"}),
         played("WHITE", 10000, 30000, "rnbqk2r/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1")},
        {"black e8g8", plus(KINGSIDE_PREP, {"e1g1", "e8g8"}),
         played("BLACK", 10000, 60000, "rnbq1rk1/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1")},
        {"black oo", plus(KINGSIDE_PREP, {"o", "oo"}),
         played("BLACK", 10000, 60000, "rnbq1rk1/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1")},
        {"white e1c1", plus(QUEENSIDE_PREP, {"e1c1"}),
         played("WHITE", 10000, 20000, "r3kbnr/pppqpppp/2n5/3p1b2/3P1B2/2N5/PPPQPPPP/2KR1BNR")},
        {"white o-o-o", plus(QUEENSIDE_PREP, {"o-o-o"}),
         played("WHITE", 10000, 20000, "r3kbnr/pppqpppp/2n5/3p1b2/3P1B2/2N5/PPPQPPPP/2KR1BNR")},
        {"black e8c8", plus(QUEENSIDE_PREP, {"e1c1", "e8c8"}),
         played("BLACK", 10000, 50000, "2kr1bnr/pppqpppp/2n5/3p1b2/3P1B2/2N5/PPPQPPPP/2KR1BNR")},
        {"black o-o", plus(QUEENSIDE_PREP, {"e1c1", "o-o"}),
         played("BLACK", 10000, 50000, "2kr1bnr/pppqpppp/2n5/3p1b2/3P1B2/2N5/PPPQPPPP/2KR1BNR")},
    };
    expect_tails(cases, sizeof cases / sizeof *cases);
}

// Moves onto g1, c1, g8 or c8 by anything but the king from its own square are ordinary.
TEST(Moves, MovesToCastlingSquaresByOtherPiecesAreOrdinary) {
    const TailCase cases[] = {
        {"knight f3-g1", {"g1f3", "a7a6", "f3g1"},
         played("WHITE", 18, 1, "rnbqkbnr/1ppppppp/p7/8/8/8/PPPPPPPP/RNBQKBNR")},
        {"rook h1-g1", {"g1f3", "a7a6", "h1g1"},
         played("WHITE", 0, 1, "rnbqkbnr/1ppppppp/p7/8/8/5N2/PPPPPPPP/RNBQKBR1")},
        {"queen d1-c1", {"d2d3", "a7a6", "c1d2", "a6a5", "d1c1"},
         played("WHITE", 4, 5, "rnbqkbnr/1ppppppp/8/p7/8/3P4/PPPBPPPP/RNQ1KBNR")},
        {"bishop d2-c1", {"d2d3", "a7a6", "c1d2", "a6a5", "d2c1"},
         played("WHITE", 12, 5, "rnbqkbnr/1ppppppp/8/p7/8/3P4/PPP1PPPP/RNBQKBNR")},
        {"white knight takes on g8 beside the black king",
         {"g1f3", "a7a6", "f3h4", "a6a5", "h4f5", "a5a4", "f5h6", "b7b6", "h6g8"},
         played("WHITE", 40, 57, "rnbqkbNr/2pppppp/1p6/8/p7/8/PPPPPPPP/RNBQKB1R")},
        {"e1g1 by the queen, the king on e2",
         {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1e2", "f8c5", "d1e1", "d7d6", "e1g1"},
         played("WHITE", 3, 1, "r1bqk2r/ppp2ppp/2np1n2/2b1p3/2B1P3/5N2/PPPPKPPP/RNB3QR")},
        {"e8c8 by the queen, the king on d7",
         {"e2e4", "d7d6", "d2d4", "c8e6", "g1f3", "e8d7", "b1c3", "d8e8", "f1e2", "e8c8"},
         played("BLACK", 59, 61, "rnq2bnr/pppkpppp/3pb3/8/3PP3/2N2N2/PPP1BPPP/R1BQK2R")},
    };
    expect_tails(cases, sizeof cases / sizeof *cases);
}

// The promotion letter is lower case, directly or after "="; anything else is no promotion.
TEST(Moves, PromotionLetters) {
    const std::vector<std::string> white = {"a2a7", "h7h6"};  // a pawn on a7, b8 to take
    const std::vector<std::string> black = {"a2a3", "h7h2", "b2b3"};  // a pawn on h2, g1 to take
    const TailCase cases[] = {
        {"a7b8q", plus(white, {"a7b8q"}),
         played("WHITE", 55, 94, "rQbqkbnr/1pppppp1/7p/8/8/8/1PPPPPPP/RNBQKBNR")},
        {"a7b8=q is the same move", plus(white, {"a7b8=q"}),
         played("WHITE", 55, 94, "rQbqkbnr/1pppppp1/7p/8/8/8/1PPPPPPP/RNBQKBNR")},
        {"a7b8=n", plus(white, {"a7b8=n"}),
         played("WHITE", 55, 78, "rNbqkbnr/1pppppp1/7p/8/8/8/1PPPPPPP/RNBQKBNR")},
        {"an upper-case letter is ignored", plus(white, {"a7b8Q"}),
         played("WHITE", 55, 62, "rPbqkbnr/1pppppp1/7p/8/8/8/1PPPPPPP/RNBQKBNR")},
        {"black h2g1q", plus(black, {"h2g1q"}),
         played("BLACK", 8, -31, "rnbqkbnr/ppppppp1/8/8/8/PP6/2PPPPP1/RNBQKBqR")},
    };
    expect_tails(cases, sizeof cases / sizeof *cases);
}

// A refused or unreadable move plays nothing and is not answered, even out of force mode;
// the next move is still White's from the start position.
TEST(Moves, UnreadableMoveTextIsRefused) {
    const char* const texts[] = {"e2e9", "z2e4", "e2a", "e2e0"};
    for (const char* text : texts) {
        auto run = run_engine({"-xbook"}, std::string(text) + "\nforce\ne2e4\nquit\n");
        expect_clean_end(run, text);
        std::string refusal = "Error (unrecognised move): " + std::string(text) + "\n\n";
        EXPECT_EQ(run.out, INITIAL_BOARD + refusal + WHITE_E4) << text;
    }
}

TEST(Moves, MoveLeavingTheKingAttackedIsRefused) {
    // After the fool's mate every white move leaves the king attacked; "white" ends force
    // mode, so an accepted move would be answered. "undo" shows the mate was the last move.
    auto run = run_engine({"-xbook"}, forced({"f2f3", "e7e5", "g2g4", "d8h4"}) +
                                          "white\na2a3\ne1f2\nundo\nquit\n");
    expect_clean_end(run, "fool's mate");
    EXPECT_TRUE(ends_with(run.out, played("BLACK", 60, 24,
                                          "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR") +
                                       "Illegal move: a2a3\n\nIllegal move: e1f2\n\n" +
                                       diagram("rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR")))
        << run.out;
}

// Moves the generator does not list are played unchanged unless the board could not make
// them; a refused one leaves the position as it was (the next move shows it).
TEST(Moves, UnlistedMoves) {
    const TailCase cases[] = {
        {"a pawn three squares ahead", {"e2e5"},
         played("WHITE", 11, 35, "rnbqkbnr/pppppppp/8/4P3/8/8/PPPP1PPP/RNBQKBNR")},
        {"a knight moved like a rook", {"b1b4"},
         played("WHITE", 6, 30, "rnbqkbnr/pppppppp/8/8/1N6/8/PPPPPPPP/R1BQKBNR")},
        {"castling after the king has moved and come back",
         plus(KINGSIDE_PREP, {"e1e2", "a7a6", "e2e1", "a6a5", "e1g1"}),
         played("WHITE", 10000, 30000, "rnbqk2r/1ppp1ppp/5n2/p1b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1")},
        {"onto its own piece", {"a1a2", "e2e4"},
         "Illegal move: a1a2\n\n" + WHITE_E4},
        {"castling through pieces", {"e1g1", "e2e4"},
         "Illegal move: e1g1\n\n" + WHITE_E4},
        {"castling without the rook", {"h2h4", "a7a6", "h1h3", "a6a5", "g1f3", "a5a4", "e2e3",
                                       "b7b6", "f1e2", "b6b5", "e1g1", "e1f1"},
         "Illegal move: e1g1\n\n" +
             played("WHITE", 3, 2, "rnbqkbnr/2pppppp/8/1p6/p6P/4PN1R/PPPPBPP1/RNBQ1K2")},
        {"an empty square to itself", {"e3e3", "e2e4"},
         "Illegal move: e3e3\n\n" + WHITE_E4},
        {"a knight with a promotion letter", {"g1h3q", "e2e4"},
         "Illegal move: g1h3q\n\n" + WHITE_E4},
        {"a diagonal step whose sideways square holds its own pawn", {"e2d3", "e2e4"},
         "Illegal move: e2d3\n\n" + WHITE_E4},
    };
    expect_tails(cases, sizeof cases / sizeof *cases);
}

// A move from an empty square is refused by the board after the echo: nothing is played, the
// side stays, the book path is not extended and the engine does not answer. The board's error
// consumes one character of input, here the "X" before the next command.
TEST(Moves, MoveFromAnEmptySquareIsNotPlayed) {
    const std::string refused = std::string(INITIAL_BOARD) + "WHITE make_move(19,27)\n" +
                                "ERROR: Trying to move 19-27, but 19 is empty\n";
    auto run = run_engine({"-xbook"}, "e3e4\nXforce\ne2e4\nquit\n");
    expect_clean_end(run, "without book");
    EXPECT_EQ(run.out, refused + WHITE_E4);

    EngineSetup setup;
    setup.files["zemurbook.txt"] = "1e2e4e7e5\n";
    auto book = run_engine({}, "e3e4\nXquit\n", setup);
    expect_clean_end(book, "with book");
    EXPECT_EQ(book.out, "building book...done\n" + refused);
}

namespace {

// White's e5xd6 en passant after 1. e4 a6 2. e5 d5.
const std::vector<std::string> WHITE_EP = {"e2e4", "a7a6", "e4e5", "d7d5", "e5d6"};
const char* const BEFORE_D5 = "rnbqkbnr/1ppppppp/p7/4P3/8/8/PPPP1PPP/RNBQKBNR";
const char* const BEFORE_WHITE_EP = "rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR";
const char* const WHITE_EP_SIDEWAYS = "rnbqkbnr/1pp1pppp/p7/3P4/8/8/PPPP1PPP/RNBQKBNR";
const char* const AFTER_WHITE_EP = "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR";

}  // namespace

TEST(Moves, EnPassantCaptureByTheOpponent) {
    const TailCase cases[] = {
        {"white e5d6", WHITE_EP,
         "z prom4\n" + diagram(WHITE_EP_SIDEWAYS) + played("WHITE", 36, 44, AFTER_WHITE_EP)},
        {"black d4e3", {"a2a3", "d7d5", "a3a4", "d5d4", "e2e4", "d4e3"},
         "z prom2\n" + diagram("rnbqkbnr/ppp1pppp/8/8/P3p3/8/1PPP1PPP/RNBQKBNR") +
             played("BLACK", 27, 19, "rnbqkbnr/ppp1pppp/8/8/P7/4p3/1PPP1PPP/RNBQKBNR")},
    };
    expect_tails(cases, sizeof cases / sizeof *cases);
}

// Out of console mode only the sideways step's diagram is printed; "undo" takes back both
// steps silently, so the capture can be made again.
TEST(Moves, EnPassantInXboardModeStillShowsTheSidewaysStep) {
    const std::string capture = "z prom4\n" + diagram(WHITE_EP_SIDEWAYS);
    auto run = run_engine({"-xbook"}, "xboard\n" + forced(WHITE_EP) + "quit\n");
    expect_clean_end(run, "xboard");
    EXPECT_EQ(run.out, INITIAL_BOARD + ("\n" + capture));

    run = run_engine({"-xbook"}, "xboard\n" + forced(WHITE_EP) + "undo\ne5d6\nquit\n");
    expect_clean_end(run, "xboard undo");
    EXPECT_EQ(run.out, INITIAL_BOARD + ("\n" + capture + capture));
}

// An en-passant capture is one move of the game: taking it back restores the position before
// it, and the side that made each move is to move again.
TEST(Moves, TakingBackAnEnPassantCapture) {
    const std::string black_d6 =
        played("BLACK", 52, 44, "rnbqkbnr/1pp1pppp/p2p4/4P3/8/8/PPPP1PPP/RNBQKBNR");
    const TailCase cases[] = {
        {"undo, then the capture again", plus(WHITE_EP, {"undo", "e5d6"}),
         played("WHITE", 36, 44, AFTER_WHITE_EP) + diagram(BEFORE_WHITE_EP) + "z prom4\n" +
             diagram(WHITE_EP_SIDEWAYS) + played("WHITE", 36, 44, AFTER_WHITE_EP)},
        {"undo twice gives the move to black", plus(WHITE_EP, {"undo", "undo", "d7d6"}),
         played("WHITE", 36, 44, AFTER_WHITE_EP) + diagram(BEFORE_WHITE_EP) + diagram(BEFORE_D5) +
             black_d6},
        {"remove takes back the capture and the move before it", plus(WHITE_EP, {"remove", "d7d6"}),
         played("WHITE", 36, 44, AFTER_WHITE_EP) + diagram(BEFORE_D5) + black_d6},
        {"remove with the capture as the earlier move", plus(WHITE_EP, {"b8c6", "remove", "e5d6"}),
         played("BLACK", 62, 45, "r1bqkbnr/1pp1pppp/p1nP4/8/8/8/PPPP1PPP/RNBQKBNR") +
             diagram(BEFORE_WHITE_EP) + "z prom4\n" + diagram(WHITE_EP_SIDEWAYS) +
             played("WHITE", 36, 44, AFTER_WHITE_EP)},
        {"undo until nothing is left", plus(WHITE_EP, {"remove", "remove", "undo", "undo"}),
         diagram(BEFORE_D5) + diagram(AFTER_E4) +
             INITIAL_BOARD + "Error (no move to undo): undo\n"},
    };
    expect_tails(cases, sizeof cases / sizeof *cases);
}

// "white" and "black" change the side to move but not who made the moves: undo and remove
// still take each move back with its own side.
TEST(Moves, TakingBackAfterSettingTheSide) {
    const std::string e5 =
        played("BLACK", 51, 35, "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR");
    const std::string d4 = played("WHITE", 12, 28, "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR");
    const TailCase cases[] = {
        {"undo after white", {"e2e4", "white", "undo", "force", "d2d4"},
         WHITE_E4 + INITIAL_BOARD + d4},
        {"undo after black", {"e2e4", "e7e5", "black", "undo", "force", "e7e6"},
         e5 + diagram(AFTER_E4) +
             played("BLACK", 51, 43, "rnbqkbnr/pppp1ppp/4p3/8/4P3/8/PPPP1PPP/RNBQKBNR")},
        {"remove after black", {"e2e4", "e7e5", "black", "remove", "force", "d2d4"},
         e5 + INITIAL_BOARD + d4},
        {"remove after white", {"e2e4", "e7e5", "white", "remove", "force", "d2d4"},
         e5 + INITIAL_BOARD + d4},
    };
    expect_tails(cases, sizeof cases / sizeof *cases);
}

// The engine's own moves, searched or from the book, are moves of the game too.
TEST(Moves, TakingBackTheEngineMoves) {
    const std::string tail = diagram(AFTER_E4) + INITIAL_BOARD + "Error (no move to undo): undo\n";

    auto searched = run_engine({"-xbook"}, "time 5000\ne2e4\nforce\nundo\nundo\nundo\nquit\n");
    expect_clean_end(searched, "searched");
    EXPECT_TRUE(ends_with(searched.out, tail)) << searched.out;

    EngineSetup setup;
    setup.files["zemurbook.txt"] = "1e2e4e7e5\n";
    auto book = run_engine({}, "e2e4\nforce\nundo\nundo\nundo\nquit\n", setup);
    expect_clean_end(book, "book");
    EXPECT_NE(book.out.find("move e7e5 \nzthat was a book move\n"), std::string::npos) << book.out;
    EXPECT_TRUE(ends_with(book.out, tail)) << book.out;
}
