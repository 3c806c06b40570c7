// board/fen.h: positions as FEN text (placement, side to move, castling rights, en-passant
// square, half-move clock, move number). A text is read whole into a plain record and
// checked before anything is changed; applying the record then puts it on the board.
#pragma once
#include <cstddef>

struct FenPosition {
    int cells[64];        // piece code by square (h1 = 0 ... a8 = 63)
    int side;             // 0 white, 1 black to move
    bool castling[4];     // white short, white long, black short, black long
    int enPassant;        // square behind a pawn that has just stepped two, -1 for none
    int halfMoves;        // moves since the last capture or pawn move
    int moveNumber;       // 1 for the first move
};

constexpr int FEN_MOVE_NUMBER_LIMIT = 100000;
constexpr int FEN_HALF_MOVE_LIMIT = 100000;
constexpr int FEN_TEXT_SIZE = 100;  // the longest FEN written, with its terminating zero

extern const char* const START_FEN;

// Reads text (four or six fields separated by spaces; the clock fields default to 0 and 1;
// castling rights as KQkq, or as the rooks' files HAha).
// Returns nullptr when its fields hold a position, else a short text that says what is
// wrong; *out is filled only on success. What needs attacks (the side not to move must not
// be in check) is movegen's: the engine reads positions with read_fen in movegen/check.h.
const char* read_fen_fields(const char* text, FenPosition* out);

// Puts a position on the board: the undo stack must be empty and the history is left alone.
// The castling fields say which rights are open (a rook or king without its right counts as
// moved), gamePly follows from the move number and the side, and the en-passant square and
// half-move clock are kept for write_fen.
void apply_fen(const FenPosition& position);

// The start position's clock fields, as start-up and a new game leave them.
void clear_fen_clocks();

// The square an en-passant capture would land on now: behind the pawn the last move stepped
// two squares, or the applied FEN's square while no move has been made since; -1 for none.
int en_passant_square();

// The name of a square ("e4") in out[0] and out[1], unterminated: the FEN's en-passant field
// and every move text the engine writes spell squares with it.
void write_square(char* out, int square);

// Moves since the last capture or pawn move, counted back over the undo stack and on from the
// applied FEN's clock.
int half_move_clock();

// The placement field of a FEN for the piece codes cells (h1 = 0 ... a8 = 63), not
// terminated; returns its length (at most 71).
int write_placement(const int cells[64], char* out);

// The current position as FEN with side to move: castling rights from the castling fields,
// the en-passant square from the last move (or the applied FEN's when none was made since),
// the half-move clock counted back over the undo stack, the move number from gamePly.
void write_fen(int side, char out[FEN_TEXT_SIZE]);
