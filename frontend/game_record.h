// frontend/game_record.h: the moves of the game, as the front end made them, so that "undo"
// and "remove" take back whole moves with the side that made each of them. An en-passant
// capture received as text is two steps on the board and one move here.
#pragma once

void record_game_move(int side, int steps);
void clear_game_record();    // a new game: no moves to take back
int game_move_count();       // whole moves recorded and not taken back
int take_back_game_move();   // unmakes the last whole move; returns the side that made it
int game_steps_made();       // moves on the undo stack

// A received move or "go" is refused once the game holds this many steps. A move accepted
// below it (two steps for an en-passant capture) and the engine's reply to it still fit in
// the game's part of the stack.
constexpr int GAME_FULL_STEPS = 11999;

bool game_is_full();  // the game holds GAME_FULL_STEPS steps or more
