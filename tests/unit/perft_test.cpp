// tests/unit/perft_test.cpp: the move generator, make / unmake and the check test together,
// counted over whole trees and compared with a referee's figures (Parts 2.3, 3.3, 3.4).
//
// The referee is Debian's stockfish 15.1: "position startpos moves ..." then "go perft N".
// Its figures count en-passant captures, which we never generate, and allow long castling
// while only b1 (b8) is attacked, which we forbid. A figure is compared only when the tree
// offers neither: the perft below counts every chance of both and the test requires zero.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "board/history.h"
#include "board/make_move.h"
#include "board/position.h"
#include "frontend/face.h"
#include "movegen/check.h"
#include "movegen/movelist.h"
#include "movegen/tables.h"
#include "tests/support/board_setup.h"

namespace {

struct Tree {
    std::uint64_t leaves = 0;
    std::uint64_t enPassantChances = 0;  // a double push lands beside an enemy pawn
    std::uint64_t bSquareOnly = 0;       // long castling refused only for the b-square
    std::uint64_t castlings = 0;         // castling moves made in the tree
    std::uint64_t promotions = 0;        // promotions made in the tree
};

bool en_passant_chance(int from, int to) {
    int piece = board.currBoard[to];
    if ((piece != 1 && piece != -1) || std::abs(to - from) != 16) return false;
    int x = to % 8;
    for (int side : {-1, 1}) {
        if (x + side < 0 || x + side > 7) continue;
        if (board.currBoard[to + side] == -piece) return true;
    }
    return false;
}

// Long castling open by the rules of chess but not by ours: king and rook unmoved, b-d
// empty, c-e neither attacked nor held by the opponent, and only the b-square attacked.
bool b_square_only(int side) {
    int code = castle_rights(side);
    if (code != (side == 0 ? 20000 : 50000) && code != (side == 0 ? 40000 : 70000)) return false;
    int base = side == 0 ? 0 : 56;
    int bSquare = base + 6;
    Bitboard attacked = attacked_squares(side);
    Bitboard kingPath = singleBit[base + 3] | singleBit[base + 4] | singleBit[base + 5];
    return board.currBoard[bSquare] == 0 && (attacked & singleBit[bSquare]) != 0 &&
           (attacked & kingPath) == 0;
}

void perft(int side, int depth, Tree& tree) {
    if (depth == 0) {
        tree.leaves++;
        return;
    }
    if (b_square_only(side)) tree.bSquareOnly++;
    MoveList list = get_moves(side);
    for (int i = 0; i < list.count; i++) {
        const Move& m = list.moves[i];
        ASSERT_EQ(make_move(side, m.from, m.to), -1);
        if (!in_check(side)) {
            if (m.from == 10000) tree.castlings++;
            if (m.from != 10000 && (m.to > 63 || m.to < 0)) tree.promotions++;
            if (depth > 1 && m.from != 10000 && en_passant_chance(m.from, target_square(m.from, m.to)))
                tree.enPassantChances++;
            perft(1 - side, depth - 1, tree);
        }
        unmake_move(side);
    }
}

// Plays the moves from the start position; returns the side to move.
int play_from_start(const std::vector<const char*>& moves) {
    reset_engine_state();
    int side = 0;
    for (const char* m : moves) side = play_moves({m}, side);
    return side;
}

struct RefereeCase {
    const char* name;
    std::vector<const char*> moves;
    int depth;
    std::uint64_t stockfish;  // "Nodes searched" of stockfish 15.1
    bool castles, promotes;   // what the tree must contain
};

void check_against_referee(const RefereeCase& c) {
    int side = play_from_start(c.moves);
    int top = undoTop, ply = gamePly;
    Tree tree;
    perft(side, c.depth, tree);
    EXPECT_EQ(tree.enPassantChances, 0u) << c.name << ": the referee's figure would include en passant";
    EXPECT_EQ(tree.bSquareOnly, 0u) << c.name << ": the referee's figure would include b-square castling";
    EXPECT_EQ(tree.leaves, c.stockfish) << c.name;
    if (c.castles) {
        EXPECT_GT(tree.castlings, 0u) << c.name;
    }
    if (c.promotes) {
        EXPECT_GT(tree.promotions, 0u) << c.name;
    }
    EXPECT_EQ(undoTop, top);
    EXPECT_EQ(gamePly, ply);
}

}  // namespace

