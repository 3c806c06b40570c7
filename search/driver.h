// search/driver.h: choosing the engine's move: endgame switch, time budget, iterative
// deepening with an aspiration window. The driver decides; showing and playing the decision
// is the caller's business, and what it reports on the way goes through search/report.h.
#pragma once
#include "search/limits.h"

extern int searchScore;  // current score for the side to move; centre of the window
extern int timeBudget;   // centiseconds after which no new iteration starts; carries over
extern int choiceSide;   // the side the latest move choice is for

constexpr int MAX_DEPTH = 200;  // nominal depth of the deepest iteration, in tenths of a ply

// What a move choice settled on. When the game is decided (a mate score either way, or no
// legal move for the side), the caller announces the result instead of just playing: it
// plays the move first if the side has one, and then looks for the end of the game.
struct Decision {
    int from;
    int to;
    int score;     // searchScore at the end of the choice
    bool decided;
};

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

// One move choice as a UCI "go" asks for it. With a clock or a move time, the plan of
// search/time_plan.h decides: a depth starts only when it is expected to end by the optimum,
// and the search is abandoned at the maximum. The first depth always completes: neither the
// clock, the node limit nor "stop" ends it. Pondering and infinite searches have no plan
// until ponder_hit. The principal variation is kept (search/alpha_beta.h), the root moves are
// limited to limits.searchMoves, and the fifty-move rule applies from halfMoves, the root
// position's half-move clock. interrupted is asked where the clock is read; once it says
// true the choice ends after the first depth.
Decision choose_move_for(int side, const GoLimits& limits, const TimeOptions& options,
                         int halfMoves, bool (*interrupted)());
// The opponent played the move pondered on: from now the clock plan of choose_move_for's
// limits applies. Called by the front end from its interrupted().
void ponder_hit();

// The budget steps applied to the previous budget for the reported clock.
int middlegame_budget(int clockLeft, int previous);
int endgame_budget(int clockLeft, int previous);

// A book move is a move choice too: it applies the middlegame steps for the clock as it
// stands, silently and without the opening cap, so the searches after it carry a budget over.
void budget_for_book_move(int clockLeft);

// The hard limit on one move choice, in milliseconds: a quarter of the clock, and never more
// than three budgets when there is a budget at all. The search in progress is abandoned there.
int move_time_limit(int clockLeft, int budget);

// The two halves of a move choice, shared with the bench. start_move_choice resets the
// choice's counters and starts its clock, centres the first window on searchScore and
// switches to endgame mode when either side has three pieces or fewer; it returns the
// window's half-width.
int start_move_choice(int side);

// What the iterations found: the move of the last iteration that ended inside its window,
// and of the last window search that returned at all.
struct Deepening {
    int from, to;  // 0 and 0 until an iteration settles
    bool settled;
    bool returned;
    int returnedFrom, returnedTo;
};

// Iterates from depth 10 on: a failed window is searched again fully open at the same depth,
// and a new iteration starts only up to maxDepth, while may_go_deeper() says so and while the
// score is not decided. Stops when the search is abandoned at the move time limit.
Deepening deepen(int side, int window, int maxDepth, bool (*may_go_deeper)());
