// movegen/chess_text.h: the record by the rules of chess as text: FEN in (the board's reader
// and check rule, then the castling field read for Chess960 too) and out, and moves in UCI
// notation. Castling is written as the king's move (e1g1) under standard rules and as the king
// taking its own rook (e1h1) when the record plays Chess960.
#pragma once
#include "board/chess_position.h"
#include "board/fen.h"

constexpr int CHESS_FEN_SIZE = 100;  // the longest FEN written, with its terminating zero

// Reads text into *out; nullptr on success, else the reason, *out untouched. Under standard
// rules the castling field is KQkq (each king and rook on its start square) as in the other
// modes; with chess960 it may also be X-FEN (KQkq: the outermost rook on that side) or
// Shredder-FEN (the rook's file, A-H and a-h), for a king and rooks anywhere on the first rank.
// An en-passant square is kept only where a capture there is legal.
const char* read_chess_fen(const char* text, bool chess960, ChessPosition* out);

// The record of a position the board's FEN reader has read (standard castling rights).
void chess_position_of(const FenPosition& fen, ChessPosition* out);

// The position as FEN: the castling field as KQkq where each right's rook is the outermost
// on its side (always so under standard rules), else the rook's file; the en-passant square
// only where a capture is possible.
void write_chess_fen(const ChessPosition& p, char out[CHESS_FEN_SIZE]);

// A move in UCI notation ("e2e4", "e7e8q", castling as above).
void write_chess_move(const ChessPosition& p, ChessMove m, char out[6]);
// The same with a castling always written as the king's move (e1g1), as standard rules write it.
void write_king_move(const ChessPosition& p, ChessMove m, char out[6]);
// The legal move of the side to move that text names, NO_CHESS_MOVE when none; the promotion
// letter may be in either case.
ChessMove read_chess_move(const ChessPosition& p, const char* text);
