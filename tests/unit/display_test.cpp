// tests/unit/display_test.cpp: the console diagram, the bitboard grid and the panic dump.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "board/position.h"
#include "frontend/display.h"
#include "tests/support/board_setup.h"
#include "tests/support/diagram.h"
#include "tests/support/engine_process.h"

namespace {

// Checks printed text character for character against strings built here or by the support
// helpers. The board and bitboard cases capture standard output inside the test process; the dump
// ends its process, so it runs in a death-test child and is read back from a file. Squares count
// from h1 = 0 to a8 = 63, so each printed row runs from a high index down to a low one.
std::string board_text(const int cells[64]) {
    testing::internal::CaptureStdout();
    print_board(cells);
    return testing::internal::GetCapturedStdout();
}

// gtest allows one stdout capture at a time, so each helper ends its own before returning.
std::string bitboard_text(Bitboard set) {
    testing::internal::CaptureStdout();
    print_bitboard(set);
    return testing::internal::GetCapturedStdout();
}

// The space before the newline is part of the printed row, and the exact comparisons depend on it.
const std::string EMPTY_ROW = "0 0 0 0 0 0 0 0 \n";

// A grid whose rows are all zero except the top (rank 8) and bottom (rank 1) rows given.
std::string grid(const std::string& rank8, const std::string& rank1) {
    // Both arguments must bring their own newline; the one added at the end is the blank line that
    // closes a grid.
    std::string out = rank8;
    for (int i = 0; i < 6; i++) out += EMPTY_ROW;
    return out + rank1 + "\n";
}

}  // namespace

TEST(Display, StartPositionDiagram) {
    reset_engine_state();
    EXPECT_EQ(board_text(board.currBoard), INITIAL_BOARD);
}

TEST(Display, PiecesAndEmptySquaresOfAPosition) {
    const char* const placements[] = {
        "4k3/8/8/8/8/8/8/4K3",
        "r3k2r/pp1n1ppp/2p1pq2/3p4/1bPP4/2NBPN2/PP3PPP/R2QK2R",
        "7K/8/8/8/8/8/8/k7",
    };
    for (const char* p : placements) {
        place_pieces(p);
        EXPECT_EQ(board_text(board.currBoard), diagram(p)) << p;
    }
}

// Every code has its letter; a value outside -6..6 is drawn as an empty square.
TEST(Display, EveryPieceCodeAndOutOfRangeValues) {
    int cells[64] = {};
    const int rank8[8] = {1, 2, 3, 4, 5, 6, 0, 7};               // a8 .. h8
    const int rank7[8] = {-1, -2, -3, -4, -5, -6, -7, 1000};     // a7 .. h7
    for (int file = 0; file < 8; file++) {
        // The a-file has the highest index of its rank: file 0 gives 63 (a8) and 55 (a7), file 7
        // gives 56 (h8) and 48 (h7).
        cells[63 - file] = rank8[file];
        cells[55 - file] = rank7[file];
    }
    cells[0] = -1000;  // h1
    std::string expected = "P R N B Q K . .  8\n"
                           "p r n b q k . .  7\n";
    // Rank 1 is expected to be all dots too, although h1 holds -1000.
    for (int rank = 6; rank >= 1; rank--)
        expected += ". . . . . . . .  " + std::to_string(rank) + "\n";
    expected += "\na b c d e f g h\n\n";
    EXPECT_EQ(board_text(cells), expected);
}

TEST(Display, BitboardGrids) {
    struct Case { const char* name; Bitboard set; std::string expected; };
    std::string e4Grid;
    for (int rank = 8; rank >= 1; rank--) e4Grid += rank == 4 ? "0 0 0 0 1 0 0 0 \n" : EMPTY_ROW;
    e4Grid += "\n";
    std::string fullGrid;
    for (int rank = 8; rank >= 1; rank--) fullGrid += "1 1 1 1 1 1 1 1 \n";
    fullGrid += "\n";
    const Case cases[] = {
        {"empty", 0, grid(EMPTY_ROW, EMPTY_ROW)},
        {"bit 0 is h1, at the right end of the last row", 1, grid(EMPTY_ROW, "0 0 0 0 0 0 0 1 \n")},
        {"bit 7 is a1", Bitboard(1) << 7, grid(EMPTY_ROW, "1 0 0 0 0 0 0 0 \n")},
        {"bit 63 is a8, first in the first row", Bitboard(1) << 63,
         grid("1 0 0 0 0 0 0 0 \n", EMPTY_ROW)},
        {"bit 56 is h8", Bitboard(1) << 56, grid("0 0 0 0 0 0 0 1 \n", EMPTY_ROW)},
        {"e4", squares({"e4"}), e4Grid},
        {"full", ~Bitboard(0), fullGrid},
    };
    for (const auto& c : cases) EXPECT_EQ(bitboard_text(c.set), c.expected) << c.name;
}

// The dump goes to standard output and ends the process with status 1; the child writes its
// output to a file so the parent can read what it printed.
TEST(DisplayDeathTest, PanicDumpPrintsTheRecordAndExitsWithStatusOne) {
    const std::string path = testing::TempDir() + "zemur_panic_dump.txt";
    // A file left by an earlier run must not pass for this child's output.
    std::remove(path.c_str());
    const char* const placement = "4k3/8/8/8/8/8/8/4K3";
    // Set up before the death test so that the child has this position to dump.
    place_pieces(placement);
    // Only the child's stdout is redirected. If that fails it exits with 2, which cannot be
    // mistaken for the expected 1; the empty pattern accepts any stderr text.
    EXPECT_EXIT(
        {
            if (std::freopen(path.c_str(), "w", stdout) == nullptr) std::exit(2);
            panic_dump();
        },
        testing::ExitedWithCode(1), "");

    std::ifstream in(path);
    std::stringstream written;
    written << in.rdbuf();

    // With just the two kings on the board, four grids cover every set in the dump.
    const std::string none = grid(EMPTY_ROW, EMPTY_ROW);
    const std::string e1 = grid(EMPTY_ROW, "0 0 0 0 1 0 0 0 \n");
    const std::string e8 = grid("0 0 0 0 1 0 0 0 \n", EMPTY_ROW);
    const std::string both = grid("0 0 0 0 1 0 0 0 \n", "0 0 0 0 1 0 0 0 \n");
    std::string expected = "PANIC FIXME \nboard.currBoard is\n" + diagram(placement);
    expected += "board.occupied is\n" + both + "board.w is\n" + e1;
    // The loop covers the five empty white sets; the king's set is not empty and is appended after
    // it.
    for (const char* piece : {"P", "R", "N", "B", "Q"})
        expected += std::string("board.w") + piece + " is\n" + none;
    expected += "board.wK is\n" + e1 + "board.b is\n" + e8;
    for (const char* piece : {"P", "R", "N", "B", "Q"})
        expected += std::string("board.b") + piece + " is\n" + none;
    expected += "board.bK is\n" + e8;
    EXPECT_EQ(written.str(), expected);
    std::remove(path.c_str());
}
