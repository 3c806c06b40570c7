// search/time_plan.h: how much of a clock one move may take. A plan has two times, counted
// from the moment the move's clock starts: deepening stops once the next depth is expected
// to end past the optimum, and the search is abandoned at the maximum, which leaves the clock
// and the overhead untouched.
#pragma once
#include "search/limits.h"

struct TimePlan {
    long long optimum;  // milliseconds
    long long maximum;
    bool wholeTime;     // a fixed move time: deepening goes on until the maximum
};

// Without moves to go the clock is shared out as if SUDDEN_DEATH_MOVES more moves were due.
constexpr int SUDDEN_DEATH_MOVES = 20;
constexpr int LONGEST_HORIZON = 50;

// The plan for clock milliseconds left (zero or less: the first depth and nothing more), an
// increment per move and movesToGo (0 for none).
TimePlan plan_clock(long long clock, long long increment, int movesToGo, const TimeOptions& options);
// The plan for a fixed time per move, all of which is used: both times are the move time less
// the overhead.
TimePlan plan_move_time(long long moveTime, const TimeOptions& options);

// Whether a depth started after elapsed milliseconds is expected to end by the optimum,
// judged from the times the last two depths took (previous 0 when there was one only).
bool next_depth_fits(long long elapsed, long long last, long long previous, const TimePlan& plan);