TEST(Perft, StartPositionShallow) {
    // Depths 1-4 from the start: no en passant is possible before ply 5.
    const std::uint64_t expected[] = {1, 20, 400, 8902, 197281};
    for (int depth = 0; depth <= 4; depth++) {
        reset_engine_state();
        Tree tree;
        perft(0, depth, tree);
        EXPECT_EQ(tree.leaves, expected[depth]) << depth;
        EXPECT_EQ(tree.enPassantChances, 0u);
    }
}

// Positions whose trees hold neither en passant nor b-square castling: the referee's counts
// exactly. Each case names what its tree exercises.
TEST(Perft, PositionsAgainstTheReferee) {
    const RefereeCase cases[] = {
        {"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5: both sides may castle short",
         {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5"}, 4, 1272509, true, false},
        {"pawn on b7 takes a8 or c8, black may castle",
         {"e2e4", "d7d5", "e4d5", "c7c6", "d5c6", "g8f6", "g1f3", "e7e6", "f1e2", "f8e7", "c6b7"},
         4, 1668956, true, true},
        {"pawn on b2 takes a1 or c1, white may castle",
         {"b1c3", "d7d5", "e2e3", "d5d4", "g1f3", "d4c3", "f1c4", "c3b2"}, 4, 1517644, true, true},
        // Both king-side rooks went to the g-file and back: short castling is gone on both sides.
        {"rooks h1-g1-h1 and h8-g8-h8",
         {"e2e4", "e7e5", "g1f3", "g8f6", "h1g1", "h8g8", "g1h1", "g8h8", "f1c4", "f8c5"}, 4,
         980997, false, false},
        {"queens on d2 and d7: both sides may castle long",
         {"d2d4", "d7d5", "b1c3", "b8c6", "c1g5", "c8g4", "d1d2", "d8d7"}, 3, 43669, true, false},
        {"after O-O on both sides",
         {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5", "e1g1", "g8f6", "d2d3", "e8g8"}, 3,
         38394, false, false},
    };
    for (const auto& c : cases) check_against_referee(c);
}

TEST(Perft, DifferencesFromTheRefereeAreTheKnownOnes) {
    // Where the trees do offer en passant or b-square castling, the counts fall short of the
    // referee's by exactly the chances counted.
    struct Known { std::vector<const char*> moves; int depth; std::uint64_t stockfish; bool ep, b; };
    const Known cases[] = {
        {{"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5", "e1g1", "g8f6", "d2d3", "e8g8"}, 4, 1232668, true, false},
        {{"d2d4", "d7d5", "b1c3", "b8c6", "c1g5", "c8g4", "d1d2", "d8d7"}, 4, 1545667, true, true},
        {{"e2e3", "e7e6", "d1e2", "d8e7", "b1c3", "b8c6", "b2b3", "b7b6", "c1b2", "c8b7"}, 4, 1645082, false, true},
    };
    for (const auto& c : cases) {
        int side = play_from_start(c.moves);
        Tree tree;
        perft(side, c.depth, tree);
        EXPECT_LT(tree.leaves, c.stockfish) << c.moves[0];
        EXPECT_EQ(tree.enPassantChances > 0, c.ep) << c.moves[0];
        EXPECT_EQ(tree.bSquareOnly > 0, c.b) << c.moves[0];
        // Here every chance lies at the last ply and is one leaf the referee counts more.
        EXPECT_EQ(tree.leaves + tree.enPassantChances + tree.bSquareOnly, c.stockfish) << c.moves[0];
    }
}
