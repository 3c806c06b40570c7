// tests/unit/builder_unit_test.cpp: the book builder's reading of game files (characters,
// white space, tokens and tags) and its matching of algebraic moves to generated moves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/position.h"
#include "book/builder.h"
#include "movegen/movelist.h"
#include "tests/support/board_setup.h"

// Unit tests for the book builder's text reader and move matcher. The reader tests feed strings
// through temporary files and check each return value together with the global lineNumber. The
// matcher tests set up a board, pass find_and_make a freshly generated move list and look at its
// traces: lastFrom, lastTo, builderMoves and the board itself. These are globals shared between
// cases, so a test sets the counter it relies on before it starts.
static const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

// The rewind is needed because a stream may not switch from writing to reading without
// repositioning. The caller owns the stream, and closing it deletes the temporary file.
static std::FILE* file_of(const std::string& content) {
    std::FILE* file = std::tmpfile();
    std::fwrite(content.data(), 1, content.size(), file);
    std::rewind(file);
    return file;
}

TEST(BuilderText, SmallFunctions) {
    // Files count from the h-file, so 'h' is 0 and 'a' is 7, and -1 means no file. For digits and
    // pieces 0 means no match, which makes '0' look the same as a letter. Case matters: 'b' is a
    // file, 'B' a bishop.
    struct CharCase { int c; int file; int digit; int piece; };
    const CharCase cases[] = {
        {'a', 7, 0, 0}, {'e', 3, 0, 0}, {'h', 0, 0, 0}, {'i', -1, 0, 0},
        {'A', -1, 0, 0}, {'1', -1, 1, 0}, {'0', -1, 0, 0}, {'9', -1, 9, 0},
        {'B', -1, 0, 4}, {'K', -1, 0, 6}, {'N', -1, 0, 3}, {'Q', -1, 0, 5}, {'R', -1, 0, 2},
        {'P', -1, 0, 0}, {'O', -1, 0, 0}, {'b', 6, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file_index(c.c), c.file) << char(c.c);
        EXPECT_EQ(digit_value(c.c), c.digit) << char(c.c);
        EXPECT_EQ(piece_from_letter(c.c), c.piece) << char(c.c);
    }
    struct RankCase { int square; int rank; };
    // Squares off the board must be refused before dividing: -1 / 8 + 1 would truncate to rank 1,
    // and 91 would give rank 12.
    const RankCase ranks[] = {{0, 1}, {7, 1}, {8, 2}, {63, 8}, {64, -1}, {-1, -1}, {91, -1}, {-28, -1}};
    for (const auto& r : ranks) EXPECT_EQ(rank_number(r.square), r.rank) << r.square;
    struct NumberCase { const char* text; int number; };
    // Results such as "1-0" also begin with a digit but must not pass for move numbers.
    const NumberCase numbers[] = {{"1.", 1}, {"12.", 12}, {"1-0", 0}, {"1/2-1/2", 0}, {"0-1", 0}, {"e4", 0}};
    for (const auto& n : numbers) EXPECT_EQ(move_number(n.text), n.number) << n.text;
}

TEST(BuilderText, NextCharCountsNewlinesAndSkipSpacePushesBack) {
    lineNumber = 0;
    std::FILE* file = file_of(" \n\t\n  x\n");
    EXPECT_EQ(skip_space(file), 1);
    EXPECT_EQ(lineNumber, 2);
    EXPECT_EQ(next_char(file), 'x');  // the character skip_space stopped at is read again
    EXPECT_EQ(skip_space(file), 0);   // only white space is left
    EXPECT_EQ(lineNumber, 3);
    EXPECT_EQ(next_char(file), EOF);
    std::fclose(file);
}

TEST(BuilderText, ReadTokenSkipsTagsAndCutsLongTokens) {
    // A return of 1 means a token was read; last is the result of the one extra call after the
    // listed tokens, 0 for a clean end and -1 for input cut short.
    struct TokenCase { const char* name; const char* content; std::vector<std::string> tokens; int last; };
    const TokenCase cases[] = {
        {"plain", "  1. e4\n", {"1.", "e4"}, 0},
        {"tags on their lines", "[Event \"A b\"]\n[Site \"C\"] [Round \"1\"]\n1. ", {"1."}, 0},
        {"tag inside a token", "Nf3[%clk 0:59]+ d5 ", {"Nf3+", "d5"}, 0},
        {"token of 26 characters", "abcdefghijklmnopqrstuvwxyz e4 ", {"abcdefghijklmnopqrs", "e4"}, 0},
        // End of input in a token or a tag: the input was cut short.
        {"last token without white space", "1. e4", {"1."}, -1},
        {"inside a tag", "[Event \"A", {}, -1},
        {"white space only", " \n\t ", {}, 0},
    };
    for (const auto& c : cases) {
        lineNumber = 0;
        std::FILE* file = file_of(c.content);
        // The buffer holds 19 characters and the terminator, so the alphabet is cut after 's' and
        // its remainder is discarded, not returned as another token. The initial text shows
        // whether a call that finds no token writes to the buffer.
        char token[20] = "unchanged";
        for (const auto& expected : c.tokens) {
            ASSERT_EQ(read_token(file, token), 1) << c.name;
            EXPECT_EQ(std::string(token), expected) << c.name;
        }
        std::string before = token;
        EXPECT_EQ(read_token(file, token), c.last) << c.name;
        EXPECT_EQ(std::string(token), before) << c.name;  // nothing is copied at the end
        std::fclose(file);
    }
}

