// tests/unit/bitboard_test.cpp: the single-bit table, the bit scan, the bit counter and the
// mask builder.
#include <gtest/gtest.h>

#include <random>

#include "board/bitboard.h"
#include "tests/support/board_setup.h"

TEST(Bitboard, LowestSquareLookup) {
    reset_engine_state();
    EXPECT_EQ(lowest_square(Bitboard(1) << 63), 63);
    EXPECT_EQ(lowest_square(0xFF00), 8);
    for (int k = 0; k < 64; k++) EXPECT_EQ(lowest_square(~Bitboard(0) << k), k) << k;
}

TEST(Bitboard, SingleBitTable) {
    reset_engine_state();
    for (int n = 0; n < 64; n++) EXPECT_EQ(singleBit[n], Bitboard(1) << n) << n;
}

// The lookup against the plain way of finding the lowest bit, on random sets of every size.
TEST(Bitboard, LowestSquareMatchesANaiveScan) {
    reset_engine_state();
    std::mt19937_64 rng(11);
    for (int i = 0; i < 20000; i++) {
        Bitboard x = rng();
        for (int thin = i % 4; thin > 0; thin--) x &= rng();  // fewer bits, higher lowest bits
        if (x == 0) continue;
        int naive = 0;
        while (((x >> naive) & 1) == 0) naive++;
        ASSERT_EQ(lowest_square(x), naive) << std::hex << x;
    }
}

TEST(Bitboard, LowestSquareIgnoresHigherBits) {
    reset_engine_state();
    // Any bits above the lowest one leave the lookup unchanged.
    const Bitboard patterns[] = {0x8000000000000001ull, 0xAAAAAAAAAAAAAAAAull,
                                 0x5555555555555555ull, 0x0123456789ABCDEFull, ~Bitboard(0)};
    for (Bitboard p : patterns)
        for (int k = 0; k < 64; k++) {
            Bitboard x = (p << k) | (Bitboard(1) << k);
            EXPECT_EQ(lowest_square(x), k) << std::hex << x;
        }
    // The zero value reads index 16 and gives 63, so callers must test for 0 first.
    EXPECT_EQ(lowest_square(0), 63);
}

TEST(Bitboard, CountBits) {
    reset_engine_state();
    EXPECT_EQ(count_bits(0), 0);
    EXPECT_EQ(count_bits(~Bitboard(0)), 64);
    EXPECT_EQ(count_bits(0xFF00), 8);
    EXPECT_EQ(count_bits(Bitboard(1) << 63), 1);
    EXPECT_EQ(count_bits(0x8000000000000001ull), 2);
    EXPECT_EQ(count_bits(0xAAAAAAAAAAAAAAAAull), 32);
}

TEST(Bitboard, BuildMaskReadsADiagram) {
    reset_engine_state();
    struct MaskCase { std::initializer_list<int> cells; Bitboard expected; const char* name; };
    const MaskCase cases[] = {
        {{0}, Bitboard(1) << 63, "cell 0 is a8"},
        {{63}, 1, "cell 63 is h1"},
        {{7}, Bitboard(1) << 56, "cell 7 is h8"},
        {{56}, Bitboard(1) << 7, "cell 56 is a1"},
        {{8, 9, 10, 11, 12, 13, 14, 15}, 0x00FF000000000000ull, "second row is rank 7"},
        {{}, 0, "empty picture"},
    };
    for (const auto& c : cases) {
        int cells[64] = {};
        for (int i : c.cells) cells[i] = 1;
        EXPECT_EQ(build_mask(cells), c.expected) << c.name;
    }
    int all[64];
    for (int& cell : all) cell = 1;
    EXPECT_EQ(build_mask(all), ~Bitboard(0));
}

TEST(Bitboard, BuildMaskMatchesSquareNames) {
    reset_engine_state();
    // cell i stands for square 63 - i, the way the board is printed.
    for (int i = 0; i < 64; i++) {
        int cells[64] = {};
        cells[i] = 1;
        EXPECT_EQ(build_mask(cells), singleBit[63 - i]) << i;
    }
    int cells[64] = {};
    cells[0 * 8 + 4] = 1;  // e8
    cells[4 * 8 + 3] = 1;  // d4
    cells[7 * 8 + 7] = 1;  // h1
    EXPECT_EQ(build_mask(cells), squares({"e8", "d4", "h1"}));
}
