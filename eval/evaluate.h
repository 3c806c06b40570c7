// eval/evaluate.h: the static score of the position, white sum minus black sum of the
// piece-square entries of every piece (kings only in endgame mode).
#pragma once

extern int endgameMode;  // -1 while the endgame tables are in force; set by the move driver

int evaluate();
int evaluate_for(int side);  // evaluate() from side's point of view
