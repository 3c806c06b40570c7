// tests/unit/clock_test.cpp: the search clock's two time sources and the three ways it
// charges time against the budget. Elapsed time is simulated by moving the start readings
// back, never by waiting.
#include <gtest/gtest.h>

#include <ctime>
#include <set>

#include "board/random.h"
#include "frontend/face.h"
#include "search/clock.h"
#include "search/settings.h"

namespace {

class SearchClock : public testing::Test {
protected:
    int savedRandom = randomMode, savedPrecise = preciseClock;
    void SetUp() override {
        randomMode = 0;
        preciseClock = 0;
    }
    void TearDown() override {
        randomMode = savedRandom;
        preciseClock = savedPrecise;
    }
};

}  // namespace

TEST_F(SearchClock, NothingUsedRightAfterStart) {
    start_clock();
    EXPECT_EQ(elapsed_centiseconds(), 0);
    EXPECT_EQ(lapStart, 0);
    // The calendar second may turn over between the two readings.
    int used = time_used();
    EXPECT_TRUE(used == 0 || used == 100) << used;
    preciseClock = -1;
    EXPECT_EQ(time_used(), 0);
}

TEST_F(SearchClock, MillisecondsBecomeCentisecondsTruncated) {
    start_clock();
    clockStart -= 1234;
    EXPECT_EQ(elapsed_centiseconds(), 123);
    // 1237 ms is 123 cs, not 124: checked on a reading within one millisecond tick.
    bool checked = false;
    for (int attempt = 0; attempt < 1000 && !checked; attempt++) {
        int before = clock_milliseconds();
        clockStart = before - 1237;
        int elapsed = elapsed_centiseconds();
        if (clock_milliseconds() != before) continue;
        EXPECT_EQ(elapsed, 123);
        checked = true;
    }
    EXPECT_TRUE(checked) << "the millisecond clock never held still for one reading";
}

TEST_F(SearchClock, EachModeChargesItsOwnSource) {
    start_clock();
    clockStart -= 2500;  // 2.5 s on the millisecond clock
    wallStart -= 7;      // 7 s on the calendar clock
    int used = time_used();
    EXPECT_TRUE(used == 700 || used == 800) << "whole seconds only: " << used;

    preciseClock = -1;
    used = time_used();
    EXPECT_GE(used, 250);
    EXPECT_LE(used, 251);

    // Random mode wins over the precise clock and adds 0 to 99 to the whole seconds.
    randomMode = -1;
    seed_random(5);
    std::set<int> draws;
    for (int i = 0; i < 50; i++) {
        used = time_used();
        EXPECT_GE(used, 700);
        EXPECT_LT(used, 900);
        draws.insert(used % 100);
    }
    EXPECT_GT(draws.size(), 10u) << "the added part should vary from call to call";
}

TEST_F(SearchClock, LapTimeMeasuresSinceThePreviousLap) {
    start_clock();
    clockStart -= 500;
    EXPECT_EQ(lap_time(), 50);
    EXPECT_LE(lap_time(), 1);
    clockStart -= 300;
    int lap = lap_time();
    EXPECT_GE(lap, 30);
    EXPECT_LE(lap, 31);
}

TEST_F(SearchClock, DecidedMoveChoiceExhaustsSecondBasedBudgets) {
    start_clock();
    EXPECT_FALSE(move_choice_decided());
    decide_move_choice();
    EXPECT_TRUE(move_choice_decided());
    EXPECT_GE(time_used(), 300000);
    randomMode = -1;
    EXPECT_GE(time_used(), 300000);
    randomMode = 0;
    preciseClock = -1;  // the millisecond clock does not see the shift
    EXPECT_LT(time_used(), 100);
    start_clock();
    EXPECT_FALSE(move_choice_decided()) << "a new move choice is undecided";
    EXPECT_LT(time_used(), 100);
}

// The hard limit reads the clock on the first call after it is set and then once in every
// CLOCK_READ_INTERVAL calls, so a search notices it within that many nodes.
TEST_F(SearchClock, MoveTimeLimitIsReadOncePerInterval) {
    start_clock();
    set_move_time_limit(1000);
    EXPECT_FALSE(move_time_exhausted()) << "1 s left on the limit";
    clockStart -= 2000;  // 2 s used: past the limit from now on
    for (int call = 1; call < CLOCK_READ_INTERVAL; call++)
        ASSERT_FALSE(move_time_exhausted()) << "call " << call << " should not read the clock";
    EXPECT_TRUE(move_time_exhausted());
    // The search stops at the first "true"; were it to ask on, the next reading says the same.
    int trueCalls = 0;
    for (int call = 0; call < CLOCK_READ_INTERVAL; call++) trueCalls += move_time_exhausted();
    EXPECT_EQ(trueCalls, 1);

    // A limit of 0 or less is reached at once, by the first call.
    for (int limit : {0, -5}) {
        start_clock();
        set_move_time_limit(limit);
        EXPECT_TRUE(move_time_exhausted()) << limit;
    }
    set_move_time_limit(NO_TIME_LIMIT);
}

// The limit is in milliseconds and is reached when that many have passed since the start.
TEST_F(SearchClock, MoveTimeLimitCountsMilliseconds) {
    start_clock();
    set_move_time_limit(7);
    clockStart -= 7;
    EXPECT_TRUE(move_time_exhausted()) << "7 ms used of 7";
    start_clock();
    set_move_time_limit(500);
    clockStart -= 300;
    EXPECT_FALSE(move_time_exhausted()) << "300 ms used of 500";
    set_move_time_limit(NO_TIME_LIMIT);
}

TEST_F(SearchClock, NoLimitIsNeverReached) {
    start_clock();
    clockStart -= 100000000;  // a day and more
    set_move_time_limit(NO_TIME_LIMIT);
    for (int call = 0; call < 3 * CLOCK_READ_INTERVAL; call++)
        ASSERT_FALSE(move_time_exhausted()) << call;
}

// Random mode draws from the generator when it charges time; the limit must not, or the
// engine's random choices would depend on how often the search looked at the clock.
TEST_F(SearchClock, MoveTimeLimitDrawsNoRandomNumbers) {
    seed_random(77);
    int first = next_random(), second = next_random();
    seed_random(77);
    randomMode = -1;
    start_clock();
    set_move_time_limit(0);
    for (int call = 0; call < 5000; call++) move_time_exhausted();
    set_move_time_limit(NO_TIME_LIMIT);
    EXPECT_EQ(next_random(), first);
    EXPECT_EQ(next_random(), second);
}
