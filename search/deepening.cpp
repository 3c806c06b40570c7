// search/deepening.cpp: the start of a move choice, the deepening loop and the decision.
#include "search/deepening.h"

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

int searchScore;
int choiceSide;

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

Decision decision_from(int side, const Deepening& found) {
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

