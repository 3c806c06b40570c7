// search/alpha_beta.h: negamax alpha-beta over pseudo-legal moves; an illegal move is refuted
// by the king capture one ply later. Ply and horizon are in tenths of a ply; from the horizon
// on only captures are searched on (each moves the horizon on by 9).
#pragma once
#include <cstdint>

#include "movegen/movelist.h"

extern int searchDepth;               // nominal depth of the current iteration
extern std::int64_t nodeCount;        // leaves and king captures in this move choice
extern int bestFrom, bestTo;          // the move a root search returns with
extern std::int64_t totalNodes[2];    // running totals per side, never reset
extern std::int64_t totalCentiseconds[2];
extern int moveChoiceCount;           // move choices since start-up
// Set once the move time limit is reached: from then on every search call returns at once,
// taking back what it made, and nothing more is stored, reported, printed or recorded in
// bestFrom/bestTo. Cleared by the driver at the start and the end of a move choice.
extern bool searchAbandoned;
// The search is abandoned the same way once nodeCount reaches this; NO_NODE_LIMIT by default.
constexpr std::int64_t NO_NODE_LIMIT = INT64_MAX;
extern std::int64_t nodeLimit;

// The principal variation, kept while collectPv is set (the UCI mode; off, the search does
// exactly what it does without it): every node records its best move and the line below it,
// so after a root search pvLine[0] holds the search's own plan from the root. Nodes deeper
// than PV_PLIES plies record nothing.
constexpr int PV_PLIES = 64;
extern bool collectPv;
extern Move pvLine[PV_PLIES][PV_PLIES];
extern int pvLength[PV_PLIES];

// When rootMoveCount is above 0 the root searches only these of its moves (UCI searchmoves).
extern Move rootMoves[MAX_MOVES];
extern int rootMoveCount;

// The fifty-move rule, applied while fiftyMoveBase is not NO_FIFTY_MOVE_RULE: the half-move
// clock of the root position. A position FIFTY_MOVE_PLIES reversible plies after the last
// capture or pawn move is a draw, and the line ends there. The plies are the line's real
// ones, the reply search's (score_replies) included.
constexpr int NO_FIFTY_MOVE_RULE = -1000000;
constexpr int FIFTY_MOVE_PLIES = 100;
extern int fiftyMoveBase;

// The score for side of the current position, ply tenths of a ply below the root (the plies of
// the line are ply / ONE_PLY), within the window (alpha, beta); the horizon is the ply (not
// the depth left) from which on only captures are searched on. At ply 0 it also sets
// bestFrom, bestTo and reports the root.
int alpha_beta(int side, int ply, int alpha, int beta, int horizon);
// The reply search that move ordering scores a move by at the two top plies (search/ordering):
// the best score for side among its replies in the current position, each reply a leaf
// scored as it stands (a capture too), a king capture or a repetition as in alpha_beta;
// plies is the line's real plies from the root to here (1 or 2), which the fifty-move rule
// counts. It reports nothing, is not ordered itself, and stores its best reply below the
// depth of any node of the line.
int score_replies(int side, int plies);
void report_root_move(int score, int index, int from, int to, int ply);
void report_root_result(int chosen, int side, int from, int to);