TEST(FindAndMake, MatchesPieceFileAndTarget) {
    struct FitCase {
        const char* name; const char* placement; int side;
        // A fromFile of -1 accepts a piece from any file. The target file is given as a letter and
        // converted at the call, while toRank counts from 1.
        int piece; int fromFile; char toFile; int toRank;
        const char* from; const char* to;  // nullptr when nothing fits
    };
    // In the c-file case the d4 pawn could capture on c5, but it stands on the wrong file, so the
    // origin file alone rules the move out.
    const FitCase cases[] = {
        {"knight to f3", START, 0, 3, -1, 'f', 3, "g1", "f3"},
        {"pawn double step", START, 0, 1, -1, 'e', 4, "e2", "e4"},
        {"pawn from the c-file", "4k3/8/8/2p1p3/3P4/8/8/4K3", 0, 1, file_index('c'), 'c', 5, nullptr, nullptr},
        {"pawn capture from the d-file", "4k3/8/8/2p1p3/3P4/8/8/4K3", 0, 1, file_index('d'), 'e', 5, "d4", "e5"},
        // Both knights reach d7; f6 is generated before b8.
        {"first of two knights", "1n2k3/8/5n2/8/8/8/8/4K3", 1, 3, -1, 'd', 7, "f6", "d7"},
        {"knight from the b-file", "1n2k3/8/5n2/8/8/8/8/4K3", 1, 3, file_index('b'), 'd', 7, "b8", "d7"},
        {"wrong piece kind", START, 0, 4, -1, 'f', 3, nullptr, nullptr},
        // Promotions carry their offset and castling its code: neither ever fits.
        {"promotion", "k7/4P3/8/8/8/8/8/4K3", 0, 1, -1, 'e', 8, nullptr, nullptr},
        {"castling square", "4k3/8/8/8/8/8/8/4K2R", 0, 6, -1, 'g', 1, nullptr, nullptr},
        {"en passant", "4k3/8/8/3pP3/8/8/8/4K3", 0, 1, file_index('e'), 'd', 6, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        place_pieces(c.placement);
        std::string placement = placement_of_board();
        builderMoves = 0;
        find_and_make(get_moves(c.side), c.piece, c.fromFile, file_index(c.toFile), c.toRank);
        if (c.from == nullptr) {
            EXPECT_EQ(lastFrom, -1) << c.name;
            EXPECT_EQ(lastTo, -1) << c.name;
            EXPECT_EQ(builderMoves, 0) << c.name;
            EXPECT_EQ(placement_of_board(), placement) << c.name;
        } else {
            EXPECT_EQ(lastFrom, sq(c.from)) << c.name;
            EXPECT_EQ(lastTo, sq(c.to)) << c.name;
            EXPECT_EQ(builderMoves, 1) << c.name;
            EXPECT_EQ(board.currBoard[sq(c.from)], 0) << c.name;
            // Black pieces are stored as negative numbers, so the sign is dropped before comparing
            // with the piece kind.
            EXPECT_EQ(std::abs(board.currBoard[sq(c.to)]), c.piece) << c.name;
        }
    }
}

TEST(FindAndMake, UnmakeAllRestoresTheStartPosition) {
    reset_engine_state();
    builderMoves = 0;
    // Each list is generated after the previous move was made, since the capture on d5 exists only
    // once both pawns have advanced.
    find_and_make(get_moves(0), 1, -1, file_index('e'), 4);
    find_and_make(get_moves(1), 1, -1, file_index('d'), 5);
    find_and_make(get_moves(0), 1, file_index('e'), file_index('d'), 5);
    ASSERT_EQ(builderMoves, 3);
    EXPECT_EQ(placement_of_board(), "rnbqkbnr/ppp1pppp/8/3P4/8/8/PPPP1PPP/RNBQKBNR");
    unmake_all();
    EXPECT_EQ(builderMoves, 0);
    EXPECT_EQ(placement_of_board(), START);
    // Black's pawns fill squares 48 to 55 again, so the captured d-pawn is back in its bitboard
    // too, not just in the square array that the placement text shows.
    EXPECT_EQ(board.bP, Bitboard(0xFF) << 48);
    EXPECT_EQ(board.occupied, 0xFFFF00000000FFFFull);
}
