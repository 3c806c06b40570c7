// frontend/uci_report.h: the search's reports as UCI reads them: one "info" line for every
// iteration that ended inside its window, and, with "debug on", the budget and the failed
// windows as "info string" lines. Nothing else of the xboard mode's lines.
#pragma once
#include <cstdint>

#include "search/report.h"

extern const SearchReporter uciReports;
extern int uciRootSide;   // the side the search is for, whose line the pv follows
extern bool uciDebug;     // "debug on"

// A score of the search (a pawn on its start square is 750) as UCI shows it: "cp" scaled so
// that the pawn is 100, or "mate" in moves for the king-capture scores, negative when the
// side is mated.
void write_uci_score(int score, char* out, int size);
