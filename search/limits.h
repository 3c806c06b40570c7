// search/limits.h: everything one UCI "go" asks of a move choice, as one record, and the
// options that shape how the clock is spent.
#pragma once
#include "movegen/movelist.h"

constexpr long long NO_LIMIT = -1;

struct GoLimits {
    bool clockGiven[2];       // wtime (0) and btime (1) arrived
    long long clock[2];       // milliseconds on each side's clock; zero or less is no time
    long long increment[2];   // milliseconds added after each move
    int movesToGo;            // moves to the next time control, 0 for none
    long long moveTime;       // milliseconds for this move, or NO_LIMIT
    int depth;                // plies, as UCI counts them; 0 for none
    long long nodes;          // or NO_LIMIT
    int mate;                 // moves; 0 for none
    bool infinite;            // until "stop"
    bool ponder;              // on the opponent's time, until "ponderhit" or "stop"
    int searchMoveCount;      // the root searches only these legal moves when above 0
    Move searchMoves[MAX_MOVES];
};

struct TimeOptions {
    int moveOverhead;  // milliseconds kept back for the GUI's and the pipe's delays
    bool ponder;       // the GUI may let the engine think on the opponent's time
    bool xboardClock;  // a clock is planned for as the xboard mode plans for "time"
};
