// tests/unit/chess_level_test.cpp: the levels below full strength: limits that grow with the
// level and a margin that shrinks, and a choice that stays within the margin and favours the
// better lines.
#include <gtest/gtest.h>

#include <cstdint>

#include "chess_search/level.h"

namespace {

// Deeper, more nodes and a narrower margin at every step up; out-of-range figures clamp.
TEST(ChessLevel, LimitsGrowWithTheLevel) {
    ChessLevel previous = level_for_elo(LOWEST_ELO);
    EXPECT_GE(previous.depth, 1);
    EXPECT_GT(previous.nodes, 0);
    for (int elo = LOWEST_ELO + 50; elo <= HIGHEST_ELO; elo += 50) {
        ChessLevel level = level_for_elo(elo);
        EXPECT_GE(level.depth, previous.depth) << elo;
        EXPECT_GE(level.nodes, previous.nodes) << elo;
        EXPECT_LE(level.margin, previous.margin) << elo;
        previous = level;
    }
    EXPECT_EQ(level_for_elo(HIGHEST_ELO).margin, 0);
    // No level gives up more than a minor piece on purpose.
    EXPECT_LE(level_for_elo(LOWEST_ELO).margin, 300);
    EXPECT_EQ(level_for_elo(0).nodes, level_for_elo(LOWEST_ELO).nodes);
    EXPECT_EQ(level_for_elo(99999).depth, level_for_elo(HIGHEST_ELO).depth);
    EXPECT_EQ(elo_for_skill(0), LOWEST_ELO);
    EXPECT_EQ(elo_for_skill(20), HIGHEST_ELO);
    EXPECT_EQ(elo_for_skill(-3), LOWEST_ELO);
    EXPECT_LT(elo_for_skill(10), elo_for_skill(11));
}

ChessLine line_scored(int centipawns) {
    ChessLine line{};
    line.score = centipawns * PAWN_SCORE / 100;
    line.length = 1;
    return line;
}

// Lines at 0, -40, -90 and -400 cp with a margin of 100: the last is never chosen, the best
// most often, each of the others now and then; a margin of 0 always chooses the best.
TEST(ChessLevel, ChoiceStaysWithinTheMargin) {
    const ChessLine lines[4] = {line_scored(0), line_scored(-40), line_scored(-90), line_scored(-400)};
    int chosen[4] = {0, 0, 0, 0};
    std::uint64_t seed = 12345;
    for (int i = 0; i < 3000; i++) chosen[choose_line(lines, 4, 100, &seed)]++;
    EXPECT_EQ(chosen[3], 0);
    EXPECT_GT(chosen[0], chosen[1]);
    EXPECT_GT(chosen[1], chosen[2]);
    EXPECT_GT(chosen[2], 0);
    for (int i = 0; i < 100; i++) EXPECT_EQ(choose_line(lines, 4, 0, &seed), 0);
    EXPECT_EQ(choose_line(lines, 1, 300, &seed), 0);
}

}  // namespace
