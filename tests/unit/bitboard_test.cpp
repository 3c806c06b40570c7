// tests/unit/bitboard_test.cpp: the bit-scan table, the bit counter and the mask builder.
#include <gtest/gtest.h>

#include "board/bitboard.h"
#include "tests/support/board_setup.h"

TEST(Bitboard, LowestSquareLookup) {
    reset_engine_state();
    EXPECT_EQ(bitScanTable[(1 ^ 0) % 67], 0u);
    EXPECT_EQ(lowest_square(Bitboard(1) << 63), 63);
    EXPECT_EQ((((Bitboard(1) << 63) ^ ((Bitboard(1) << 63) - 1)) % 67), 16u);
    EXPECT_EQ(lowest_square(0xFF00), 8);
    for (int k = 0; k < 64; k++) EXPECT_EQ(lowest_square(~Bitboard(0) << k), k) << k;
}
