// tests/unit/tables_test.cpp: the masks, step tables, sliding tables, per-square index
// tables and castling masks built by init_tables.
#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "board/position.h"
#include "movegen/tables.h"
#include "tests/support/board_setup.h"

namespace {

// Squares from board geometry: file 0 = a, rank 0 = rank 1.
int at(int file, int rank) { return rank * 8 + (7 - file); }
int file_of(int s) { return 7 - s % 8; }
int rank_of(int s) { return s / 8; }
bool on_board(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

Bitboard steps_from(int s, std::initializer_list<std::pair<int, int>> steps) {
    Bitboard set = 0;
    for (auto [df, dr] : steps)
        if (on_board(file_of(s) + df, rank_of(s) + dr))
            set |= singleBit[at(file_of(s) + df, rank_of(s) + dr)];
    return set;
}

// The pattern bit of square t on the line of kind `line` through s: the column on a rank,
// 7 - rank on a file, the place from the lower end on a diagonal.
enum Line { RANK_LINE, FILE_LINE, A8H1_LINE, A1H8_LINE };
int pattern_bit(Line line, int s, int t) {
    switch (line) {
    case RANK_LINE: return t % 8;
    case FILE_LINE: return 7 - t / 8;
    case A8H1_LINE: return a8h1Pos[t] - a8h1Shift[s];
    case A1H8_LINE: return a1h8Pos[t] - a1h8Shift[s];
    }
    return -1;
}

Bitboard entry(Line line, int s, int pattern) {
    switch (line) {
    case RANK_LINE: return rankAttacks[s][pattern];
    case FILE_LINE: return fileAttacks[s][pattern];
    case A8H1_LINE: return a8h1Attacks[s][pattern];
    case A1H8_LINE: return a1h8Attacks[s][pattern];
    }
    return 0;
}

int line_length(Line line, int s) {
    return line == A8H1_LINE ? a8h1Len[s] : line == A1H8_LINE ? a1h8Len[s] : 8;
}

}  // namespace

TEST(Tables, RankAndFileMasks) {
    reset_engine_state();
    EXPECT_EQ(rank8Mask, 0xFF00000000000000ull);
    EXPECT_EQ(rank1Mask, 0xFFull);
    EXPECT_EQ(rank4Mask, 0xFF000000ull);
    EXPECT_EQ(rank5Mask, 0xFF00000000ull);
    EXPECT_EQ(notAFile, ~0x8080808080808080ull);
    EXPECT_EQ(notHFile, ~0x0101010101010101ull);
    EXPECT_EQ(count_bits(notAFile), 56);
    EXPECT_EQ(count_bits(notHFile), 56);
    EXPECT_EQ(rank8Mask, squares({"a8", "b8", "c8", "d8", "e8", "f8", "g8", "h8"}));
    EXPECT_EQ(notAFile & squares({"a1", "a4", "a8"}), 0u);
    EXPECT_EQ(notHFile & squares({"h1", "h5", "h8"}), 0u);
}

TEST(Tables, KingTableEdgeCases) {
    reset_engine_state();
    EXPECT_EQ(kingTable[sq("h1")], squares({"g1", "h2", "g2"}));
    EXPECT_EQ(kingTable[sq("a8")], squares({"b8", "a7", "b7"}));
    EXPECT_EQ(kingTable[sq("a1")], squares({"b1", "a2", "b2"}));
    EXPECT_EQ(kingTable[sq("h8")], squares({"g8", "h7", "g7"}));
    EXPECT_EQ(count_bits(kingTable[sq("e4")]), 8);
    EXPECT_EQ(count_bits(kingTable[sq("e1")]), 5);
    EXPECT_EQ(count_bits(kingTable[sq("a5")]), 5);
}

TEST(Tables, KnightTableEdgeCases) {
    reset_engine_state();
    EXPECT_EQ(knightTable[sq("a1")], squares({"b3", "c2"}));
    EXPECT_EQ(knightTable[sq("h8")], squares({"g6", "f7"}));
    EXPECT_EQ(knightTable[sq("b1")], squares({"a3", "c3", "d2"}));
    EXPECT_EQ(knightTable[sq("g8")], squares({"h6", "f6", "e7"}));
    EXPECT_EQ(count_bits(knightTable[sq("d4")]), 8);
    EXPECT_EQ(count_bits(knightTable[sq("b7")]), 4);
}

TEST(Tables, KingAndKnightTablesEverySquare) {
    reset_engine_state();
    for (int s = 0; s < 64; s++) {
        EXPECT_EQ(kingTable[s], steps_from(s, {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0},
                                               {-1, 1}, {0, 1}, {1, 1}}))
            << s;
        EXPECT_EQ(knightTable[s], steps_from(s, {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2},
                                                 {-2, -1}, {-2, 1}, {-1, 2}}))
            << s;
    }
}

