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

// The squares of a line through s in order from its lower end; the pattern bit of line[j]
// is bit j (for the file: bit j is rank 8 - j, handled by the caller).
Bitboard walk_line(const std::vector<int>& line, int p, unsigned pattern) {
    Bitboard set = 0;
    for (int j = p + 1; j < int(line.size()); j++) {
        set |= singleBit[line[j]];
        if (pattern & (1u << j)) break;
    }
    for (int j = p - 1; j >= 0; j--) {
        set |= singleBit[line[j]];
        if (pattern & (1u << j)) break;
    }
    return set;
}

// The diagonal of s in the direction (df, dr) listed from its lower end (dr = +1 always).
std::vector<int> diagonal(int s, int df, int* index) {
    int f = file_of(s), r = rank_of(s);
    while (on_board(f - df, r - 1)) {
        f -= df;
        r -= 1;
    }
    std::vector<int> line;
    for (; on_board(f, r); f += df, r += 1) {
        if (at(f, r) == s) *index = int(line.size());
        line.push_back(at(f, r));
    }
    return line;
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

TEST(Tables, RankAndFileAttacksEveryEntry) {
    reset_engine_state();
    for (int s = 0; s < 64; s++) {
        std::vector<int> rank, file;
        for (int c = 0; c < 8; c++) rank.push_back(rank_of(s) * 8 + c);  // bit c = column c
        for (int j = 0; j < 8; j++) file.push_back(at(file_of(s), 7 - j));  // bit j = rank 8 - j
        int pr = s % 8, pf = 7 - rank_of(s);
        for (unsigned k = 0; k < 256; k++) {
            ASSERT_EQ(rankAttacks[s][k], walk_line(rank, pr, k)) << s << " " << k;
            ASSERT_EQ(fileAttacks[s][k], walk_line(file, pf, k)) << s << " " << k;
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

TEST(Tables, DiagonalAttacksEveryEntry) {
    reset_engine_state();
    for (int s = 0; s < 64; s++) {
        int p8 = 0, p1 = 0;
        std::vector<int> a8h1 = diagonal(s, -1, &p8);  // lower end on rank 1 or the h-file
        std::vector<int> a1h8 = diagonal(s, +1, &p1);  // lower end on rank 1 or the a-file
        ASSERT_EQ(int(a8h1.size()), a8h1Len[s]) << s;
        ASSERT_EQ(int(a1h8.size()), a1h8Len[s]) << s;
        for (unsigned k = 0; k < 256; k++) {
            Bitboard e8 = k < (1u << a8h1.size()) ? walk_line(a8h1, p8, k) : 0;
            Bitboard e1 = k < (1u << a1h8.size()) ? walk_line(a1h8, p1, k) : 0;
            ASSERT_EQ(a8h1Attacks[s][k], e8) << "a8h1 " << s << " " << k;
            ASSERT_EQ(a1h8Attacks[s][k], e1) << "a1h8 " << s << " " << k;
        }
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
