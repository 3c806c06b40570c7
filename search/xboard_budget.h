// search/xboard_budget.h: the xboard mode's move choice: a time budget for the clock in steps
// that carry over from one choice to the next, a hard limit, and a fixed depth or move time.
#pragma once
#include "search/deepening.h"

extern int timeBudget;   // centiseconds after which no new iteration starts; carries over

// One move choice for side with clockLeft centiseconds on its clock. The position, the undo
// stack, the history and gamePly are as they were before; only the search's own state (the
// transposition table, the statistics, the budget, the endgame switch) moves on.
Decision choose_move(int side, int clockLeft);

// What else may end a move choice. With a clock, the budget steps and the hard limit apply
// as in choose_move; without one, only the limits given here (and the search being
// interrupted, search/clock.h) end it.
constexpr int NO_MOVE_TIME = -1;
struct SearchLimits {
    bool clockGiven;
    int clockLeft;  // centiseconds on the side's clock, when given
    int maxDepth;   // nominal depth of the deepest iteration, tenths of a ply
    int moveTime;   // milliseconds the whole choice may take, or NO_MOVE_TIME
};
Decision choose_move_within(int side, const SearchLimits& limits);

// The budget steps applied to the previous budget for the reported clock.
int middlegame_budget(int clockLeft, int previous);
int endgame_budget(int clockLeft, int previous);

// A book move is a move choice too: it applies the middlegame steps for the clock as it
// stands, silently and without the opening cap, so the searches after it carry a budget over.
void budget_for_book_move(int clockLeft);

// The hard limit on one move choice, in milliseconds: a quarter of the clock, and never more
// than three budgets when there is a budget at all. The search in progress is abandoned there.
int move_time_limit(int clockLeft, int budget);