TEST(Tables, RankAttacksEdgeCases) {
    reset_engine_state();
    EXPECT_EQ(rankAttacks[sq("e1")][0], 0xFFu & ~squares({"e1"}));
    EXPECT_EQ(rankAttacks[sq("e1")][0x22], squares({"d1", "c1", "f1", "g1"}));
    // The square's own bit in the pattern is ignored.
    EXPECT_EQ(rankAttacks[sq("e1")][0x22 | 0x08], squares({"d1", "c1", "f1", "g1"}));
    EXPECT_EQ(rankAttacks[sq("a8")][0], squares({"b8", "c8", "d8", "e8", "f8", "g8", "h8"}));
}

TEST(Tables, FileAttacksEdgeCases) {
    reset_engine_state();
    EXPECT_EQ(fileAttacks[sq("e1")][0],
              squares({"e2", "e3", "e4", "e5", "e6", "e7", "e8"}));
    EXPECT_EQ(fileAttacks[sq("e1")][0x10], squares({"e2", "e3", "e4"}));
    // Bit 0 is rank 8: e8 blocks only at the far end.
    EXPECT_EQ(fileAttacks[sq("e4")][0x01 | 0x80],
              squares({"e5", "e6", "e7", "e8", "e3", "e2", "e1"}));
    EXPECT_EQ(fileAttacks[sq("e4")][0x08 | 0x20], squares({"e5", "e3"}));
}

// Each direction reaches up to and including its first blocker, on all four kinds of line.
TEST(Tables, SlidingEntriesStopAtTheFirstBlocker) {
    reset_engine_state();
    struct LineCase {
        const char* name; Line line; const char* from;
        std::initializer_list<const char*> blockers, expected;
    };
    const LineCase cases[] = {
        {"rank, both sides blocked", RANK_LINE, "d4", {"b4", "g4", "h4"}, {"c4", "b4", "e4", "f4", "g4"}},
        {"rank, blocker next to it", RANK_LINE, "h1", {"g1"}, {"g1"}},
        {"rank, open", RANK_LINE, "a8", {}, {"b8", "c8", "d8", "e8", "f8", "g8", "h8"}},
        {"file, both sides blocked", FILE_LINE, "d4", {"d2", "d7", "d8"}, {"d3", "d2", "d5", "d6", "d7"}},
        {"file, from the edge", FILE_LINE, "e8", {"e5"}, {"e7", "e6", "e5"}},
        {"a8-h1, both sides blocked", A8H1_LINE, "d4", {"b6", "f2"}, {"c5", "b6", "e3", "f2"}},
        {"a8-h1, from a corner", A8H1_LINE, "a8", {"d5"}, {"b7", "c6", "d5"}},
        {"a8-h1, two squares long", A8H1_LINE, "h7", {}, {"g8"}},
        {"a1-h8, both sides blocked", A1H8_LINE, "d4", {"b2", "g7"}, {"c3", "b2", "e5", "f6", "g7"}},
        {"a1-h8, from a corner", A1H8_LINE, "h8", {}, {"g7", "f6", "e5", "d4", "c3", "b2", "a1"}},
        {"a1-h8, blocker at the far end", A1H8_LINE, "c1", {"h6"}, {"d2", "e3", "f4", "g5", "h6"}},
        {"a1-h8, a single square", A1H8_LINE, "a8", {}, {}},
    };
    for (const auto& c : cases) {
        int s = sq(c.from);
        int pattern = 0;
        for (const char* b : c.blockers) pattern |= 1 << pattern_bit(c.line, s, sq(b));
        Bitboard expected = 0;
        for (const char* e : c.expected) expected |= singleBit[sq(e)];
        EXPECT_EQ(entry(c.line, s, pattern), expected) << c.name;
    }
}

