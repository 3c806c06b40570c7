// search/uci_plan.h: the UCI mode's move choice with the classic search, on the clock plan
// of search/time_plan.h (or, under the Xboard Clock option, on the xboard budget).
#pragma once
#include "search/deepening.h"
#include "search/limits.h"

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
