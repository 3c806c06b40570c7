// frontend/uci_game.cpp: the UCI game's record, built from a position command.
#include "frontend/uci_game.h"

#include <cstdio>
#include <cstring>

#include "movegen/chess_moves.h"

UciGame uciGame;

static UciGame trial;  // the game last read

const char* read_uci_game(const char* fenText, bool chess960, char** moves, int count, const char** detail) {
    if (count > GAME_PLY_LIMIT) count = GAME_PLY_LIMIT;  // the caller refuses longer games first
    if (const char* error = read_chess_fen(fenText, chess960, &trial.position)) {
        *detail = error;
        return "bad FEN:";
    }
    trial.keys[0] = trial.position.key;
    for (int i = 0; i < count; i++) {
        ChessMove m = read_chess_move(trial.position, moves[i]);
        if (m == NO_CHESS_MOVE) {
            *detail = moves[i];
            return "illegal move";
        }
        make_chess_move(trial.position, m);
        trial.keys[i + 1] = trial.position.key;
    }
    trial.moveCount = count;
    return nullptr;
}

const ChessPosition& read_game_position() { return trial.position; }

void keep_uci_game() {
    uciGame.position = trial.position;
    uciGame.moveCount = trial.moveCount;
    std::memcpy(uciGame.keys, trial.keys, sizeof(std::uint64_t) * std::size_t(trial.moveCount + 1));
}

void xboard_rules_fen(const ChessPosition& p, char out[CHESS_FEN_SIZE]) {
    static const int rooks[4] = {0, 7, 56, 63};   // h1, a1, h8, a8
    static const int kings[4] = {E1, E1, E8, E8};
    ChessPosition kept = p;
    kept.castling = 0;
    for (int i = 0; i < 4; i++)
        if (p.castling & (1 << i) && p.castlingRook[i] == rooks[i] && p.cell[kings[i]] == code_of(i / 2, KING))
            kept.castling |= 1 << i;
    kept.chess960 = false;
    if (kept.moveNumber > FEN_MOVE_NUMBER_LIMIT) kept.moveNumber = FEN_MOVE_NUMBER_LIMIT;
    if (kept.halfMoves > FEN_HALF_MOVE_LIMIT) kept.halfMoves = FEN_HALF_MOVE_LIMIT;
    write_chess_fen(kept, out);
}
