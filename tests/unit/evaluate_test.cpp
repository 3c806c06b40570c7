// tests/unit/evaluate_test.cpp: the piece-square evaluation, its two lopsided tables, the
// king term of endgame mode and the flattened endgame tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/piece_square.h"
#include "movegen/movelist.h"
#include "tests/support/board_setup.h"

namespace {

// An empty board with one piece on it.
void put_alone(int code, int square) {
    place_pieces("8/8/8/8/8/8/8/8");
    board.currBoard[square] = code;
    *piece_board(code) |= singleBit[square];
    board.w = board.wP | board.wR | board.wN | board.wB | board.wQ | board.wK;
    board.b = board.bP | board.bR | board.bN | board.bB | board.bQ | board.bK;
    board.occupied = board.w | board.b;
}

// set_endgame_tables switches the tables for the rest of the process; tests that call it
// switch back for the tests that follow in a single-process run.
class EvaluateTables : public testing::Test {
protected:
    void TearDown() override {
        tableSet = MIDDLEGAME_TABLES;
        endgameMode = 0;
    }
};

}  // namespace

TEST(Evaluate, StartPositionIsLevel) {
    reset_engine_state();
    EXPECT_EQ(evaluate(), 0);
    EXPECT_EQ(evaluate_for(0), 0);
    EXPECT_EQ(evaluate_for(1), 0);
    endgameMode = -1;  // the two kings on e1 and e8 are worth 3 each
    EXPECT_EQ(evaluate(), 0);
    endgameMode = 0;
}

TEST(Evaluate, KingPawnAdvance) {
    reset_engine_state();
    play_moves({"e2e4"});
    EXPECT_EQ(evaluate(), 180);  // 750 on e2 becomes 930 on e4
    EXPECT_EQ(evaluate_for(0), 180);
    EXPECT_EQ(evaluate_for(1), -180);
    play_moves({"e7e5"}, 1);
    EXPECT_EQ(evaluate(), 0);
}

TEST(Evaluate, SinglePiecesReadTheirEntries) {
    struct Case { const char* name; const char* placement; bool endgame; int expected; };
    const Case cases[] = {
        {"white pawn e4", "8/8/8/8/4P3/8/8/8", false, 930},
        {"black pawn e5 (mirrored table)", "8/8/8/4p3/8/8/8/8", false, -930},
        {"white pawn on the last rank e8", "4P3/8/8/8/8/8/8/8", false, 9030},
        {"white pawn on the last rank a8", "P7/8/8/8/8/8/8/8", false, 9000},
        {"black pawn on the last rank d1", "8/8/8/8/8/8/8/3p4", false, -9030},
        {"white knight b6 (lopsided entry)", "8/8/1N6/8/8/8/8/8", false, 3000},
        {"white knight g6", "8/8/6N1/8/8/8/8/8", false, 2900},
        {"black knight g3 reads the b6 entry", "8/8/8/8/8/6n1/8/8", false, -3000},
        {"black knight b3 reads the g6 entry", "8/8/8/8/8/1n6/8/8", false, -2900},
        {"black knight g8 reads the b1 entry", "6n1/8/8/8/8/8/8/8", false, -2700},
        {"white knight e4", "8/8/8/8/4N3/8/8/8", false, 3100},
        {"white bishop a1", "8/8/8/8/8/8/8/B7", false, 3100},
        {"white bishop e1", "8/8/8/8/8/8/8/4B3", false, 2900},
        {"black bishop c8 reads the f1 entry", "2b5/8/8/8/8/8/8/8", false, -2950},
        {"white rook a1", "8/8/8/8/8/8/8/R7", false, 4775},
        {"white rook c5", "8/8/8/2R5/8/8/8/8", false, 5075},
        {"white rook a7", "8/R7/8/8/8/8/8/8", false, 5175},
        {"black rook a8 (mirrored table)", "r7/8/8/8/8/8/8/8", false, -4775},
        {"black rook e2", "8/8/8/8/8/8/4r3/8", false, -5175},
        {"white queen d1", "8/8/8/8/8/8/8/3Q4", false, 8950},
        {"white queen e4", "8/8/8/8/4Q3/8/8/8", false, 9050},
        {"black queen b7 reads the g2 entry", "8/1q6/8/8/8/8/8/8", false, -9000},
        {"white king b3 outside endgame mode", "8/8/8/8/8/1K6/8/8", false, 0},
        {"white king b3 (lopsided entry)", "8/8/8/8/8/1K6/8/8", true, 900},
        {"white king g3", "8/8/8/8/8/6K1/8/8", true, 300},
        {"black king g6 reads the b3 entry", "8/8/6k1/8/8/8/8/8", true, -900},
        {"black king b6 reads the g3 entry", "8/8/1k6/8/8/8/8/8", true, -300},
        {"kings e1 and e8", "4k3/8/8/8/8/8/8/4K3", true, 0},
        {"kings e4 and e5, both central", "8/8/8/4k3/4K3/8/8/8", true, 0},
        {"kings e4 and a8", "k7/8/8/8/4K3/8/8/8", true, 900},
        {"kings e4 and a8 outside endgame mode", "k7/8/8/8/4K3/8/8/8", false, 0},
        {"queen and pawn against rook", "8/8/8/3r4/4Q3/8/4P3/8", false, 9050 + 750 - 5075},
    };
    for (const auto& c : cases) {
        place_pieces(c.placement);
        endgameMode = c.endgame ? -1 : 0;
        EXPECT_EQ(evaluate(), c.expected) << c.name;
        EXPECT_EQ(evaluate_for(1), -c.expected) << c.name;
    }
    endgameMode = 0;
}

