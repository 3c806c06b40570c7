// frontend/uci_options.h: the UCI mode's options: the list "uci" answers with, and setoption.
// The options the book reads go to frontend/uci_book, the table sizes to both searches; the
// rest are kept here for go and position.
#pragma once
#include "frontend/uci_words.h"
#include "search/limits.h"

extern TimeOptions timeOptions;  // Move Overhead, Ponder, Xboard Clock
extern bool chess960;            // UCI_Chess960: positions read, and castlings written, as Chess960
extern bool classicSearch;       // Classic Search: the xboard mode's search answers go

// The engine's name and its options, then "uciok".
void answer_uci();

// setoption name <name> [value <value>], the words after "setoption": the name and the value
// may hold spaces.
void set_option(const UciWords& line, int first);
