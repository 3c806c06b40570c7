// board/chess_position.h: the position record by the rules of chess, which the UCI mode plays
// on: en passant, castling as the rules have it, Chess960. Unlike the board record of the
// other modes (board/position.h) it is no global: each owner (a UCI game, a perft run, a
// search) keeps its own, and every function takes the record it works on.
// Squares and piece codes are the board's: h1 = 0, a1 = 7, a8 = 63; 1 pawn, 2 rook, 3 knight,
// 4 bishop, 5 queen, 6 king, negated for black. Colours: 0 white, 1 black.
// This module owns the record, its moves' encoding, its Zobrist keys and the castling set-up;
// making moves and listing them need attacks, and live in movegen/chess_moves.
#pragma once
#include <cstdint>

#include "board/bitboard.h"
#include "board/position.h"

constexpr int NO_SQUARE = 64;

// Castling rights, one bit each: white short (the rook on the king's h side), white long,
// black short, black long.
constexpr int WHITE_SHORT = 1, WHITE_LONG = 2, BLACK_SHORT = 4, BLACK_LONG = 8;
constexpr int ALL_CASTLING = 15;

// A move in 16 bits: from-square, to-square and kind. A castling is written as the king taking
// its own rook (to is the rook's square), whatever the rules in force print.
using ChessMove = std::uint16_t;
constexpr int MOVE_NORMAL = 0;
// Kinds 2 to 5 are promotions, numbered by the board's code of the piece promoted to.
constexpr int MOVE_EN_PASSANT = 6;
constexpr int MOVE_CASTLING = 7;
constexpr ChessMove NO_CHESS_MOVE = 0;  // h1h1: no real move

constexpr ChessMove chess_move(int from, int to, int kind = MOVE_NORMAL) {
    return ChessMove(from | to << 6 | kind << 12);
}
constexpr int move_from(ChessMove m) { return m & 63; }
constexpr int move_to(ChessMove m) { return m >> 6 & 63; }
constexpr int move_kind(ChessMove m) { return m >> 12; }
constexpr bool is_promotion(ChessMove m) { return move_kind(m) >= ROOK && move_kind(m) <= QUEEN; }

struct ChessPosition {
    Bitboard pieces[2][KING + 1];  // by colour and piece kind (index 0 unused)
    Bitboard colour[2];
    Bitboard occupied;
    std::int8_t cell[64];          // the board's piece code on each square
    int side;                      // to move
    int castling;                  // the rights still open
    int epSquare;                  // where an en-passant capture lands, NO_SQUARE when none can
    int halfMoves;                 // since the last capture or pawn move
    int moveNumber;
    std::uint64_t key;             // Zobrist key: placement, side, rights, e.p. file
    bool chess960;                 // castlings are read and written as the king taking its rook
    // Fixed by the start position of a game: each right's rook square, the squares that must
    // be empty and the king's squares that must not be attacked, and the rights a move from
    // or to each square takes away.
    int castlingRook[4];
    Bitboard castlingEmpty[4];
    Bitboard castlingSafe[4];
    std::uint8_t keptRights[64];
};

// What a move changed that unmaking it cannot work out again.
struct ChessUndo {
    std::uint64_t key;
    int castling;
    int epSquare;
    int halfMoves;
    int captured;  // the code taken, 0 for none
};

inline int colour_of(int code) { return code < 0 ? 1 : 0; }
inline int kind_of(int code) { return code < 0 ? -code : code; }
inline int code_of(int colour, int kind) { return colour == 0 ? kind : -kind; }
inline int king_square(const ChessPosition& p, int colour) { return first_square(p.pieces[colour][KING]); }
inline int file_of(int square) { return 7 - square % 8; }  // 0 = a-file
inline int rank_of(int square) { return square / 8; }
inline int chess_square(int file, int rank) { return rank * 8 + 7 - file; }

// The keys: one per piece code and square, the side to move (black), each set of castling
// rights and each en-passant file. Drawn at compile time, so that every record agrees.
struct ChessKeys {
    std::uint64_t piece[CODE_ROWS][64];
    std::uint64_t blackToMove;
    std::uint64_t castling[16];
    std::uint64_t epFile[8];
};
extern const ChessKeys chessKeys;

// An empty board: no pieces, white to move, no rights, move 1.
void clear_chess_position(ChessPosition& p);
// Puts code on an empty square, or takes the piece off a square; the key follows.
void put_piece(ChessPosition& p, int code, int square);
void remove_piece(ChessPosition& p, int square);
// Opens the castling right `right` (WHITE_SHORT ...) with its rook on rookSquare: the king
// must already stand on the same first rank. Sets the right's squares and key.
void add_castling_right(ChessPosition& p, int right, int rookSquare);
// The key computed afresh from the record's fields, for the tests of the kept key.
std::uint64_t chess_key_afresh(const ChessPosition& p);