// A piece and its colour-reversed twin (same file, mirrored rank) score the same for their
// own side, except for a knight or a king on the lopsided b-file entries.
TEST(Evaluate, ColourReversalNegatesExceptLopsidedEntries) {
    struct Exception { int kind; const char* square; };
    const Exception lopsided[] = {{3, "b6"}, {3, "g6"}, {6, "b3"}, {6, "b6"}, {6, "g3"}, {6, "g6"}};
    for (int kind = 1; kind <= 6; kind++) {
        for (int s = 0; s < 64; s++) {
            put_alone(kind, s);
            endgameMode = -1;
            int white = evaluate();
            put_alone(-kind, s ^ 56);
            endgameMode = -1;
            int black = -evaluate();
            bool expectDifferent = false;
            for (const auto& e : lopsided) expectDifferent |= e.kind == kind && sq(e.square) == s;
            if (expectDifferent)
                EXPECT_NE(white, black) << "piece " << kind << " on square " << s;
            else
                EXPECT_EQ(white, black) << "piece " << kind << " on square " << s;
        }
    }
    endgameMode = 0;
}

// The sum of every entry of each table, as printed: any single wrong entry changes one.
TEST(Evaluate, TableTotalsOverAllSquares) {
    struct Case { const char* name; int code; bool endgame; int total; };
    const Case cases[] = {
        {"white pawns", 1, false, 118720},   {"black pawns", -1, false, -118720},
        {"white knights", 3, false, 182100}, {"black knights", -3, false, -182100},
        {"white bishops", 4, false, 193200}, {"black bishops", -4, false, -193200},
        {"white rooks", 2, false, 322100},   {"black rooks", -2, false, -322100},
        {"white queens", 5, false, 575400},  {"black queens", -5, false, -575400},
        {"white kings", 6, true, 18048},     {"black kings", -6, true, -18048},
        {"white kings outside endgame mode", 6, false, 0},
    };
    for (const auto& c : cases) {
        int total = 0;
        for (int s = 0; s < 64; s++) {
            put_alone(c.code, s);
            endgameMode = c.endgame ? -1 : 0;
            total += evaluate();
        }
        EXPECT_EQ(total, c.total) << c.name;
    }
    endgameMode = 0;
}

TEST_F(EvaluateTables, EndgameTablesAreFlatMaterial) {
    set_endgame_tables();
    set_endgame_tables();  // a second call changes nothing further
    struct Case { int code; int value; };
    const Case flat[] = {{3, 2800}, {-3, -2800}, {4, 3000}, {-4, -3000},
                         {2, 5000}, {-2, -5000}, {5, 9000}, {-5, -9000}};
    for (const auto& c : flat) {
        for (int s = 0; s < 64; s++) {
            put_alone(c.code, s);
            EXPECT_EQ(evaluate(), c.value) << "piece " << c.code << " on square " << s;
        }
    }
    // Pawns and kings keep their tables.
    place_pieces("8/8/8/8/4P3/8/8/8");
    EXPECT_EQ(evaluate(), 930);
    place_pieces("8/8/8/8/8/8/3p4/8");
    EXPECT_EQ(evaluate(), -1230);
    place_pieces("8/8/8/8/8/1K6/8/8");
    endgameMode = -1;
    EXPECT_EQ(evaluate(), 900);
}

