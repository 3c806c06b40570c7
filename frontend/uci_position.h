// frontend/uci_position.h: the game the GUI last gave with "position" or "ucinewgame", kept
// twice: by the rules of chess (frontend/uci_game.h), and on the board the classic search and
// the book play on (board/position.h), as its starting position and the moves made from there.
#pragma once
#include "board/make_move.h"
#include "frontend/uci_words.h"

// The longest game "position" takes. An en-passant capture takes two steps on the board, and a
// game holds at most 16 (each takes a pawn off), so every such game fits on the stack.
constexpr int UCI_GAME_MOVES = 12000;
static_assert(UCI_GAME_MOVES + 16 <= GAME_PLY_LIMIT);

// position startpos|fen <fields> [moves ...], the words after "position". A bad FEN or a move
// that is not legal refuses the whole command with an info string, and the position stays as
// it was. chess960: UCI_Chess960, for how the FEN's castlings and the moves are read.
void set_position(UciWords& line, int first, bool chess960);

// ucinewgame, and the start of the UCI mode: the initial position, a fresh table and book order.
void new_game(bool chess960);

// The game is at its start: the initial position and no moves.
bool game_at_start();
