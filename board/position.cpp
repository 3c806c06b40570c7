// board/position.cpp: the position record and the standard start position.
#include "board/position.h"

// Holds the one global position and builds it from a list of piece codes. set_initial_position
// hands startCodes to board_of_cells, which fills a local Board square by square, derives the
// colour sets from the piece sets and returns it to be copied over board. The castling fields are
// then reset to match.
Board board;

int wQRookSq, wKRookSq, wQRookMoves, wKRookMoves, wKingMoves;
int bQRookSq, bKRookSq, bQRookMoves, bKRookMoves, bKingMoves;
int wKingMovesSaved, bKingMovesSaved;

// Rows follow code_row: code -6 is row 0 (bK), code 1 is row 7 (wP). Assigning board as a whole
// keeps these addresses valid.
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

void set_initial_position() {
    // Must run first, since board_of_cells reads singleBit.
    init_single_bits();
    board = board_of_cells(startCodes);
    wQRookSq = 7;
    wKRookSq = 0;
    bQRookSq = 63;
    bKRookSq = 56;
    wQRookMoves = wKRookMoves = wKingMoves = 0;
    bQRookMoves = bKRookMoves = bKingMoves = 0;
}

Board board_of_cells(const int cells[64]) {
    Board b{};
    Bitboard* sets[CODE_ROWS] = {&b.bK, &b.bQ, &b.bB, &b.bN, &b.bR, &b.bP, nullptr,
                                 &b.wP, &b.wR, &b.wN, &b.wB, &b.wQ, &b.wK};
    for (int sq = 0; sq < 64; sq++) {
        int code = cells[sq];
        b.currBoard[sq] = code;
        if (code != EMPTY) *sets[code_row(code)] |= singleBit[sq];
    }
    b.w = b.wP | b.wR | b.wN | b.wB | b.wQ | b.wK;
    b.b = b.bP | b.bR | b.bN | b.bB | b.bQ | b.bK;
    b.occupied = b.w | b.b;
    return b;
}
