// tests/unit/tables_test.cpp: the masks, step tables and castling masks built by
// init_tables, and that it builds every table, the magic ones too, the same way each time.
#include <gtest/gtest.h>

#include <vector>

#include "board/position.h"
#include "movegen/magic.h"
#include "movegen/tables.h"
#include "tests/support/board_setup.h"

namespace {

// Squares from board geometry: file 0 = a, rank 0 = rank 1.
int at(int file, int rank) { return rank * 8 + (7 - file); }
// The inverse of at(): squares count from h1 = 0 towards the a file, so a1 is square 7 and gives
// file 7 - 7 = 0.
int file_of(int s) { return 7 - s % 8; }
int rank_of(int s) { return s / 8; }
bool on_board(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

// Builds the expected target set from file and rank offsets, not from shifts of the square number,
// so a step over the board's edge is dropped and cannot wrap to the other side. From a1 the step
// {1, 2} gives file 1, rank 2, which is square 22 (b3), while {-1, 2} leaves the board.
Bitboard steps_from(int s, std::initializer_list<std::pair<int, int>> steps) {
    Bitboard set = 0;
    for (auto [df, dr] : steps)
        if (on_board(file_of(s) + df, rank_of(s) + dr))
            set |= singleBit[at(file_of(s) + df, rank_of(s) + dr)];
    return set;
}

}  // namespace

TEST(Tables, RankAndFileMasks) {
    reset_engine_state();
    EXPECT_EQ(rank8Mask, 0xFF00000000000000ull);
    EXPECT_EQ(rank1Mask, 0xFFull);
    // A rank fills one byte, counted from rank 1 at the bottom, so rank 4 is bits 24 to 31.
    EXPECT_EQ(rank4Mask, 0xFF000000ull);
    EXPECT_EQ(rank5Mask, 0xFF00000000ull);
    // The a file is the top bit of each rank's byte and the h file the lowest, hence 0x80 and 0x01
    // repeated and then inverted.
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
    // Corners have three neighbours. They show up wrapping: a1 is square 7, and adding 1 to it
    // would give square 8, which is h2.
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
    // b7 loses the steps two files to the left and two ranks up, which leaves d8, d6, c5 and a5.
    EXPECT_EQ(count_bits(knightTable[sq("b7")]), 4);
}

TEST(Tables, KingAndKnightTablesEverySquare) {
    reset_engine_state();
    // Compares all 64 entries with the sets worked out from geometry, so a wrong mask shows on
    // whichever square it affects.
    for (int s = 0; s < 64; s++) {
        EXPECT_EQ(kingTable[s], steps_from(s, {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0},
                                               {-1, 1}, {0, 1}, {1, 1}}))
            << s;
        EXPECT_EQ(knightTable[s], steps_from(s, {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2},
                                                 {-2, -1}, {-2, 1}, {-1, 2}}))
            << s;
    }
}

TEST(Tables, CastlingMasks) {
    reset_engine_state();
    EXPECT_EQ(wShortEmpty, squares({"f1", "g1"}));
    EXPECT_EQ(wLongEmpty, squares({"b1", "c1", "d1"}));
    EXPECT_EQ(bShortEmpty, squares({"f8", "g8"}));
    EXPECT_EQ(bLongEmpty, squares({"b8", "c8", "d8"}));
    // Each safe mask here is the matching empty mask with the king's own square added, and the
    // masks for both sides are the union of short and long.
    EXPECT_EQ(wShortSafe, squares({"e1", "f1", "g1"}));
    EXPECT_EQ(wLongSafe, squares({"b1", "c1", "d1", "e1"}));
    EXPECT_EQ(wBothSafe, squares({"b1", "c1", "d1", "e1", "f1", "g1"}));
    EXPECT_EQ(bShortSafe, squares({"e8", "f8", "g8"}));
    EXPECT_EQ(bLongSafe, squares({"b8", "c8", "d8", "e8"}));
    EXPECT_EQ(bBothSafe, squares({"b8", "c8", "d8", "e8", "f8", "g8"}));
}

// Every value init_tables builds: the masks, the step tables, the castling masks, and each
// square's magic records with the attack sets they look up on a few occupancies.
static std::vector<Bitboard> built_tables() {
    std::vector<Bitboard> values = {rank8Mask,   rank1Mask,   rank4Mask,   rank5Mask,  notAFile,
                                    notHFile,    wShortEmpty, wLongEmpty,  bShortEmpty, bLongEmpty,
                                    wShortSafe,  wLongSafe,   wBothSafe,   bShortSafe, bLongSafe,
                                    bBothSafe};
    const Bitboard occupancies[] = {0, 0xFFFF00000000FFFFull, 0x0042241818244200ull, ~0ull};
    for (int s = 0; s < 64; s++) {
        values.insert(values.end(), {kingTable[s], knightTable[s]});
        for (const Magic* m : {&rookMagics[s], &bishopMagics[s]})
            values.insert(values.end(), {m->mask, m->factor, Bitboard(m->shift)});
        for (Bitboard occupied : occupancies)
            values.insert(values.end(), {rook_attacks_from(s, occupied), bishop_attacks_from(s, occupied)});
    }
    return values;
}

TEST(Tables, InitTablesIsRepeatableAndBuildsEveryTable) {
    reset_engine_state();
    const std::vector<Bitboard> first = built_tables();
    // Every table wiped and the board cleared: a second init_tables builds them all again,
    // exactly as the first did, and puts the start position up.
    for (Bitboard* mask : {&rank8Mask, &rank1Mask, &rank4Mask, &rank5Mask, &notAFile, &notHFile, &wShortEmpty,
                           &wLongEmpty, &bShortEmpty, &bLongEmpty, &wShortSafe, &wLongSafe, &wBothSafe,
                           &bShortSafe, &bLongSafe, &bBothSafe})
        *mask = 0;
    for (int s = 0; s < 64; s++) {
        kingTable[s] = knightTable[s] = 0;
        rookMagics[s] = bishopMagics[s] = Magic{0, 0, nullptr, 0};
    }
    board = Board{};
    init_tables();
    EXPECT_EQ(built_tables(), first);
    EXPECT_EQ(placement_of_board(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    // The values are the tables, not zeros left over: a few that the tests above check whole.
    EXPECT_EQ(kingTable[sq("e1")], squares({"d1", "f1", "d2", "e2", "f2"}));
    EXPECT_EQ(rook_attacks_from(sq("a1"), 0), rook_ray_walk(sq("a1"), 0));
}
