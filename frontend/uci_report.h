// frontend/uci_report.h: the search's reports as UCI reads them: one "info" line for every
// iteration that ended inside its window, and, with "debug on", the budget and the failed
// windows as "info string" lines. Nothing else of the xboard mode's lines. Every line the UCI
// mode writes goes out through uci_send, whole, in one write.
#pragma once
#include <cstdint>

#include "movegen/movelist.h"
#include "search/report.h"

extern const SearchReporter uciReports;
extern bool uciDebug;  // "debug on"

constexpr int UCI_LINE_SIZE = 1024;  // the longest line written, its newline included

// printf's format and arguments, and a newline, in one write; cut to UCI_LINE_SIZE.
void uci_send(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "info string " and text.
void uci_say(const char* text);

// The line of the latest "info" line written, into line; returns its length.
int last_reported_line(Move line[], int capacity);

// A score of the search (a pawn on its start square is 750) as UCI shows it: "cp" scaled so
// that the pawn is 100, or "mate" in the side to move's own moves for the king-capture
// scores, negative when it is mated. A line that ends in mate gives the count; without one it
// is read off the score.
void write_uci_score(int score, int length, bool mates, char* out, int size);
