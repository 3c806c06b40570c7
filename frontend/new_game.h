// frontend/new_game.h: a new game in the same process. Every piece of game state goes back
// to what start-up leaves: the board and its castling fields, the undo stack, the position
// history (and the generator and keys with it), gamePly, the FEN clock fields, the game
// record, the endgame tables and mode, the transposition table, the search's totals and
// budget, the book path and whether the book is consulted, the side to move and the clock.
#pragma once
#include "board/fen.h"

extern int bookWanted;  // what bookEnabled is at the start of a game: the book loaded and in use

void start_new_game();

// The first half of start_new_game, for fixtures that set the search's state themselves: the
// start position on the board with its castling fields, an empty undo stack and position
// history (the generator is not seeded again), gamePly, the FEN clock fields, the game
// record, endgameMode and the side to move.
void clear_game_position();

// A new game from a position: start_new_game, then the position on the board and its side
// to move. The book, whose lines start from the initial position, is consulted only when
// the position is the initial one.
void start_game_from(const FenPosition& position);
