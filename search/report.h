// search/report.h: everything the search tells the outside world, as calls at fixed points of
// a move choice. The search decides when to report; how a report reads is up to whoever runs
// the search: the front end installs its printers at start-up. Scores and depths are passed
// as the search keeps them (tenths of a ply, search units), times in centiseconds.
#pragma once
#include <cstdint>

struct SearchReporter {
    void (*resign)();                                  // the static score is hopeless
    void (*endgame_mode)();                            // verbose: the endgame switch is made
    void (*budget)(int clockLeft, int budget);         // the time budget of this move choice
    void (*forced_move)();                             // the root has a single move
    // verbose, at the root: a move's ordering score, and whether it stays in the list
    void (*ordered_move)(int from, int to, int score, bool kept);
    void (*empty_move_list)(int remaining);            // ordering kept no move at all
    // verbose: a root move's score and the time since the previous one
    void (*root_move)(int index, int from, int to, int score, int lap);
    // verbose: the end of a root search, its move, and the node counts of the choice and of
    // every choice so far for this side
    void (*root_result)(int moveChoice, int chosen, int from, int to, std::int64_t nodes,
                        int elapsed, std::int64_t totalNodes, std::int64_t totalElapsed);
    void (*fail_high)(int from, int to, int score, int windowCentre);
    void (*fail_low)(int from, int to);
    // one iteration done: its nominal depth, score, time, nodes and the settled move
    void (*iteration)(int depth, int score, int elapsed, std::int64_t nodes, int from, int to);
};

extern const SearchReporter* searchReporter;
// The reporter that reports nothing: searchReporter until the front end installs its own, and
// the start of a table for a caller that wants only a few of the reports.
extern const SearchReporter silentReporter;
