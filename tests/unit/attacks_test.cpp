// tests/unit/attacks_test.cpp: the sliders' attack sets on boards with blockers, the pawns'
// move and capture sets.
#include <gtest/gtest.h>

#include "board/position.h"
#include "movegen/attacks.h"
#include "movegen/magic.h"
#include "movegen/tables.h"
#include "tests/support/board_setup.h"

namespace {

struct PawnCase {
    const char* placement;
    const char* square;
    Bitboard expected;
};

}  // namespace

TEST(Attacks, RookEdgeCases) {
    place_pieces("8/8/8/8/8/8/8/R7");
    // 7 squares along the rank and 7 up the file; the rook's own square is not counted.
    EXPECT_EQ(count_bits(rook_attacks_from(sq("a1"), board.occupied)), 14);
    // A black and a white pawn on a4 give the same set: the ray includes the first blocker
    // whatever its colour, then stops.
    for (const char* blocker : {"8/8/8/8/p7/8/8/R7", "8/8/8/8/P7/8/8/R7"}) {
        place_pieces(blocker);
        EXPECT_EQ(rook_attacks_from(sq("a1"), board.occupied),
                  squares({"a2", "a3", "a4", "b1", "c1", "d1", "e1", "f1", "g1", "h1"}))
            << blocker;
    }
    // Whether the rook's own square is marked occupied does not matter.
    place_pieces("8/8/8/8/p7/8/8/8");
    EXPECT_EQ(rook_attacks_from(sq("a1"), board.occupied),
              squares({"a2", "a3", "a4", "b1", "c1", "d1", "e1", "f1", "g1", "h1"}));
    // Blockers on three sides: b4, g4 and d7 are in the set, but a4, h4 and d8 behind them are
    // not.
    place_pieces("8/3p4/8/8/1P1R2n1/8/8/8");
    EXPECT_EQ(rook_attacks_from(sq("d4"), board.occupied),
              squares({"c4", "b4", "e4", "f4", "g4", "d5", "d6", "d7", "d3", "d2", "d1"}));
}

TEST(Attacks, BishopEdgeCases) {
    place_pieces("8/8/8/8/8/8/8/7B");
    EXPECT_EQ(bishop_attacks_from(sq("h1"), board.occupied),
              squares({"g2", "f3", "e4", "d5", "c6", "b7", "a8"}));
    // The ray ends on e4, so the second blocker on c6 must have no effect.
    place_pieces("8/8/2p5/8/4P3/8/8/7B");
    EXPECT_EQ(bishop_attacks_from(sq("h1"), board.occupied), squares({"g2", "f3", "e4"}));
    // h3 is met only after crossing the board's edge and is ignored.
    place_pieces("8/8/8/8/8/7p/1p6/B7");
    EXPECT_EQ(bishop_attacks_from(sq("a1"), board.occupied), squares({"b2"}));
    // Squares count from h1 = 0, so a1 is 7 and h3 is 16. That gap of 9 is also the step from h1
    // to its true neighbour g2, which is why the edge needs care.
    place_pieces("8/8/8/8/8/7p/8/B7");
    EXPECT_EQ(bishop_attacks_from(sq("a1"), board.occupied),
              squares({"b2", "c3", "d4", "e5", "f6", "g7", "h8"}));
    place_pieces("8/8/8/8/3B4/8/8/8");
    // From d4 the four diagonals hold 4 + 3 + 3 + 3 squares.
    EXPECT_EQ(count_bits(bishop_attacks_from(sq("d4"), board.occupied)), 13);
}

TEST(Attacks, PawnMoveSets) {
    const PawnCase cases[] = {
        {"8/8/8/8/8/8/4P3/8", "e2", squares({"e3", "e4"})},
        {"8/8/8/8/4p3/8/4P3/8", "e2", squares({"e3"})},          // e4 occupied
        {"8/8/8/8/4N3/8/4P3/8", "e2", squares({"e3"})},          // by either colour
        {"8/8/8/8/8/4p3/4P3/8", "e2", 0},                        // e3 occupied
        {"8/8/8/8/8/3pnP2/4P3/8", "e2", squares({"d3"})},        // own f3 not taken
        {"8/8/8/8/8/4P3/8/8", "e3", squares({"e4"})},            // no push to e5
        {"8/8/8/8/8/1p5p/P7/8", "a2", squares({"a3", "a4", "b3"})},  // not onto h3
        {"8/8/8/8/8/p5p1/7P/8", "h2", squares({"h3", "h4", "g3"})},  // not onto a3
        {"5r1r/6P1/8/8/8/8/8/8", "g7", squares({"g8", "f8", "h8"})},
        {"r1r5/1P6/8/8/8/8/8/8", "b7", squares({"a8", "b8", "c8"})},
        {"1n6/1P6/8/8/8/8/8/8", "b7", 0},
        {"1n6/P7/8/8/8/8/8/8", "a7", squares({"a8", "b8"})},
        {"8/8/8/3pP3/8/8/8/8", "e5", squares({"e6"})},           // no en passant
        {"8/4p3/8/8/8/8/8/8", "e7", squares({"e6", "e5"})},
        {"8/4p3/4P3/8/8/8/8/8", "e7", 0},
        {"8/4p3/8/4P3/8/8/8/8", "e7", squares({"e6"})},
        {"8/8/8/8/8/8/1p6/R7", "b2", squares({"b1", "a1"})},
        {"8/8/8/8/8/8/p7/1N6", "a2", squares({"a1", "b1"})},
        {"8/8/8/8/8/8/7p/6RN", "h2", squares({"g1"})},
        {"8/p6p/1P4P1/8/8/8/8/8", "a7", squares({"a6", "a5", "b6"})},
        {"8/p6p/1P4P1/8/8/8/8/8", "h7", squares({"h6", "h5", "g6"})},
    };
    for (const auto& c : cases) {
        place_pieces(c.placement);
        int s = sq(c.square);
        Bitboard got = board.currBoard[s] > 0 ? white_pawn_moves(singleBit[s])
                                              : black_pawn_moves(singleBit[s]);
        EXPECT_EQ(got, c.expected) << c.placement << " " << c.square;
    }
}

TEST(Attacks, PawnAttackSets) {
    reset_engine_state();
    EXPECT_EQ(white_pawn_attacks(board.wP), 0xFF0000u);              // rank 3
    EXPECT_EQ(black_pawn_attacks(board.bP), 0xFF0000000000ull);      // rank 6
    place_pieces("8/P6P/8/8/8/8/p6p/8");
    EXPECT_EQ(white_pawn_attacks(singleBit[sq("a7")]), squares({"b8"}));
    EXPECT_EQ(white_pawn_attacks(singleBit[sq("h7")]), squares({"g8"}));
    EXPECT_EQ(black_pawn_attacks(singleBit[sq("a2")]), squares({"b1"}));
    EXPECT_EQ(black_pawn_attacks(singleBit[sq("h2")]), squares({"g1"}));
    EXPECT_EQ(white_pawn_attacks(squares({"d4", "e4"})), squares({"c5", "d5", "e5", "f5"}));
    // Pawns on the last rank shift off the board.
    EXPECT_EQ(white_pawn_attacks(squares({"c8"})), 0u);
    EXPECT_EQ(black_pawn_attacks(squares({"c1"})), 0u);
}