// On an empty line an entry holds the whole line but the square; blockers only take squares
// away, and the square's own pattern bit changes nothing.
TEST(Tables, SlidingEntriesShrinkAsBlockersAreAdded) {
    reset_engine_state();
    for (Line line : {RANK_LINE, FILE_LINE, A8H1_LINE, A1H8_LINE}) {
        for (int s = 0; s < 64; s++) {
            int length = line_length(line, s);
            ASSERT_EQ(count_bits(entry(line, s, 0)), length - 1) << line << " " << s;
            int own = 1 << pattern_bit(line, s, s);
            for (int k = 0; k < (1 << length); k++) {
                Bitboard set = entry(line, s, k);
                ASSERT_EQ(set & ~entry(line, s, 0), 0u) << line << " " << s << " " << k;
                ASSERT_EQ(entry(line, s, k | own), set) << line << " " << s << " " << k;
                for (int bit = 0; bit < length; bit++)
                    ASSERT_EQ(entry(line, s, k | (1 << bit)) & ~set, 0u)
                        << line << " " << s << " " << k << " " << bit;
            }
        }
    }
}

TEST(Tables, DiagonalAttacksEdgeCases) {
    reset_engine_state();
    EXPECT_EQ(a8h1Attacks[sq("h1")][0], squares({"g2", "f3", "e4", "d5", "c6", "b7", "a8"}));
    EXPECT_EQ(a8h1Attacks[sq("h1")][1 << 3], squares({"g2", "f3", "e4"}));
    EXPECT_EQ(a1h8Attacks[sq("a1")][0], squares({"b2", "c3", "d4", "e5", "f6", "g7", "h8"}));
    for (int k = 0; k < 256; k++) {
        EXPECT_EQ(a1h8Attacks[sq("h1")][k], 0u) << k;
        EXPECT_EQ(a8h1Attacks[sq("a1")][k], 0u) << k;
    }
}

TEST(Tables, SlidingEntriesNeverHoldTheirOwnSquare) {
    reset_engine_state();
    for (int s = 0; s < 64; s++)
        for (int k = 0; k < 256; k++) {
            Bitboard all = rankAttacks[s][k] | fileAttacks[s][k] | a8h1Attacks[s][k] |
                           a1h8Attacks[s][k];
            ASSERT_EQ(all & singleBit[s], 0u) << s << " " << k;
        }
}

TEST(Tables, DiagonalPositionDiagrams) {
    reset_engine_state();
    struct DiagramCase { const char* name; const std::array<int, 64>& table; int diagram[8][8]; };
    const DiagramCase cases[] = {  // each diagram rank 8 first, files a..h
        {"a8h1Pos", a8h1Pos,
         {{35, 42, 48, 53, 57, 60, 62, 63}, {27, 34, 41, 47, 52, 56, 59, 61},
          {20, 26, 33, 40, 46, 51, 55, 58}, {14, 19, 25, 32, 39, 45, 50, 54},
          {9, 13, 18, 24, 31, 38, 44, 49},  {5, 8, 12, 17, 23, 30, 37, 43},
          {2, 4, 7, 11, 16, 22, 29, 36},    {0, 1, 3, 6, 10, 15, 21, 28}}},
        {"a1h8Pos", a1h8Pos,
         {{63, 62, 60, 57, 53, 48, 42, 35}, {61, 59, 56, 52, 47, 41, 34, 27},
          {58, 55, 51, 46, 40, 33, 26, 20}, {54, 50, 45, 39, 32, 25, 19, 14},
          {49, 44, 38, 31, 24, 18, 13, 9},  {43, 37, 30, 23, 17, 12, 8, 5},
          {36, 29, 22, 16, 11, 7, 4, 2},    {28, 21, 15, 10, 6, 3, 1, 0}}},
    };
    for (const auto& c : cases)
        for (int row = 0; row < 8; row++)
            for (int f = 0; f < 8; f++)
                EXPECT_EQ(c.table[at(f, 7 - row)], c.diagram[row][f])
                    << c.name << " " << char('a' + f) << 8 - row;
}

