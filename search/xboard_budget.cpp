// search/xboard_budget.cpp: the xboard mode's budget, its hard limit, and its move choice.
#include "search/xboard_budget.h"

#include <algorithm>

#include "board/make_move.h"
#include "eval/evaluate.h"
#include "search/alpha_beta.h"
#include "search/clock.h"
#include "search/report.h"

int timeBudget;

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

