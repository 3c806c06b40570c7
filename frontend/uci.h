// frontend/uci.h: the UCI protocol, the engine's second front end beside the xboard one. It
// plays over the same board, search and book: positions come as "position startpos|fen ...
// moves ...", the engine answers "go" with "info" lines and one "bestmove", and never plays
// its own move on its board (the next "position" says what was played).
#pragma once

// Start-up for option -uci: the tables are built; the book is loaded here without a word.
void start_uci(bool loadBook);
// The command loop, until "quit" or the end of input. answerUci: the "uci" line has been read
// already (as the first line of the xboard loop) and is answered first.
void run_uci(bool answerUci);
