// movegen/chess_generator.h: the legal moves of the record by the rules of chess. Every
// listed move is legal: pinned pieces move along their pin, a king in check moves out of it or
// the check is blocked or taken, an en-passant capture is tried on the occupancy it leaves, and
// a castling needs its squares empty and the king's path unattacked.
// Order: king, pawns (pushes, double steps, captures), en passant, knights, bishops, rooks,
// queens, castlings; the order carries no meaning beyond being fixed.
#pragma once
#include "board/chess_position.h"

constexpr int MAX_CHESS_MOVES = 256;  // no position has more than 218 legal moves

struct ChessMoveList {
    int count;
    ChessMove moves[MAX_CHESS_MOVES];
};

// Fills list with the side to move's legal moves and returns their number.
int list_chess_moves(const ChessPosition& p, ChessMoveList& list);

// The legal captures, en-passant captures and promotions of the side to move (all four
// pieces, with or without a capture), in the same order.
int list_chess_captures(const ChessPosition& p, ChessMoveList& list);

// Whether m is among the side to move's legal moves.
bool chess_move_is_legal(const ChessPosition& p, ChessMove m);
