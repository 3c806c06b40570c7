// tests/unit/magic_test.cpp: the sliding lookups against square-by-square ray walks, for
// every occupancy of each square's relevant squares and for whole random boards.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "movegen/magic.h"
#include "tests/support/board_setup.h"

namespace {

// Every subset of a mask, by the carry-rippler walk; calls f on each.
template <typename F>
void for_each_subset(Bitboard mask, F f) {
    Bitboard subset = 0;
    do {
        f(subset);
        subset = (subset - mask) & mask;
    } while (subset != 0);
}

}  // namespace

TEST(Magic, KnownAttackSets) {
    reset_engine_state();
    struct Case {
        const char* name;
        bool rook;
        const char* square;
        Bitboard occupied;
        Bitboard expected;
    };
    const Case cases[] = {
        {"rook a1, empty board", true, "a1", 0,
         squares({"a2", "a3", "a4", "a5", "a6", "a7", "a8", "b1", "c1", "d1", "e1", "f1", "g1",
                  "h1"})},
        {"rook d4 boxed in at distance one", true, "d4", squares({"d5", "d3", "c4", "e4"}),
         squares({"d5", "d3", "c4", "e4"})},
        {"rook h8, blockers on g8 and h5", true, "h8", squares({"g8", "h5", "a8"}),
         squares({"g8", "h7", "h6", "h5"})},
        {"bishop h1 runs to a8 without wrapping", false, "h1", 0,
         squares({"g2", "f3", "e4", "d5", "c6", "b7", "a8"})},
        {"bishop a4 stops at the edges", false, "a4", squares({"c6"}),
         squares({"b5", "c6", "b3", "c2", "d1"})},
        {"bishop e5 with a blocker on f6 only", false, "e5", squares({"f6", "h8"}),
         squares({"f6", "d6", "c7", "b8", "d4", "c3", "b2", "a1", "f4", "g3", "h2"})},
    };
    for (const auto& c : cases) {
        Bitboard got = c.rook ? rook_attacks_from(sq(c.square), c.occupied)
                              : bishop_attacks_from(sq(c.square), c.occupied);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// The lookup must give the walk's answer for every arrangement of the squares it reads.
TEST(Magic, EveryRelevantOccupancyMatchesTheRayWalk) {
    reset_engine_state();
    for (int s = 0; s < 64; s++) {
        for_each_subset(rookMagics[s].mask, [&](Bitboard occ) {
            ASSERT_EQ(rook_attacks_from(s, occ), rook_ray_walk(s, occ))
                << "rook " << s << " " << occ;
        });
        for_each_subset(bishopMagics[s].mask, [&](Bitboard occ) {
            ASSERT_EQ(bishop_attacks_from(s, occ), bishop_ray_walk(s, occ))
                << "bishop " << s << " " << occ;
        });
    }
}

// Pieces outside the relevant squares (the edges, the square itself, other lines) change
// nothing, so whole boards give the walk's answer too.
TEST(Magic, RandomBoardsMatchTheRayWalk) {
    reset_engine_state();
    std::mt19937_64 rng(12);
    for (int i = 0; i < 20000; i++) {
        Bitboard occ = rng();
        if (i % 3 == 1) occ &= rng();
        if (i % 3 == 2) occ &= rng() & rng();
        for (int s = 0; s < 64; s++) {
            ASSERT_EQ(rook_attacks_from(s, occ), rook_ray_walk(s, occ)) << s << " " << occ;
            ASSERT_EQ(bishop_attacks_from(s, occ), bishop_ray_walk(s, occ)) << s << " " << occ;
        }
    }
}

// What the check test relies on: a slider on t reaches s exactly when one on s reaches t.
TEST(Magic, AttacksAreSymmetric) {
    reset_engine_state();
    std::mt19937_64 rng(7);
    for (int i = 0; i < 2000; i++) {
        Bitboard occ = rng() & rng();
        for (int s = 0; s < 64; s++) {
            Bitboard rook = rook_attacks_from(s, occ), bishop = bishop_attacks_from(s, occ);
            for (int t = 0; t < 64; t++) {
                ASSERT_EQ((rook >> t) & 1, (rook_attacks_from(t, occ) >> s) & 1) << s << " " << t;
                ASSERT_EQ((bishop >> t) & 1, (bishop_attacks_from(t, occ) >> s) & 1)
                    << s << " " << t;
            }
        }
    }
}

// The masks leave out each ray's last square and the slices lie back to back in tables of
// the sizes those masks call for.
TEST(Magic, MasksAndSlices) {
    reset_engine_state();
    EXPECT_EQ(rookMagics[sq("a1")].mask,
              squares({"a2", "a3", "a4", "a5", "a6", "a7", "b1", "c1", "d1", "e1", "f1", "g1"}));
    EXPECT_EQ(rookMagics[sq("d4")].mask, squares({"d2", "d3", "d5", "d6", "d7", "b4", "c4", "e4",
                                                  "f4", "g4"}));
    EXPECT_EQ(bishopMagics[sq("a1")].mask, squares({"b2", "c3", "d4", "e5", "f6", "g7"}));
    EXPECT_EQ(bishopMagics[sq("e4")].mask,
              squares({"d3", "c2", "f5", "g6", "d5", "c6", "b7", "f3", "g2"}));
    std::int64_t rookEntries = 0, bishopEntries = 0;
    for (int s = 0; s < 64; s++) {
        EXPECT_EQ(rookMagics[s].shift, 64 - count_bits(rookMagics[s].mask)) << s;
        EXPECT_EQ(bishopMagics[s].shift, 64 - count_bits(bishopMagics[s].mask)) << s;
        EXPECT_EQ(rookMagics[s].attacks, rookMagics[0].attacks + rookEntries) << s;
        EXPECT_EQ(bishopMagics[s].attacks, bishopMagics[0].attacks + bishopEntries) << s;
        rookEntries += std::int64_t(1) << (64 - rookMagics[s].shift);
        bishopEntries += std::int64_t(1) << (64 - bishopMagics[s].shift);
    }
    EXPECT_EQ(rookEntries, 102400);
    EXPECT_EQ(bishopEntries, 5248);
}

// The multipliers in the source are the ones the seeded search finds.
TEST(Magic, SourceMultipliersAreTheSearchedOnes) {
    reset_engine_state();
    for (int s = 0; s < 64; s += 9) {
        EXPECT_EQ(rookMagics[s].factor, find_rook_factor(s)) << s;
        EXPECT_EQ(bishopMagics[s].factor, find_bishop_factor(s)) << s;
    }
}
