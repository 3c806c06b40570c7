// frontend/new_game.cpp: one reset for every piece of game state.
#include "frontend/new_game.h"

#include <cstring>

#include "board/hashing.h"
#include "board/history.h"
#include "board/make_move.h"
#include "board/position.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "eval/piece_square.h"
#include "frontend/game_record.h"
#include "frontend/session.h"
#include "movegen/tables.h"
#include "search/alpha_beta.h"
#include "search/driver.h"
#include "search/transposition.h"

int bookWanted;

void clear_game_position() {
    while (undoTop >= 0) undo_move();
    history_clear();
    board = Board{};
    set_initial_position();
    init_castle_masks();  // the castling fields' start values
    gamePly = 1;
    clear_fen_clocks();
    clear_game_record();
    endgameMode = 0;
    sideToMove = 0;
}

void start_new_game() {
    clear_game_position();
    init_hash_keys();  // the same keys from the same seed, as start-up draws them
    tableSet = MIDDLEGAME_TABLES;
    // Only the slots in use are ever written; clearing the rest would only cost time.
    tt_clear();
    totalNodes[0] = totalNodes[1] = 0;
    totalCentiseconds[0] = totalCentiseconds[1] = 0;
    nodeCount = 0;
    moveChoiceCount = 0;
    timeBudget = 0;
    searchScore = 0;
    std::memset(usrpath, 0, sizeof usrpath);
    bookEnabled = bookWanted;
    timeLeft = 12000;
}

void start_game_from(const FenPosition& position) {
    start_new_game();
    apply_fen(position);
    sideToMove = position.side;
    char text[FEN_TEXT_SIZE];
    write_fen(sideToMove, text);
    if (std::strcmp(text, START_FEN) != 0) bookEnabled = 0;
}
