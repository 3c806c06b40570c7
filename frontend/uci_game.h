// frontend/uci_game.h: the UCI game by the rules of chess, as the GUI last gave it: the record
// of its position now and the keys of every position the game passed through, which the
// repetition rule reads. `position` builds it anew from its FEN and moves; `go perft` counts
// on it. The xboard-rules board (board/position.h) follows the same game for the search.
#pragma once
#include <cstdint>

#include "board/chess_position.h"
#include "board/make_move.h"
#include "movegen/chess_text.h"

struct UciGame {
    ChessPosition position;                  // after the moves
    int moveCount;                           // moves played from the FEN
    std::uint64_t keys[GAME_PLY_LIMIT + 1];  // keys[i]: the position after i moves
};

extern UciGame uciGame;

// Reads a game from fenText and moves[0 .. count - 1] (UCI notation; castling as the king
// taking its rook when chess960) without changing uciGame. Returns nullptr, or the reason it
// cannot: "bad FEN:" with *detail the FEN reader's reason, or "illegal move" with *detail the
// move's text. keep_uci_game then makes the game read uciGame.
const char* read_uci_game(const char* fenText, bool chess960, char** moves, int count, const char** detail);
const ChessPosition& read_game_position();  // the position the last game read ends in
void keep_uci_game();

// The game's position as FEN the xboard-rules reader accepts: the castling rights that rule
// knows (king and rook on their standard start squares), the move number within its limit.
void xboard_rules_fen(const ChessPosition& p, char out[CHESS_FEN_SIZE]);
