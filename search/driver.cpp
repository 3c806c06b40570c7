// search/driver.cpp: one move choice from start to end.
#include "search/driver.h"

#include <cinttypes>
#include <cstdio>

#include "board/make_move.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/piece_square.h"
#include "frontend/display.h"
#include "frontend/face.h"
#include "frontend/notation.h"
#include "movegen/check.h"
#include "movegen/movelist.h"
#include "search/alpha_beta.h"
#include "search/clock.h"
#include "search/transposition.h"

int searchScore;
int timeBudget;
int moveChoiceCount;

// Each step changes the budget only in its own range of the clock, so in the ranges no step
// covers, the previous move choice's budget carries over.
int middlegame_budget(int t, int budget) {
    if (t < 4900) budget = 150;
    if (t < 2500) budget = 70;
    if (t < 1500) budget = 30;
    if (t >= 6000 && budget < 300) budget = 250;
    if (t < 6000 && budget > 300) budget = 250;
    if (t > 12000) budget = 350;
    if (t > 16000) budget = 450;
    return budget;
}

int endgame_budget(int t, int budget) {
    if (t < 4900) budget = 200;
    if (t < 2500) budget = 100;
    if (t < 1500) budget = 50;
    if (t >= 6000 && budget < 300) budget = 300;
    if (t < 6000 && budget > 300) budget = 300;
    if (t > 12000) budget = 400;
    if (t > 13000) budget = 500;
    if (t > 18000) budget = 520;
    return budget;
}

// The first generated move that does not leave the mover's king attacked; (0, 0) if none.
static void first_legal_move(int side, int* from, int* to) {
    *from = 0;
    *to = 0;
    MoveList list = get_moves(side);
    for (int i = 0; i < list.count; i++) {
        const Move& m = list.moves[i];
        if (!make_move(side, m.from, m.to)) continue;
        bool attacked = in_check(side) != 0;
        unmake_move(side);
        if (!attacked) {
            *from = m.from;
            *to = m.to;
            return;
        }
    }
}

void choose_move(int side) {
    ttGeneration = 1;
    start_clock();
    nodeCount = 0;
    moveChoiceCount++;

    searchScore = evaluate_for(side);
    if (searchScore < -16000) std::printf("resign\n");

    int h;
    if (count_bits(board.w) <= 3 || count_bits(board.b) <= 3) {
        if (verbose)
            std::printf("z ENDGAME MODE &&& & &&& & &&& & &&& & &&& & &&& & &&& & &&& & &&&");
        set_endgame_tables();
        searchScore += 500;
        endgameMode = -1;
        h = 1000;
        timeBudget = endgame_budget(timeLeft, timeBudget);
    } else {
        searchScore += 400;
        endgameMode = 0;
        h = 500;
        timeBudget = middlegame_budget(timeLeft, timeBudget);
    }
    if (gamePly <= 4 && timeBudget > 200) timeBudget = 150;
    std::printf("z I've got %d so I'll stop after %d csec\n", timeLeft, timeBudget);

    // Never more than a quarter of the clock on one move, whatever the budget says.
    set_move_time_limit(timeLeft / 4);
    searchAbandoned = false;

    int d = 10;
    bool repeat = true;
    int from = 0, to = 0;  // best move of the last iteration that ended inside its window
    bool settled = false;  // some iteration ended inside its window
    bool returned = false;  // some window search returned, even a failed one
    int returnedFrom = 0, returnedTo = 0;  // the root move it left
    for (;;) {
        bool search = (repeat && d == 10) ||
                      (d <= 200 && time_used() < timeBudget &&
                       (repeat || (searchScore > -912345 && searchScore < 999900)));
        if (!search) break;
        searchDepth = d;
        repeat = false;
        int old = searchScore;
        searchScore = alpha_beta(side, 0, old - h, old + h, d);
        if (searchAbandoned) {
            searchScore = old;
            break;
        }
        returned = true;
        returnedFrom = bestFrom;
        returnedTo = bestTo;
        if (searchScore >= old + h) {
            std::printf("z ** fail HIGH ******%d,%d, eval=%d, oe=%d\n", bestFrom, bestTo,
                        searchScore, old);
            h = 2000000;
            repeat = true;
            d -= 10;
        } else if (searchScore <= old - h) {
            std::printf("z ************ fail low *********************%d,%d\n", bestFrom, bestTo);
            searchScore = 0;
            h = 2000000;
            repeat = true;
            d -= 10;
        } else {
            from = bestFrom;
            to = bestTo;
            settled = true;
        }
        std::printf("%d %d %d %" PRId64 " from %d to %d\n", d / 10 + 1, searchScore / 10,
                    elapsed_centiseconds(), nodeCount, from, to);
        d += 10;
    }
    set_move_time_limit(NO_TIME_LIMIT);
    searchAbandoned = false;
    if (!settled) {
        // Out of time before any iteration ended inside its window.
        if (returned) {
            from = returnedFrom;
            to = returnedTo;
        } else {
            first_legal_move(side, &from, &to);
        }
    }

    int s = searchScore;
    bool decided = s <= -999980 || s >= 999970;
    // A side without a legal move has nothing to play: let the result announcement say so.
    bool noMove = !decided && no_legal_moves(side);
    if (decided || noMove) {
        if (verbose) std::printf("looking for result\n");
        print_board(board.currBoard);
        check_game_end(side, from, to);
    } else {
        print_engine_move(from, to);
        make_move(side, from, to);
    }
}
