// search/driver.h: choosing the engine's move: endgame switch, time budget, iterative
// deepening with an aspiration window, thinking lines, and playing or announcing the result.
#pragma once

extern int searchScore;      // current score for the side to move; centre of the window
extern int timeBudget;       // centiseconds after which no new iteration starts; carries over
extern int moveChoiceCount;  // choose_move calls since start-up

void choose_move(int side);

// The budget steps applied to the previous budget for the reported clock timeLeft.
int middlegame_budget(int timeLeft, int previous);
int endgame_budget(int timeLeft, int previous);
