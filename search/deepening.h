// search/deepening.h: the part of a move choice that every protocol and the bench share:
// the start of the choice (endgame switch, first window), iterative deepening with an
// aspiration window, and the decision drawn from what the iterations found.
#pragma once

extern int searchScore;  // current score for the side to move; centre of the window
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

// The move the iterations settled on, or the last one a window search returned, or the first
// legal move of side when time ran out before any returned; decided when the score is a mate
// either way or side has no legal move.
Decision decision_from(int side, const Deepening& found);
