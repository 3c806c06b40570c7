// search/uci_plan.cpp: a UCI go for the classic search: its limits, the plan, pondering.
#include "search/uci_plan.h"

#include <algorithm>
#include <cstdint>

#include "search/alpha_beta.h"
#include "search/clock.h"
#include "search/scores.h"
#include "search/time_plan.h"
#include "search/xboard_budget.h"

// The UCI move choice's state: its limits, its plan and how far the iterations have come.
static std::int64_t goNodeLimit;  // the node limit that applies once the first depth is done
static bool (*goInterrupted)();
static bool timed;        // a clock or a move time gives a plan
static TimePlan plan;
static bool pondering;    // no plan applies yet
static bool armed;        // the first depth is done: the limits are in force
static int planStart;     // millisecond clock at which the plan's times start
static int depthStart;    // millisecond clock at which the latest search started
static long long lastDepthTime, previousDepthTime;

static void arm_hard_limit() {
    if (!timed || pondering) return;
    long long limit = planStart - clockStart + plan.maximum;
    set_move_time_limit(int(std::min(limit, (long long)NO_TIME_LIMIT - 1)));
}

// Asked by the clock's readings: it lets the front end see its input at every reading, but
// ends nothing before the first depth is complete.
static bool interrupted_after_first_depth() {
    bool stop = goInterrupted != nullptr && goInterrupted();
    return armed && stop;
}

static bool may_go_deeper_on_plan() {
    int now = clock_milliseconds();
    previousDepthTime = lastDepthTime;
    lastDepthTime = now - depthStart;
    depthStart = now;
    if (!armed) {
        armed = true;
        nodeLimit = goNodeLimit;
        arm_hard_limit();
    }
    if (goInterrupted != nullptr && goInterrupted()) return false;
    if (nodeCount >= nodeLimit) return false;
    if (!timed || pondering) return true;
    return next_depth_fits(now - planStart, lastDepthTime, previousDepthTime, plan);
}

void ponder_hit() {
    if (!pondering) return;
    pondering = false;
    planStart = clock_milliseconds();
    if (armed) arm_hard_limit();
}

// The deepest iteration go's depth or mate asks for, in tenths of a ply: depth N ends with
// the iteration that reports depth N; a mate in N needs 2N - 1 plies.
static int depth_limit(const GoLimits& limits) {
    int maxDepth = MAX_DEPTH;
    if (limits.depth > 0) maxDepth = std::min(MAX_DEPTH, (std::min(limits.depth, MAX_DEPTH) - 1) * ONE_PLY);
    if (limits.mate > 0) maxDepth = std::min(MAX_DEPTH, (std::min(limits.mate, MAX_DEPTH) * 2 - 1) * ONE_PLY);
    return maxDepth;
}

static Decision choose_move_on_xboard_clock(int side, const GoLimits& limits, bool (*interrupted)());
static Decision choose_move_on_plan(int side, const GoLimits& limits, const TimeOptions& options,
                                    bool (*interrupted)());

Decision choose_move_for(int side, const GoLimits& limits, const TimeOptions& options,
                         int halfMoves, bool (*interrupted)()) {
    rootMoveCount = limits.searchMoveCount;
    for (int i = 0; i < rootMoveCount; i++) rootMoves[i] = limits.searchMoves[i];
    fiftyMoveBase = halfMoves;
    collectPv = true;
    Decision decision = options.xboardClock && limits.clockGiven[side] && !limits.infinite && !limits.ponder
                            ? choose_move_on_xboard_clock(side, limits, interrupted)
                            : choose_move_on_plan(side, limits, options, interrupted);
    rootMoveCount = 0;
    fiftyMoveBase = NO_FIFTY_MOVE_RULE;
    collectPv = false;
    return decision;
}

// The xboard mode's budget for the clock in centiseconds, with go's other limits as they were
// before the plan: a depth, a node count, a move time.
static Decision choose_move_on_xboard_clock(int side, const GoLimits& limits, bool (*interrupted)()) {
    long long clock = limits.clock[side];
    SearchLimits old{true, int(std::clamp(clock / 10, 0LL, 2000000000LL)), MAX_DEPTH, NO_MOVE_TIME};
    old.maxDepth = depth_limit(limits);
    if (limits.moveTime != NO_LIMIT) old.moveTime = int(std::clamp(limits.moveTime, 1LL, 2000000000LL));
    nodeLimit = limits.nodes != NO_LIMIT ? limits.nodes : NO_NODE_LIMIT;
    searchInterrupted = interrupted;
    Decision decision = choose_move_within(side, old);
    searchInterrupted = nullptr;
    nodeLimit = NO_NODE_LIMIT;
    return decision;
}

static Decision choose_move_on_plan(int side, const GoLimits& limits, const TimeOptions& options,
                                    bool (*interrupted)()) {
    goNodeLimit = limits.nodes != NO_LIMIT ? limits.nodes : NO_NODE_LIMIT;
    goInterrupted = interrupted;
    long long clock = limits.clock[side], increment = limits.increment[side];
    timed = false;
    if (limits.clockGiven[side]) {
        plan = plan_clock(clock, increment, limits.movesToGo, options);
        timed = true;
    }
    if (limits.moveTime != NO_LIMIT) {
        TimePlan fixed = plan_move_time(limits.moveTime, options);
        plan = timed ? TimePlan{std::min(plan.optimum, fixed.optimum), std::min(plan.maximum, fixed.maximum), false}
                     : fixed;
        timed = true;
    }
    if (limits.infinite) timed = false;
    pondering = limits.ponder;
    armed = false;
    lastDepthTime = previousDepthTime = 0;

    int maxDepth = depth_limit(limits);
    int window = start_move_choice(side);
    planStart = depthStart = clockStart;
    nodeLimit = NO_NODE_LIMIT;
    set_move_time_limit(NO_TIME_LIMIT);
    searchInterrupted = interrupted_after_first_depth;
    searchAbandoned = false;
    Deepening found = deepen(side, window, maxDepth, may_go_deeper_on_plan);
    set_move_time_limit(NO_TIME_LIMIT);
    searchAbandoned = false;
    searchInterrupted = nullptr;
    nodeLimit = NO_NODE_LIMIT;
    return decision_from(side, found);
}
