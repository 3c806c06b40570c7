// tests/unit/fen_test.cpp: positions read from FEN, put on the board and written back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/position.h"
#include "movegen/check.h"
#include "movegen/movelist.h"
#include "tests/support/board_setup.h"

namespace {

// Reads, applies and writes back a FEN; the text written, or the reader's complaint.
std::string round_trip(const char* text) {
    reset_engine_state();
    FenPosition position;
    if (const char* error = read_fen(text, &position)) return std::string("refused: ") + error;
    apply_fen(position);
    char out[FEN_TEXT_SIZE];
    write_fen(position.side, out);
    return out;
}

}  // namespace

TEST(Fen, GoodPositionsReadBackExactly) {
    const char* const cases[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R b KQk - 3 20",
        "r3k2r/8/8/8/8/8/8/R3K2R w KQq - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R w KQ - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R w Kk - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R w Qk - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R w Qq - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R w kq - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R b K - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R b Q - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R b k - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R b q - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R b - - 0 1",
        "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3",
        "rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 3",
        "rnbqkbnr/ppppppp1/8/6Pp/8/8/PPPPPP1P/RNBQKBNR w KQkq h6 0 3",
        "8/8/8/8/Pp6/8/8/k6K b - a3 0 60",
        "8/5pk1/6p1/8/3R4/6P1/r4PKP/8 w - - 17 40",
        "4k3/8/8/8/8/8/8/4K3 b - - 99 100000",
        "7k/8/8/8/8/8/8/K7 w - - 100000 1",
    };
    for (const char* c : cases) EXPECT_EQ(round_trip(c), c);
}

TEST(Fen, FourFieldsTakeTheStartClocks) {
    EXPECT_EQ(round_trip("4k3/8/8/8/8/8/8/4K3 b - -"), "4k3/8/8/8/8/8/8/4K3 b - - 0 1");
}

TEST(Fen, BadPositionsAreRefusedWithTheirReason) {
    reset_engine_state();
    struct Case { const char* fen; const char* reason; };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1", "the placement does not have 8 ranks"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq - 0 1",
         "the placement has more than 8 ranks"},
        {"rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "a rank of the placement does not hold 8 squares"},
        {"rnbqkbnr/pppppppp/7/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "a rank of the placement does not hold 8 squares"},
        {"rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "the placement holds a character that is no piece"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w kq - 0 1",
         "white does not have exactly one king"},
        {"4k3/8/8/8/8/8/8/k3K3 w - - 0 1", "black does not have exactly one king"},
        {"4K3/8/8/8/8/8/8/4K3 w - - 0 1", "white does not have exactly one king"},
        {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "a pawn stands on the first or last rank"},
        {"4k3/8/8/8/8/8/8/p3K3 w - - 0 1", "a pawn stands on the first or last rank"},
        {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "the side to move is not w or b"},
        {"4k3/8/8/8/8/8/8/4K2r b - - 0 1", "the side not to move is in check"},
        {"4k3/8/8/8/8/8/3p4/4K3 b - - 0 1", "the side not to move is in check"},
        {"4k3/8/8/8/8/8/2n5/4K3 b - - 0 1", "the side not to move is in check"},
        {"4k3/8/8/8/1b6/8/8/4K3 b - - 0 1", "the side not to move is in check"},
        {"4k3/2N5/8/8/8/8/8/4K3 w - - 0 1", "the side not to move is in check"},
        {"4k3/8/8/8/8/8/8/R5K1 w Q - 0 1",
         "a castling right without its king and rook on their start squares"},
        {"4k3/8/8/8/8/8/8/4K3 w K - 0 1",
         "a castling right without its king and rook on their start squares"},
        {"r3k3/8/8/8/8/8/8/4K3 w k - 0 1",
         "a castling right without its king and rook on their start squares"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KX - 0 1", "the castling field holds a letter other than KQkq"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KK - 0 1", "the castling field names a right twice"},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e4 0 1",
         "the en-passant square is on the wrong rank"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq e3 0 1",
         "the en-passant square does not follow a pawn's two-square step"},
        {"4k3/4p3/8/4p3/8/8/8/4K3 w - e6 0 1",
         "the en-passant square does not follow a pawn's two-square step"},
        {"4k3/8/8/8/8/8/8/4K3 w - z9 0 1", "the en-passant field is no square"},
        {"4k3/8/8/8/8/8/8/4K3 w - - -1 1", "the half-move clock is not a number from 0 to 100000"},
        {"4k3/8/8/8/8/8/8/4K3 w - - x 1", "the half-move clock is not a number from 0 to 100000"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 0", "the move number is not a number from 1 to 100000"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 100001", "the move number is not a number from 1 to 100000"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 99999999999", "the move number is not a number from 1 to 100000"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0", "not four or six fields"},
        {"4k3/8/8/8/8/8/8/4K3 w -", "not four or six fields"},
        {"", "not four or six fields"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 x", "more than six fields"},
    };
    for (const auto& c : cases) {
        FenPosition position;
        position.side = 7;  // must stay as it is
        const char* error = read_fen(c.fen, &position);
        ASSERT_NE(error, nullptr) << c.fen;
        EXPECT_STREQ(error, c.reason) << c.fen;
        EXPECT_EQ(position.side, 7) << c.fen;
    }
}

