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
#include "movegen/movelist.h"
#include "tests/support/board_setup.h"

TEST(Random, FirstDrawsWithSeedOne) {
    reset_engine_state();
    seed_random(1);
    const int expected[5] = {41, 18467, 6334, 26500, 19169};
    for (int e : expected) EXPECT_EQ(next_random(), e);
}

TEST(Random, LinearCongruentialRule) {
    reset_engine_state();
    std::uint32_t state = 12345;
    seed_random(state);
    for (int i = 0; i < 1000; i++) {
        state = state * 214013u + 2531011u;
        int draw = next_random();
        ASSERT_EQ(draw, int((state >> 16) & 0x7FFF)) << i;
        ASSERT_GE(draw, 0);
        ASSERT_LE(draw, 32767);
    }
}

TEST(Hashing, KeyTablesFromSeedOne) {
    reset_engine_state();
    init_hash_keys();
    EXPECT_EQ(zobristIndexKeys[0][0], 41u);
    EXPECT_EQ(zobristKeys[0][0], (std::uint64_t(18467) << 42) ^ (std::uint64_t(6334) << 21) ^ 26500u);
    EXPECT_EQ(zobristIndexKeys[1][0], 19169u);
    // Every entry from the same draw sequence: squares outside, rows inside, four draws each.
    seed_random(1);
    for (int s = 0; s < 64; s++)
        for (int row = 0; row < 13; row++) {
            std::uint64_t index = std::uint64_t(next_random());
            std::uint64_t r1 = std::uint64_t(next_random());
            std::uint64_t r2 = std::uint64_t(next_random());
            std::uint64_t r3 = std::uint64_t(next_random());
            ASSERT_EQ(zobristIndexKeys[row][s], index) << row << " " << s;
            ASSERT_EQ(zobristKeys[row][s], (r1 << 42) ^ (r2 << 21) ^ r3) << row << " " << s;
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

TEST(Hashing, DefinitionsOverCurrBoard) {
    reset_engine_state();
    play_moves({"e2e4", "d7d5", "e4d5", "d8d5", "b1c3"});
    std::uint64_t x = 0, key = 0;
    for (int s = 0; s < 64; s++) {
        x ^= zobristIndexKeys[board.currBoard[s] + 6][s];
        key ^= zobristKeys[board.currBoard[s] + 6][s];
    }
    EXPECT_EQ(hash_index(), int(x & 0xFFFFF));
    EXPECT_LT(hash_index(), 32768);
    EXPECT_EQ(hash_key(), key);
    EXPECT_EQ(history_index(0), int((x ^ 1023) % 2087));
    EXPECT_EQ(history_index(1), int(x % 2087));
}

TEST(Hashing, EmptySquaresContribute) {
    // An empty board still hashes every square through row 6.
    place_pieces("8/8/8/8/8/8/8/8");
    std::uint64_t x = 0, key = 0;
    for (int s = 0; s < 64; s++) {
        x ^= zobristIndexKeys[6][s];
        key ^= zobristKeys[6][s];
    }
    EXPECT_EQ(hash_index(), int(x & 0xFFFFF));
    EXPECT_EQ(hash_key(), key);
    EXPECT_NE(hash_key(), 0u);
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
