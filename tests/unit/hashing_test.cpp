// tests/unit/hashing_test.cpp: the pseudo-random generator, the Zobrist key tables and the
// three hash values of the placement.
#include <gtest/gtest.h>

#include <random>

#include "board/hashing.h"
#include "board/history.h"
#include "board/make_move.h"
#include "board/position.h"
#include "board/random.h"
#include "frontend/face.h"
#include "frontend/session.h"
#include "movegen/movelist.h"
#include "tests/support/board_setup.h"
#include "tests/support/hash_values.h"

TEST(Random, FirstDrawsWithSeedOne) {
    reset_engine_state();
    seed_random(1);
    const int expected[5] = {41, 18467, 6334, 26500, 19169};
    for (int e : expected) EXPECT_EQ(next_random(), e);
}

TEST(Random, FirstDrawsWithOtherSeeds) {
    reset_engine_state();
    struct SeedCase { std::uint32_t seed; int draws[5]; };
    const SeedCase cases[] = {
        {0, {38, 7719, 21238, 2437, 8855}},
        {12345, {7584, 19164, 25795, 22125, 5828}},
    };
    for (const auto& c : cases) {
        seed_random(c.seed);
        for (int expected : c.draws) EXPECT_EQ(next_random(), expected) << c.seed;
    }
    // The state wraps at 2^32: the top seed still gives 15-bit draws.
    seed_random(0xFFFFFFFFu);
    for (int expected : {35, 29739, 3374}) EXPECT_EQ(next_random(), expected);
    for (int i = 0; i < 100000; i++) {
        int draw = next_random();
        ASSERT_GE(draw, 0);
        ASSERT_LE(draw, 32767);
    }
}

// Keys are drawn square by square, all thirteen rows of a square before the next square,
// each row's index key first and then the three draws of its 64-bit key.
TEST(Hashing, KeyTablesFromSeedOne) {
    reset_engine_state();
    init_hash_keys();
    // Seed 1 draws 41, 18467, 6334, 26500, 19169: row 0 of square 0, then row 1 begins.
    EXPECT_EQ(zobristIndexKeys[0][0], 41u);
    EXPECT_EQ(zobristKeys[0][0], (std::uint64_t(18467) << 42) ^ (std::uint64_t(6334) << 21) ^ 26500u);
    EXPECT_EQ(zobristKeys[0][0], 81218738203944836u);
    EXPECT_EQ(zobristIndexKeys[1][0], 19169u);
    EXPECT_EQ(zobristIndexKeys[6][27], 24474u);
    EXPECT_EQ(zobristKeys[6][27], 125929328438438464u);
    EXPECT_EQ(zobristIndexKeys[12][63], 10041u);  // the last entries drawn
    EXPECT_EQ(zobristKeys[12][63], 79714619299468028u);
    for (int s = 0; s < 64; s++)
        for (int row = 0; row < 13; row++) {
            ASSERT_LT(zobristIndexKeys[row][s], 32768u);
            ASSERT_EQ(zobristKeys[row][s] & ~0x01FFFC0FFFE07FFFull, 0u) << "bits 42..56, 21..35, 0..14";
        }
}

TEST(Hashing, GeneratorContinuesAfter3328Draws) {
    reset_engine_state();
    seed_random(1);
    for (int i = 0; i < 3328; i++) next_random();
    int expected[3];
    for (int& e : expected) e = next_random();
    init_hash_keys();
    for (int e : expected) EXPECT_EQ(next_random(), e);
}

TEST(Hashing, InitEmptiesTheHistory) {
    reset_engine_state();
    history_add(5, 77);
    history_add(HISTORY_SLOTS - 1, 78);
    init_hash_keys();
    for (int i = 0; i < HISTORY_SLOTS; i++) {
        ASSERT_EQ(positionHistory[i].home, 2087) << i;
        ASSERT_EQ(positionHistory[i].key, 0u) << i;
        ASSERT_EQ(positionHistory[i].count, 0) << i;
    }
}

TEST(Hashing, StartPositionValues) {
    reset_engine_state();
    init_hash_keys();
    EXPECT_EQ(hash_index(), 24413);
    EXPECT_EQ(history_index(0), 757);
    EXPECT_EQ(history_index(1), 1456);
}

TEST(Hashing, ValuesAfterE2E4) {
    reset_engine_state();
    init_hash_keys();
    do_move(11, 27);
    EXPECT_EQ(hash_index(), 960);
    EXPECT_EQ(history_index(0), 63);
    EXPECT_EQ(history_index(1), 960);
    undo_move();
    EXPECT_EQ(hash_index(), 24413);
}

// The three values of a position come from one exclusive or over all 64 squares, empty ones
// included; the same placement gets one home slot after a white move and another after a
// black one.
TEST(Hashing, ValuesOfKnownPlacements) {
    struct PlacementCase {
        const char* name; const char* placement; std::initializer_list<const char*> moves;
        std::uint64_t sum; std::uint64_t key; int homeAfterWhite, homeAfterBlack;
    };
    const PlacementCase cases[] = {
        {"1.e4 d5 2.exd5 Qxd5 3.Nc3", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
         {"e2e4", "d7d5", "e4d5", "d8d5", "b1c3"}, 2305, 30065085265218994u, 727, 218},
        {"empty board", "8/8/8/8/8/8/8/8", {}, 14898, 90718525596925064u, 188, 289},
    };
    for (const auto& c : cases) {
        place_pieces(c.placement);
        play_moves(c.moves);
        EXPECT_EQ(index_sum(), c.sum) << c.name;
        EXPECT_EQ(hash_index(), int(c.sum)) << c.name;
        EXPECT_EQ(hash_key(), c.key) << c.name;
        EXPECT_EQ(history_index(0), c.homeAfterWhite) << c.name;
        EXPECT_EQ(history_index(1), c.homeAfterBlack) << c.name;
    }
}

TEST(Hashing, SidesGetDifferentHomeSlotsOnRandomGames) {
    reset_engine_state();
    std::mt19937 rng(7);
    for (int game = 0; game < 20; game++) {
        reset_engine_state();
        int side = 0;
        for (int ply = 0; ply < 60; ply++) {
            int h0 = history_index(0), h1 = history_index(1);
            ASSERT_NE(h0, h1) << "game " << game << " ply " << ply;
            ASSERT_GE(h0, 0);
            ASSERT_LT(h0, 2087);
            ASSERT_GE(h1, 0);
            ASSERT_LT(h1, 2087);
            MoveList list = get_moves(side);
            if (list.count == 0 || board.wK == 0 || board.bK == 0) break;
            const Move& m = list.moves[rng() % list.count];
            ASSERT_TRUE(make_move(side, m.from, m.to));
            side = 1 - side;
        }
    }
}

TEST(Hashing, PlacementOnlyNotSideOrCastling) {
    reset_engine_state();
    int index = hash_index();
    std::uint64_t key = hash_key();
    sideToMove = 1;
    wKingMoves = 3;
    bQRookMoves = 1;
    wKRookSq = ~0;
    EXPECT_EQ(hash_index(), index);
    EXPECT_EQ(hash_key(), key);
    // The same placement reached with and without castling rights lost.
    reset_engine_state();
    play_moves({"g1f3", "g8f6", "h1g1", "h8g8", "g1h1", "g8h8", "f3g1", "f6g8"});
    EXPECT_EQ(placement_of_board(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    EXPECT_EQ(wKRookMoves, 2);
    EXPECT_EQ(hash_index(), index);
    EXPECT_EQ(hash_key(), key);
}
