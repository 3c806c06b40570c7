// movegen/chess_moves.h: attacks on the record by the rules of chess, and making and
// unmaking its moves. The sliders' sets and the king's and knight's steps are the shared
// tables (movegen/magic, movegen/tables); the pawns' captures by square and the squares
// between two squares are this module's, written at compile time.
#pragma once
#include "board/chess_position.h"
#include "movegen/magic.h"
#include "movegen/tables.h"

struct ChessTables {
    Bitboard pawnAttacks[2][64];  // the squares a pawn of each colour on a square attacks
    Bitboard between[64][64];     // the squares strictly between two on a line, else none
    Bitboard line[64][64];        // the whole line through two squares on one, else none
};
extern const ChessTables chessTables;

inline Bitboard pawn_attacks(int colour, int square) { return chessTables.pawnAttacks[colour][square]; }
inline Bitboard squares_between(int a, int b) { return chessTables.between[a][b]; }
inline Bitboard line_through(int a, int b) { return chessTables.line[a][b]; }

inline Bitboard rook_likes(const ChessPosition& p, int colour) {
    return p.pieces[colour][ROOK] | p.pieces[colour][QUEEN];
}
inline Bitboard bishop_likes(const ChessPosition& p, int colour) {
    return p.pieces[colour][BISHOP] | p.pieces[colour][QUEEN];
}

// The pieces of colour `by` that attack square s when `occupied` is the set of pieces.
inline Bitboard attackers_of(const ChessPosition& p, int s, int by, Bitboard occupied) {
    return (pawn_attacks(1 - by, s) & p.pieces[by][PAWN]) | (knightTable[s] & p.pieces[by][KNIGHT]) |
           (kingTable[s] & p.pieces[by][KING]) | (rook_attacks_from(s, occupied) & rook_likes(p, by)) |
           (bishop_attacks_from(s, occupied) & bishop_likes(p, by));
}

// The pieces that give the side to move check.
inline Bitboard checkers_of(const ChessPosition& p) {
    return attackers_of(p, king_square(p, p.side), 1 - p.side, p.occupied);
}

// Whether the side to move could capture en passant on `target` without leaving its king
// attacked; the record's epSquare is set only then, so that the key tells such positions
// apart and leaves identical positions identical.
bool en_passant_possible(const ChessPosition& p, int target);
// Whether the side to move's pawn on from may take en passant on target: the
// capture is tried on the occupancy it leaves (victim gone, capturer on target).
bool en_passant_legal(const ChessPosition& p, int from, int target);

// Makes a legal move of the side to move; the returned record takes it back.
ChessUndo make_chess_move(ChessPosition& p, ChessMove m);
void unmake_chess_move(ChessPosition& p, ChessMove m, const ChessUndo& undo);

// Where the king and the rook of a castling end: g1 and f1, or c1 and d1 (on black's rank).
inline int castling_king_target(int king, int rook) { return (king & 56) + (rook < king ? 1 : 5); }
inline int castling_rook_target(int king, int rook) { return (king & 56) + (rook < king ? 2 : 4); }
