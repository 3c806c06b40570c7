// movegen/chess_generator.cpp: legal moves by pins and checks, without trying them on the
// board (only an en-passant capture is tried, on an occupancy of its own).
#include "movegen/chess_generator.h"

#include <initializer_list>

#include "movegen/chess_moves.h"

static constexpr Bitboard FILE_H = 0x0101010101010101ull;  // h1 = bit 0
static constexpr Bitboard FILE_A = 0x8080808080808080ull;
static constexpr Bitboard RANK_1 = 0xFFull, RANK_8 = 0xFFull << 56;

// What every piece's moves are cut to: the squares that answer a check (all squares but the
// own pieces when there is none), and the own pieces pinned to the king.
struct MoveMasks {
    int king;
    Bitboard target;
    Bitboard pinned;
};

static ChessMove* add_targets(ChessMove* out, int from, Bitboard targets) {
    while (targets) {
        *out++ = chess_move(from, first_square(targets));
        targets &= targets - 1;
    }
    return out;
}

// The pawn moves that land on `landing` from `landing - shift`, promotions four times.
static ChessMove* add_pawn_moves(ChessMove* out, Bitboard landing, int shift) {
    Bitboard promoting = landing & (RANK_1 | RANK_8);
    for (Bitboard b = landing & ~promoting; b; b &= b - 1) {
        int to = first_square(b);
        *out++ = chess_move(to - shift, to);
    }
    for (; promoting; promoting &= promoting - 1) {
        int to = first_square(promoting);
        for (int kind : {QUEEN, ROOK, BISHOP, KNIGHT}) *out++ = chess_move(to - shift, to, kind);
    }
    return out;
}

// The moves of the pawns in `pawns` onto the squares of `allowed`, their steps only onto those
// of `steps` as well.
static ChessMove* add_pawns(const ChessPosition& p, ChessMove* out, Bitboard pawns, Bitboard allowed,
                            Bitboard steps) {
    Bitboard empty = ~p.occupied & steps, enemy = p.colour[1 - p.side];
    if (p.side == 0) {
        Bitboard single = pawns << 8 & empty;
        Bitboard twice = (single & (RANK_1 << 16)) << 8 & empty;
        out = add_pawn_moves(out, single & allowed, 8);
        out = add_pawn_moves(out, twice & allowed, 16);
        out = add_pawn_moves(out, (pawns & ~FILE_H) << 7 & enemy & allowed, 7);
        out = add_pawn_moves(out, (pawns & ~FILE_A) << 9 & enemy & allowed, 9);
    } else {
        Bitboard single = pawns >> 8 & empty;
        Bitboard twice = (single & (RANK_8 >> 16)) >> 8 & empty;
        out = add_pawn_moves(out, single & allowed, -8);
        out = add_pawn_moves(out, twice & allowed, -16);
        out = add_pawn_moves(out, (pawns & ~FILE_H) >> 9 & enemy & allowed, -9);
        out = add_pawn_moves(out, (pawns & ~FILE_A) >> 7 & enemy & allowed, -7);
    }
    return out;
}

static ChessMove* add_en_passant(const ChessPosition& p, ChessMove* out) {
    int target = p.epSquare;
    for (Bitboard b = pawn_attacks(1 - p.side, target) & p.pieces[p.side][PAWN]; b; b &= b - 1)
        if (en_passant_legal(p, first_square(b), target)) *out++ = chess_move(first_square(b), target, MOVE_EN_PASSANT);
    return out;
}

static ChessMove* add_castlings(const ChessPosition& p, ChessMove* out, int king) {
    int us = p.side;
    for (int index = 2 * us; index < 2 * us + 2; index++) {
        if (!(p.castling & (1 << index)) || (p.castlingEmpty[index] & p.occupied)) continue;
        int rook = p.castlingRook[index];
        // The castling rook is no shield: the king's squares are judged without it.
        Bitboard occupied = p.occupied ^ (Bitboard(1) << rook);
        bool safe = true;
        for (Bitboard b = p.castlingSafe[index]; b && safe; b &= b - 1)
            safe = attackers_of(p, first_square(b), 1 - us, occupied) == 0;
        if (safe) *out++ = chess_move(king, rook, MOVE_CASTLING);
    }
    return out;
}

