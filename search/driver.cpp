// search/driver.cpp: one move choice from start to end, and the deepening loop it shares
// with the bench.
#include "search/driver.h"

#include <algorithm>
#include <cstdint>

#include "board/make_move.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/piece_square.h"
#include "movegen/check.h"
#include "movegen/legal.h"
#include "movegen/movelist.h"
#include "search/alpha_beta.h"
#include "search/clock.h"
#include "search/report.h"
#include "search/scores.h"
#include "search/settings.h"
#include "search/time_plan.h"
#include "search/transposition.h"

int searchScore;
int timeBudget;
int choiceSide;

// Each step changes the budget only in its own range of the clock, so in the ranges no step
// covers, the previous move choice's budget carries over.
int middlegame_budget(int clockLeft, int budget) {
    if (clockLeft < 4900) budget = 150;
    if (clockLeft < 2500) budget = 70;
    if (clockLeft < 1500) budget = 30;
    if (clockLeft >= 6000 && budget < 300) budget = 250;
    if (clockLeft < 6000 && budget > 300) budget = 250;
    if (clockLeft > 12000) budget = 350;
    if (clockLeft > 16000) budget = 450;
    return budget;
}

int endgame_budget(int clockLeft, int budget) {
    if (clockLeft < 4900) budget = 200;
    if (clockLeft < 2500) budget = 100;
    if (clockLeft < 1500) budget = 50;
    if (clockLeft >= 6000 && budget < 300) budget = 300;
    if (clockLeft < 6000 && budget > 300) budget = 300;
    if (clockLeft > 12000) budget = 400;
    if (clockLeft > 13000) budget = 500;
    if (clockLeft > 18000) budget = 520;
    return budget;
}

void budget_for_book_move(int clockLeft) { timeBudget = middlegame_budget(clockLeft, timeBudget); }

int move_time_limit(int clockLeft, int budget) {
    long long limit = clockLeft * 10LL / 4;
    if (budget > 0) limit = std::min(limit, budget * 30LL);
    return int(std::min(limit, (long long)NO_TIME_LIMIT - 1));
}

// The first window of a move choice is centred above the static score, by more in the
// endgame, and is wider there.
static constexpr int MIDDLEGAME_CENTRE_RAISE = 400;
static constexpr int MIDDLEGAME_WINDOW = 500;  // half-width
static constexpr int ENDGAME_CENTRE_RAISE = 500;
static constexpr int ENDGAME_WINDOW = 1000;

int start_move_choice(int side) {
    choiceSide = side;
    start_clock();
    nodeCount = 0;
    moveChoiceCount++;

    searchScore = evaluate_for(side);
    if (searchScore < RESIGN_BELOW) searchReporter->resign();
    if (count_bits(board.w) <= ENDGAME_PIECES || count_bits(board.b) <= ENDGAME_PIECES) {
        if (verbose) searchReporter->endgame_mode();
        set_endgame_tables();
        searchScore += ENDGAME_CENTRE_RAISE;
        endgameMode = -1;
        return ENDGAME_WINDOW;
    }
    searchScore += MIDDLEGAME_CENTRE_RAISE;
    endgameMode = 0;
    return MIDDLEGAME_WINDOW;
}

