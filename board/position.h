// board/position.h: the one position record, its castling fields and the start position.
// Squares: rank * 8 + (7 - file), so h1 = 0, a1 = 7, h8 = 56, a8 = 63.
// Piece codes: 1 pawn, 2 rook, 3 knight, 4 bishop, 5 queen, 6 king; negated for black; 0 empty.
#pragma once
#include "board/bitboard.h"

constexpr int EMPTY = 0;
constexpr int PAWN = 1;
constexpr int ROOK = 2;
constexpr int KNIGHT = 3;
constexpr int BISHOP = 4;
constexpr int QUEEN = 5;
constexpr int KING = 6;

// The kings' start squares, where castling begins.
constexpr int E1 = 3;
constexpr int E8 = 59;

// A table with a row for each piece code keeps code c in row code_row(c): the black king's
// row first, the empty square's in the middle, the white king's last.
constexpr int CODE_ROWS = 2 * KING + 1;
constexpr int code_row(int code) { return code + KING; }

struct Board {
    Bitboard w, b;            // all white pieces, all black pieces
    Bitboard wP, bP, wR, bR, wN, bN, wB, bB, wQ, bQ, wK, bK;
    Bitboard occupied;        // w | b
    int currBoard[64];        // piece code on each square
};

extern Board board;

// Castling fields: the four original rooks are followed by square (the complement of the
// square where one was captured), and every rook and king move is counted.
extern int wQRookSq, wKRookSq, wQRookMoves, wKRookMoves, wKingMoves;
extern int bQRookSq, bKRookSq, bQRookMoves, bKRookMoves, bKingMoves;
extern int wKingMovesSaved, bKingMovesSaved;

// The piece bitboard of each code, indexed by code + 6 (black king first, nullptr for 0).
extern Bitboard* const pieceBoards[CODE_ROWS];

// Puts the start position on the board and sets the castling fields to their start values:
// each rook on its home square, nothing moved. The saved king counts are left as they are.
void set_initial_position();

// The board that holds the piece codes cells (h1 = 0 ... a8 = 63): every piece set built
// from them. Needs the single-bit table (set_initial_position builds it).
Board board_of_cells(const int cells[64]);

inline Bitboard* piece_board(int code) { return pieceBoards[code_row(code)]; }