// Only the side not to move may not be in check: every kind of attacker counts, a blocked
// ray or a pawn's step does not, nor does a piece of the king's own colour; a placement with
// more pieces than the engine's move list holds is judged the same way.
TEST(Fen, CheckRuleLooksAtEveryAttacker) {
    reset_engine_state();
    struct Case { const char* fen; bool refused; };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/q3K3 b - - 0 1", true},           // queen along the rank
        {"4k3/8/8/8/7q/8/8/4K3 b - - 0 1", true},           // queen on the diagonal
        {"8/8/8/8/8/8/4k3/4K3 b - - 0 1", true},            // the kings side by side
        {"k7/8/8/8/8/8/QQQQQQQQ/QQQQQQQK w - - 0 1", true},  // fifteen queens
        {"4k3/8/8/8/8/8/8/r2BK3 b - - 0 1", false},          // the rook's ray is blocked
        {"4k3/8/8/8/8/8/4p3/4K3 b - - 0 1", false},          // a pawn attacks sideways only
        {"4k3/8/8/8/8/8/8/4K2R b - - 0 1", false},           // white's own rook
        {"4k3/8/8/8/8/8/8/4K2r w - - 0 1", false},           // the side to move may be in check
        {"k7/8/8/8/8/8/1QQQQQQQ/1QQQQQQK b - - 0 1", false},
    };
    for (const auto& c : cases) {
        FenPosition position;
        const char* error = read_fen(c.fen, &position);
        if (c.refused) EXPECT_STREQ(error, "the side not to move is in check") << c.fen;
        else EXPECT_EQ(error, nullptr) << c.fen << ": " << error;
    }
}

// The move number and the side make gamePly, which decides the book, the opening cap and
// the random noise.
TEST(Fen, MoveNumberSetsGamePly) {
    reset_engine_state();
    struct Case { const char* fen; int gamePly; };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 1},
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", 2},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 3", 5},
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 3", 6},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 60", 119},
    };
    for (const auto& c : cases) {
        FenPosition position;
        ASSERT_EQ(read_fen(c.fen, &position), nullptr) << c.fen;
        reset_engine_state();
        apply_fen(position);
        EXPECT_EQ(gamePly, c.gamePly) << c.fen;
    }
}

// Rights become the castling fields the generator reads: a king or rook without its right
// counts as moved, so castling opens nowhere else, and moving a rook away and back does not
// bring its right back.
TEST(Fen, CastlingRightsBecomeTheCastlingFields) {
    reset_engine_state();
    struct Case { const char* rights; int white; int black; };
    const Case cases[] = {
        {"KQkq", WHITE_BOTH_CASTLES, BLACK_BOTH_CASTLES},
        {"Kq", WHITE_SHORT_CASTLE, BLACK_LONG_CASTLE},
        {"Qk", WHITE_LONG_CASTLE, BLACK_SHORT_CASTLE},
        {"-", 0, 0},
    };
    for (const auto& c : cases) {
        std::string fen = std::string("r3k2r/8/8/8/8/8/8/R3K2R w ") + c.rights + " - 0 1";
        FenPosition position;
        ASSERT_EQ(read_fen(fen.c_str(), &position), nullptr) << fen;
        reset_engine_state();
        apply_fen(position);
        EXPECT_EQ(castle_rights(0), c.white) << fen;
        EXPECT_EQ(castle_rights(1), c.black) << fen;
    }
    FenPosition position;
    ASSERT_EQ(read_fen("r3k2r/8/8/8/8/8/8/R3K2R w K - 0 1", &position), nullptr);
    reset_engine_state();
    apply_fen(position);
    play_moves({"h1h2", "a8a7", "h2h1", "a7a8"});
    EXPECT_EQ(castle_rights(0), 0);
    char out[FEN_TEXT_SIZE];
    write_fen(0, out);
    EXPECT_STREQ(out, "r3k2r/8/8/8/8/8/8/R3K2R w - - 4 3");
}

// After moves, the FEN comes from the board: the en-passant square of the last double step,
// the half-move clock counted from the applied one, and the move number.
TEST(Fen, WrittenAfterMoves) {
    reset_engine_state();
    struct Case { const char* start; std::initializer_list<const char*> moves; int side; const char* fen; };
    const Case cases[] = {
        {START_FEN, {"e2e4"}, 1, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
        {START_FEN, {"g1f3", "g8f6", "f3g1"}, 1,
         "rnbqkb1r/pppppppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 3 2"},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 10 30", {"e1d1", "e8d8"}, 0,
         "3k4/8/8/8/8/8/4P3/3K4 w - - 12 31"},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 10 30", {"e2e3"}, 1, "4k3/8/8/8/8/4P3/8/4K3 b - - 0 30"},
    };
    for (const auto& c : cases) {
        FenPosition position;
        ASSERT_EQ(read_fen(c.start, &position), nullptr) << c.start;
        reset_engine_state();
        apply_fen(position);
        play_moves(c.moves, position.side);
        char out[FEN_TEXT_SIZE];
        write_fen(c.side, out);
        EXPECT_STREQ(out, c.fen) << c.start;
    }
}
