// board/position.cpp: the position record and the standard start position.
#include "board/position.h"

Board board;

int wQRookSq, wKRookSq, wQRookMoves, wKRookMoves, wKingMoves;
int bQRookSq, bKRookSq, bQRookMoves, bKRookMoves, bKingMoves;
int wKingMovesSaved, bKingMovesSaved;

Bitboard* const pieceBoards[CODE_ROWS] = {
    &board.bK, &board.bQ, &board.bB, &board.bN, &board.bR, &board.bP, nullptr,
    &board.wP, &board.wR, &board.wN, &board.wB, &board.wQ, &board.wK,
};

static constexpr int startCodes[64] = {
    2, 3, 4, 6, 5, 4, 3, 2,            // h1 .. a1
    1, 1, 1, 1, 1, 1, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    -1, -1, -1, -1, -1, -1, -1, -1,
    -2, -3, -4, -6, -5, -4, -3, -2,    // h8 .. a8
};

// Runs once on the zero-filled record, so the piece sets only gain bits here.
void set_initial_position() {
    init_single_bits();
    for (int sq = 0; sq < 64; sq++) {
        int code = startCodes[sq];
        board.currBoard[sq] = code;
        if (code == EMPTY) continue;
        *piece_board(code) |= singleBit[sq];
    }
    board.w = board.wP | board.wR | board.wN | board.wB | board.wQ | board.wK;
    board.b = board.bP | board.bR | board.bN | board.bB | board.bQ | board.bK;
    board.occupied = board.w | board.b;
}
