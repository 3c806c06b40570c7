// movegen/movelist.h: pseudo-legal move lists. A move that leaves the own king attacked is
// listed, capturing a king is an ordinary capture, castling alone is tested for safety, and
// en passant is never generated.
// Order: pawns, rooks, knights, bishops, queens, king (each by rising from-square, targets by
// rising square, promotions rook, knight, bishop, queen), then long castling before short.
#pragma once
#include "board/bitboard.h"

struct Move {
    int from;  // 0..63, or CASTLING
    int to;    // target square, promotion-offset square, or castling code
};

constexpr int MAX_MOVES = 256;

struct MoveList {
    int count;
    Move moves[MAX_MOVES];
};

MoveList get_moves(int side);            // the list of side, zero-filled past its count
// The same entries as get_moves, written into list without the zero fill: entries past the
// count keep what they held, except that an empty list's first entry is (0, 0) as get_moves
// leaves it. Returns the count.
int list_moves(int side, MoveList& list);
int castle_rights(int side);             // 0 or a castling code, the "both" codes included
Bitboard attacked_squares(int side);     // squares attacked or occupied by the opponent of side
