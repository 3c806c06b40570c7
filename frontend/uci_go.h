// frontend/uci_go.h: the answer to "go": the book's move, or a search by the UCI mode's own
// search or the classic one (Classic Search), written by the rules of chess, with the reply
// it expects to ponder on; and "go perft N", which counts instead of answering.
#pragma once
#include "frontend/uci_words.h"

// go [wtime ..] [btime ..] [winc ..] [binc ..] [movestogo ..] [movetime ..] [depth ..] [nodes ..]
// [mate ..] [infinite] [ponder] [searchmoves ..], the words after "go": one "bestmove" line,
// unless "quit" came during the search.
void go(const UciWords& line, int first);
