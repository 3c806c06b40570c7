// frontend/game_record.cpp: one entry per whole move of the game.
#include "frontend/game_record.h"

#include "board/make_move.h"

struct GameMove {
    int side;
    int steps;  // 1, or 2 for an en-passant capture
};

// The longest game: an en-passant capture received one step below the limit, and the reply.
static_assert(GAME_FULL_STEPS - 1 + 2 + 1 <= GAME_PLY_LIMIT);

static GameMove gameMoves[GAME_PLY_LIMIT];
static int gameMoveCount;

void record_game_move(int side, int steps) {
    if (gameMoveCount < GAME_PLY_LIMIT) gameMoves[gameMoveCount++] = GameMove{side, steps};
}

void clear_game_record() { gameMoveCount = 0; }

int game_move_count() { return gameMoveCount; }

int take_back_game_move() {
    const GameMove& m = gameMoves[--gameMoveCount];
    for (int i = 0; i < m.steps; i++) unmake_move(m.side);
    return m.side;
}

int game_steps_made() { return undoTop + 1; }

bool game_is_full() { return game_steps_made() >= GAME_FULL_STEPS; }