// The pieces of one kind other than pawns and the king.
static ChessMove* add_pieces(const ChessPosition& p, ChessMove* out, int kind, const MoveMasks& masks) {
    for (Bitboard b = p.pieces[p.side][kind]; b; b &= b - 1) {
        int from = first_square(b);
        Bitboard targets = kind == KNIGHT ? knightTable[from]
                         : kind == BISHOP ? bishop_attacks_from(from, p.occupied)
                         : kind == ROOK   ? rook_attacks_from(from, p.occupied)
                                          : rook_attacks_from(from, p.occupied) | bishop_attacks_from(from, p.occupied);
        targets &= masks.target;
        if (masks.pinned & (Bitboard(1) << from)) targets &= line_through(masks.king, from);
        out = add_targets(out, from, targets);
    }
    return out;
}

static Bitboard pinned_pieces(const ChessPosition& p, int king) {
    int them = 1 - p.side;
    Bitboard enemy = p.colour[them];
    Bitboard snipers = (rook_attacks_from(king, enemy) & rook_likes(p, them)) |
                       (bishop_attacks_from(king, enemy) & bishop_likes(p, them));
    Bitboard pinned = 0;
    for (; snipers; snipers &= snipers - 1) {
        Bitboard between = squares_between(king, first_square(snipers)) & p.occupied;
        if (between && !(between & (between - 1))) pinned |= between;
    }
    return pinned & p.colour[p.side];
}

// The legal moves onto `reach` (every square, or the opponent's pieces for the captures),
// pawn steps only onto `steps` (every square, or the last ranks for the promotions).
static int list_legal(const ChessPosition& p, ChessMoveList& list, Bitboard reach, Bitboard steps) {
    int us = p.side, them = 1 - us;
    int king = king_square(p, us);
    ChessMove* out = list.moves;
    Bitboard withoutKing = p.occupied ^ (Bitboard(1) << king);
    for (Bitboard b = kingTable[king] & ~p.colour[us] & reach; b; b &= b - 1)
        if (attackers_of(p, first_square(b), them, withoutKing) == 0) *out++ = chess_move(king, first_square(b));
    Bitboard checkers = attackers_of(p, king, them, p.occupied);
    if (checkers & (checkers - 1)) return list.count = int(out - list.moves);  // only the king moves

    MoveMasks masks{king, ~p.colour[us], pinned_pieces(p, king)};
    if (checkers) masks.target = checkers | squares_between(king, first_square(checkers));
    Bitboard pawns = p.pieces[us][PAWN];
    out = add_pawns(p, out, pawns & ~masks.pinned, masks.target & (reach | steps), steps);
    for (Bitboard b = pawns & masks.pinned; b; b &= b - 1) {
        int from = first_square(b);
        out = add_pawns(p, out, Bitboard(1) << from, masks.target & line_through(king, from) & (reach | steps), steps);
    }
    masks.target &= reach;
    if (p.epSquare != NO_SQUARE) out = add_en_passant(p, out);
    Bitboard knights = p.pieces[us][KNIGHT] & ~masks.pinned;  // a pinned knight never moves
    for (; knights; knights &= knights - 1) {
        int from = first_square(knights);
        out = add_targets(out, from, knightTable[from] & masks.target);
    }
    out = add_pieces(p, out, BISHOP, masks);
    out = add_pieces(p, out, ROOK, masks);
    out = add_pieces(p, out, QUEEN, masks);
    if (!checkers && reach == ~Bitboard(0)) out = add_castlings(p, out, king);
    return list.count = int(out - list.moves);
}

int list_chess_moves(const ChessPosition& p, ChessMoveList& list) {
    return list_legal(p, list, ~Bitboard(0), ~Bitboard(0));
}

int list_chess_captures(const ChessPosition& p, ChessMoveList& list) {
    return list_legal(p, list, p.colour[1 - p.side], RANK_1 | RANK_8);
}

bool chess_move_is_legal(const ChessPosition& p, ChessMove m) {
    ChessMoveList list;
    list_chess_moves(p, list);
    for (int i = 0; i < list.count; i++)
        if (list.moves[i] == m) return true;
    return false;
}