TEST(Tables, PerSquareIndexTables) {
    reset_engine_state();
    const int a8h1Rank1[8] = {8, 7, 6, 5, 4, 3, 2, 1};  // h1 .. a1
    const int a1h8Rank1[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int s = 0; s < 8; s++) {
        EXPECT_EQ(a8h1Len[s], a8h1Rank1[s]) << s;
        EXPECT_EQ(a1h8Len[s], a1h8Rank1[s]) << s;
    }
    for (int s = 0; s < 64; s++) {
        int r = s / 8, x = s % 8;
        EXPECT_EQ(rankShift[s], 8 * r) << s;
        EXPECT_EQ(filePos[s], 8 * x + (7 - r)) << s;
        EXPECT_EQ(a8h1Len[s], 8 - std::abs(x - r)) << s;
        EXPECT_EQ(a1h8Len[s], r + x <= 7 ? r + x + 1 : 15 - (r + x)) << s;
        EXPECT_EQ(a8h1Pos[s], a8h1Shift[s] + std::min(r, x)) << s;
        EXPECT_EQ(a1h8Pos[s], a1h8Shift[s] + std::min(r, 7 - x)) << s;
    }
    // The lower end of each diagonal sits at its shift; a1 and h1 start the two words.
    EXPECT_EQ(a8h1Shift[sq("a1")], 0);
    EXPECT_EQ(a8h1Shift[sq("h1")], 28);
    EXPECT_EQ(a8h1Shift[sq("a8")], 28);  // a8 lies on the h1 diagonal
    EXPECT_EQ(a8h1Shift[sq("h8")], 63);
    EXPECT_EQ(a1h8Shift[sq("h1")], 0);
    EXPECT_EQ(a1h8Shift[sq("a1")], 28);
    EXPECT_EQ(a1h8Shift[sq("a8")], 63);
    for (int i = 0; i <= 8; i++) EXPECT_EQ(powersOfTwo[i], 1 << i) << i;
}

TEST(Tables, CastlingMasks) {
    reset_engine_state();
    EXPECT_EQ(wShortEmpty, squares({"f1", "g1"}));
    EXPECT_EQ(wLongEmpty, squares({"b1", "c1", "d1"}));
    EXPECT_EQ(bShortEmpty, squares({"f8", "g8"}));
    EXPECT_EQ(bLongEmpty, squares({"b8", "c8", "d8"}));
    EXPECT_EQ(wShortSafe, squares({"e1", "f1", "g1"}));
    EXPECT_EQ(wLongSafe, squares({"b1", "c1", "d1", "e1"}));
    EXPECT_EQ(wBothSafe, squares({"b1", "c1", "d1", "e1", "f1", "g1"}));
    EXPECT_EQ(bShortSafe, squares({"e8", "f8", "g8"}));
    EXPECT_EQ(bLongSafe, squares({"b8", "c8", "d8", "e8"}));
    EXPECT_EQ(bBothSafe, squares({"b8", "c8", "d8", "e8", "f8", "g8"}));
}

TEST(Tables, CastlingDefaultsInInitOrder) {
    // init_castle_masks writes the defaults whatever the fields held before.
    reset_engine_state();
    wQRookSq = -8;
    wKRookSq = 5;
    bQRookSq = 11;
    bKRookSq = ~56;
    wQRookMoves = wKRookMoves = wKingMoves = 3;
    bQRookMoves = bKRookMoves = bKingMoves = -1;
    init_castle_masks();
    EXPECT_EQ(wQRookSq, 7);
    EXPECT_EQ(wKRookSq, 0);
    EXPECT_EQ(bQRookSq, 63);
    EXPECT_EQ(bKRookSq, 56);
    for (int count : {wQRookMoves, wKRookMoves, wKingMoves, bQRookMoves, bKRookMoves, bKingMoves})
        EXPECT_EQ(count, 0);
}

TEST(Tables, InitTablesIsRepeatableAndBuildsEveryTable) {
    // A second init_tables on a cleared board gives exactly the same tables.
    reset_engine_state();
    static Bitboard before[64][256];
    for (int s = 0; s < 64; s++)
        for (int k = 0; k < 256; k++) before[s][k] = a1h8Attacks[s][k] ^ fileAttacks[s][k];
    board = Board{};
    init_tables();
    for (int s = 0; s < 64; s++)
        for (int k = 0; k < 256; k++)
            ASSERT_EQ(before[s][k], a1h8Attacks[s][k] ^ fileAttacks[s][k]) << s << " " << k;
    EXPECT_EQ(bitScanTable[1], 0u);
    EXPECT_EQ(wBothSafe, squares({"b1", "c1", "d1", "e1", "f1", "g1"}));
}