TEST_F(EvaluateTables, EndgamePositionScore) {
    // Rook a7, king e1, pawn e4 against king e7 and rook a2: each rook on its seventh rank.
    place_pieces("8/R3k3/8/8/4P3/8/r7/4K3");
    endgameMode = -1;
    EXPECT_EQ(evaluate(), (5175 + 3 + 930) - (300 + 5175));
    set_endgame_tables();
    EXPECT_EQ(evaluate(), (5000 + 3 + 930) - (300 + 5000));
    EXPECT_EQ(evaluate_for(1), -633);
}

namespace {

// Plays random pseudo-legal moves (no king captures), now and then taking some back, and
// calls check() in every position reached, in both modes.
template <typename F>
void random_games(unsigned seed, int games, bool flattenMidway, F check) {
    std::mt19937 rng(seed);
    for (int game = 0; game < games; game++) {
        reset_engine_state();
        int side = 0, made = 0;
        for (int ply = 0; ply < 120; ply++) {
            if (flattenMidway && ply == 40 + game % 20) set_endgame_tables();
            for (int mode : {0, -1}) {
                endgameMode = mode;
                check(side);
            }
            endgameMode = 0;
            if (made > 0 && rng() % 6 == 0) {
                side = 1 - side;
                unmake_move(side);
                made--;
                continue;
            }
            MoveList list = get_moves(side);
            std::vector<Move> playable;
            for (int i = 0; i < list.count; i++) {
                int t = target_square(list.moves[i].from, list.moves[i].to);
                if (t < 0 || std::abs(board.currBoard[t]) != KING) playable.push_back(list.moves[i]);
            }
            if (playable.empty()) break;
            const Move& m = playable[rng() % playable.size()];
            ASSERT_EQ(make_move(side, m.from, m.to), -1);
            made++;
            side = 1 - side;
        }
    }
}

}  // namespace

// The sum make_move keeps against the full recomputation, through captures, promotions,
// castling and takebacks, and across the switch to the endgame tables with moves stacked.
TEST_F(EvaluateTables, KeptSumEqualsRecomputationAlongRandomGames) {
    int positions = 0;
    random_games(3, 40, false, [&](int) {
        ASSERT_EQ(evaluate(), evaluate_afresh()) << placement_of_board();
        positions++;
    });
    random_games(5, 40, true, [&](int) {
        ASSERT_EQ(evaluate(), evaluate_afresh()) << placement_of_board();
    });
    EXPECT_GT(positions, 3000);
}

// Scoring a move without making it gives what making it and evaluating gives, for every
// move of the list, castling and promotions included.
TEST_F(EvaluateTables, EvaluateAfterEqualsMakingTheMove) {
    int promotions = 0, castlings = 0;
    random_games(8, 30, true, [&](int side) {
        MoveList list = get_moves(side);
        for (int i = 0; i < list.count; i++) {
            int from = list.moves[i].from, to = list.moves[i].to;
            int t = target_square(from, to);
            if (t >= 0 && std::abs(board.currBoard[t]) == KING) continue;
            int quick = evaluate_after(side, from, to);
            ASSERT_EQ(make_move(side, from, to), -1);
            int made = evaluate_for(side);
            unmake_move(side);
            ASSERT_EQ(quick, made) << placement_of_board() << " " << from << "-" << to;
            promotions += to > 63 || to < 0;
            castlings += from == CASTLING;
        }
    });
    EXPECT_GT(promotions, 0);
    EXPECT_GT(castlings, 0);
}

// A board set up square by square, with nothing on the undo stack, is summed afresh; the
// first move made from it carries the sum on.
TEST(Evaluate, SetUpBoardsAreSummedAfresh) {
    place_pieces("4k3/1P6/8/3q4/8/8/8/R3K2R");
    EXPECT_EQ(evaluate(), evaluate_afresh());
    int before = evaluate();
    play_moves({"b7b8q"});
    EXPECT_EQ(evaluate(), before - 1210 + 8950);
    play_moves({"d5a2"}, 1);
    EXPECT_EQ(evaluate(), evaluate_afresh());
    play_moves({"e1g1"});
    EXPECT_EQ(evaluate(), evaluate_afresh());
}