Deepening deepen(int side, int window, int maxDepth, bool (*may_go_deeper)()) {
    Deepening found{};
    int depth = ONE_PLY;
    bool repeat = true;
    for (;;) {
        bool search = (repeat && depth == ONE_PLY) ||
                      (depth <= maxDepth && may_go_deeper() &&
                       (repeat || (searchScore > NO_DEEPER_LOW && searchScore < NO_DEEPER_HIGH)));
        if (!search) break;
        searchDepth = depth;
        repeat = false;
        int old = searchScore;
        searchScore = alpha_beta(side, 0, old - window, old + window, depth);
        if (searchAbandoned) {
            searchScore = old;
            break;
        }
        found.returned = true;
        found.returnedFrom = bestFrom;
        found.returnedTo = bestTo;
        if (searchScore >= old + window) {
            searchReporter->fail_high(bestFrom, bestTo, searchScore, old);
            window = WIDE_OPEN;
            repeat = true;
            depth -= ONE_PLY;
        } else if (searchScore <= old - window) {
            searchReporter->fail_low(bestFrom, bestTo);
            searchScore = 0;
            window = WIDE_OPEN;
            repeat = true;
            depth -= ONE_PLY;
        } else {
            found.from = bestFrom;
            found.to = bestTo;
            found.settled = true;
        }
        searchReporter->iteration(depth, searchScore, elapsed_centiseconds(), nodeCount,
                                  found.from, found.to);
        depth += ONE_PLY;
    }
    return found;
}

// What decides whether another iteration starts in this move choice.
static bool budgetApplies;
static int moveTimeGoal;  // milliseconds after which no iteration starts, or NO_MOVE_TIME

static bool may_go_deeper() {
    if (budgetApplies && time_used() >= timeBudget) return false;
    if (moveTimeGoal != NO_MOVE_TIME && clock_milliseconds() - clockStart >= moveTimeGoal)
        return false;
    return true;
}

Decision choose_move(int side, int clockLeft) {
    return choose_move_within(side, SearchLimits{true, clockLeft, MAX_DEPTH, NO_MOVE_TIME});
}

// A fixed move time leaves a few milliseconds for the way out of the search and the reply;
// an iteration starts only in the first half of it, as the next one would take longer than
// all before it.
static int move_time_hard_limit(int milliseconds) {
    int margin = milliseconds / 10 < 5 ? milliseconds / 10 : 5;
    int limit = milliseconds - margin;
    return limit > 0 ? limit : 1;
}

// The move the iterations settled on, or the last one a window search returned, or the
// first legal move when time ran out before any returned.
static Decision decision_from(int side, const Deepening& found) {
    Decision decision{found.from, found.to, searchScore, false};
    if (!found.settled) {
        // Out of time before any iteration ended inside its window.
        if (found.returned) {
            decision.from = found.returnedFrom;
            decision.to = found.returnedTo;
        } else {
            Move first{0, 0, 0, 0, 0, 0};
            first_legal_move(side, &first);
            decision.from = first.from;
            decision.to = first.to;
        }
    }
    decision.decided = searchScore <= DECIDED_LOSS || searchScore >= DECIDED_WIN;
    // A side without a legal move has nothing to play: the result is announced instead.
    if (!decision.decided && no_legal_moves(side)) decision.decided = true;
    return decision;
}

Decision choose_move_within(int side, const SearchLimits& limits) {
    int window = start_move_choice(side);
    int hardLimit = NO_TIME_LIMIT;
    budgetApplies = limits.clockGiven;
    if (budgetApplies) {
        int clockLeft = limits.clockLeft;
        if (endgameMode != 0)
            timeBudget = endgame_budget(clockLeft, timeBudget);
        else
            timeBudget = middlegame_budget(clockLeft, timeBudget);
        if (gamePly <= 4 && timeBudget > 200) timeBudget = 150;
        searchReporter->budget(clockLeft, timeBudget);
        hardLimit = move_time_limit(clockLeft, timeBudget);
    }
    moveTimeGoal = NO_MOVE_TIME;
    if (limits.moveTime != NO_MOVE_TIME) {
        int limit = move_time_hard_limit(limits.moveTime);
        if (limit < hardLimit) hardLimit = limit;
        moveTimeGoal = limits.moveTime / 2;
    }

    set_move_time_limit(hardLimit);
    searchAbandoned = false;
    Deepening found = deepen(side, window, limits.maxDepth, may_go_deeper);
    set_move_time_limit(NO_TIME_LIMIT);
    searchAbandoned = false;

    return decision_from(side, found);
}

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
