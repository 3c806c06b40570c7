// tests/support/board_setup.h: puts positions on the board for unit tests.
#pragma once
#include <initializer_list>
#include <string>

#include "board/bitboard.h"

// Square number of a square name such as "e4" (h1 = 0, a1 = 7, a8 = 63).
int sq(const char* name);
// The set of the named squares.
Bitboard squares(std::initializer_list<const char*> names);

// Starts the engine once per test process (tables, hash keys, the fault handler and the
// search reporter the front end installs), then clears the game's position as a new game
// does (clear_game_position, frontend/new_game.h): the start position, its castling fields,
// the undo stack, the position history, gamePly (1), endgameMode and the side to move.
void reset_engine_state();

// Clears the board and places pieces from a FEN-like placement, rank 8 first, '/' between
// ranks, digits for empty squares: "4k3/8/8/8/8/8/8/4K3". Resets the state as above first.
// A king or rook that is not on its start square counts as moved (count 1), so castling
// is open exactly where king and rook stand at home; tests may change the fields after.
void place_pieces(const std::string& placement);

// Plays coordinate moves ("e2e4", "e7e8q", "e1g1" for castling) from the current position
// through make_move, alternating sides starting with `side`; returns the side to move after.
int play_moves(std::initializer_list<const char*> moves, int side = 0);

// The placement of the current board in the same FEN-like text.
std::string placement_of_board();
