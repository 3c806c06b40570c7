// search/time_plan.cpp: a share of the clock, most of the increment on top, and a hard limit
// that keeps a reserve for the moves still to come.
#include "search/time_plan.h"

#include <algorithm>

TimePlan plan_clock(long long clock, long long increment, int movesToGo, const TimeOptions& options) {
    long long usable = clock - options.moveOverhead;
    if (usable < 1) return TimePlan{0, 1, false};
    increment = std::max(0LL, increment);
    // With moves to go, one move more than are due, so that the control is reached with time
    // in hand.
    int horizon = movesToGo > 0 ? std::min(movesToGo, LONGEST_HORIZON) + 1 : SUDDEN_DEATH_MOVES;
    long long optimum = usable / horizon + increment * 3 / 4;
    if (options.ponder) optimum += optimum / 4;  // part of the thinking happens on the other clock
    // The last move before a control may take half of what is left; any other move never
    // more than three tenths of it, nor more than four optimums.
    long long share = movesToGo == 1 ? usable / 2 : usable * 3 / 10;
    long long maximum = std::max(1LL, std::min(optimum * 4, share));
    return TimePlan{std::min(optimum, maximum), maximum, false};
}

TimePlan plan_move_time(long long moveTime, const TimeOptions& options) {
    long long usable = std::max(1LL, moveTime - options.moveOverhead);
    return TimePlan{usable, usable, true};
}

// A depth takes a few times as long as the one before it; the factor is read off the last two
// and kept within what this search shows at depths long enough to time.
bool next_depth_fits(long long elapsed, long long last, long long previous, const TimePlan& plan) {
    if (plan.wholeTime) return elapsed < plan.maximum;
    long long growth = previous > 0 ? (last + previous - 1) / previous : 4;
    growth = std::clamp(growth, 2LL, 8LL);
    return elapsed + last * growth <= plan.optimum;
}
