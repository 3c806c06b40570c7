// tests/unit/time_plan_test.cpp: the UCI clock's arithmetic, by the properties a clock must
// keep: never the whole clock, more with an increment, a reserve before a control, no time at
// all for an empty clock, a move time used whole, and depths started only when they fit.
#include <gtest/gtest.h>

#include "search/time_plan.h"

namespace {

const TimeOptions PLAIN{10, false, false};

TEST(TimePlan, ClocksKeepAReserve) {
    struct Case { long long clock, increment; int movesToGo; };
    const Case cases[] = {
        {10000, 100, 0}, {2000, 50, 0}, {60000, 600, 0}, {300000, 0, 0}, {60000, 0, 40},
        {60000, 0, 1},   {1000, 30000, 0}, {50, 10, 0},   {15, 0, 0},     {5000, 0, 2},
    };
    for (const auto& c : cases) {
        TimePlan plan = plan_clock(c.clock, c.increment, c.movesToGo, PLAIN);
        EXPECT_GE(plan.optimum, 0) << c.clock;
        EXPECT_LE(plan.optimum, plan.maximum) << c.clock;
        // The hard limit leaves at least half the clock, less the overhead, for the moves to come.
        EXPECT_LE(plan.maximum, (c.clock - PLAIN.moveOverhead) / 2) << c.clock << " " << c.movesToGo;
        EXPECT_FALSE(plan.wholeTime);
    }
}

TEST(TimePlan, IncrementAndMovesToGoCount) {
    TimePlan bare = plan_clock(10000, 0, 0, PLAIN);
    TimePlan increment = plan_clock(10000, 100, 0, PLAIN);
    EXPECT_GT(increment.optimum, bare.optimum);
    // An increment worth far more than the clock is capped by what the clock holds now.
    TimePlan huge = plan_clock(1000, 30000, 0, PLAIN);
    EXPECT_GT(huge.optimum, plan_clock(1000, 0, 0, PLAIN).optimum);
    EXPECT_LT(huge.maximum, 1000);
    // The fewer moves to the control, the more each may take.
    EXPECT_GT(plan_clock(60000, 0, 5, PLAIN).optimum, plan_clock(60000, 0, 40, PLAIN).optimum);
    // Pondering gives a quarter more.
    TimeOptions ponder = PLAIN;
    ponder.ponder = true;
    EXPECT_EQ(plan_clock(20000, 0, 0, ponder).optimum, plan_clock(20000, 0, 0, PLAIN).optimum * 5 / 4);
    // A larger overhead leaves less.
    TimeOptions slow = PLAIN;
    slow.moveOverhead = 500;
    EXPECT_LT(plan_clock(2000, 0, 0, slow).maximum, plan_clock(2000, 0, 0, PLAIN).maximum);
}

TEST(TimePlan, NoTimeIsNoTime) {
    for (long long clock : {-100LL, -1LL, 0LL, 5LL, 10LL}) {
        TimePlan plan = plan_clock(clock, 100, 0, PLAIN);
        EXPECT_EQ(plan.optimum, 0) << clock;
        EXPECT_EQ(plan.maximum, 1) << clock;
    }
}

TEST(TimePlan, MoveTimeIsUsedWhole) {
    TimePlan plan = plan_move_time(1500, PLAIN);
    EXPECT_EQ(plan.maximum, 1490);
    EXPECT_TRUE(plan.wholeTime);
    EXPECT_TRUE(next_depth_fits(1400, 800, 200, plan));
    EXPECT_FALSE(next_depth_fits(1490, 800, 200, plan));
    EXPECT_EQ(plan_move_time(0, PLAIN).maximum, 1);
}

// A depth is started when the last one's time, grown by the factor the last two show (2 to
// 8), still ends by the optimum.
TEST(TimePlan, DepthsStartOnlyWhenTheyFit) {
    const TimePlan plan{1000, 4000, false};
    struct Case { long long elapsed, last, previous; bool fits; };
    const Case cases[] = {
        {100, 50, 10, true},     // grows fivefold: 100 + 250
        {400, 200, 50, false},   // fourfold: 400 + 800
        {300, 300, 300, true},   // no growth is taken as doubling: 300 + 600
        {500, 300, 300, false},  // 500 + 600
        {10, 100, 1, true},      // growth capped at eight: 10 + 800, not a hundredfold
        {0, 0, 0, true},         // the first depths take no measurable time
    };
    for (const auto& c : cases)
        EXPECT_EQ(next_depth_fits(c.elapsed, c.last, c.previous, plan), c.fits)
            << c.elapsed << " " << c.last << " " << c.previous;
}

}  // namespace
