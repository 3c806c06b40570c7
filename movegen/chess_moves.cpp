// movegen/chess_moves.cpp: the record's own tables, the en-passant test, make and unmake.
#include "movegen/chess_moves.h"

#include <initializer_list>

static constexpr bool on_board(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }
static constexpr int square_of(int file, int rank) { return rank * 8 + 7 - file; }

static constexpr ChessTables build_tables() {
    ChessTables t{};
    for (int s = 0; s < 64; s++) {
        int file = 7 - s % 8, rank = s / 8;
        for (int df : {-1, 1}) {
            if (on_board(file + df, rank + 1)) t.pawnAttacks[0][s] |= Bitboard(1) << square_of(file + df, rank + 1);
            if (on_board(file + df, rank - 1)) t.pawnAttacks[1][s] |= Bitboard(1) << square_of(file + df, rank - 1);
        }
    }
    const int directions[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (int a = 0; a < 64; a++) {
        int fa = 7 - a % 8, ra = a / 8;
        for (const auto& d : directions) {
            // Walk the ray from a; every square b met gets the squares passed as between, and
            // the whole line (both rays and a) as line.
            Bitboard whole = Bitboard(1) << a;
            for (int sign : {1, -1})
                for (int f = fa + sign * d[0], r = ra + sign * d[1]; on_board(f, r); f += sign * d[0], r += sign * d[1])
                    whole |= Bitboard(1) << square_of(f, r);
            Bitboard passed = 0;
            for (int f = fa + d[0], r = ra + d[1]; on_board(f, r); f += d[0], r += d[1]) {
                int b = square_of(f, r);
                t.between[a][b] = passed;
                t.line[a][b] = whole;
                passed |= Bitboard(1) << b;
            }
        }
    }
    return t;
}

const ChessTables chessTables = build_tables();

bool en_passant_legal(const ChessPosition& p, int from, int target) {
    int us = p.side;
    int victim = target + (us == 0 ? -8 : 8);
    Bitboard occupied = (p.occupied ^ (Bitboard(1) << from) ^ (Bitboard(1) << victim)) | (Bitboard(1) << target);
    // With the victim gone and the capturer on the target square, nothing may reach the king.
    return (attackers_of(p, king_square(p, us), 1 - us, occupied) & ~(Bitboard(1) << victim)) == 0;
}

bool en_passant_possible(const ChessPosition& p, int target) {
    for (Bitboard b = pawn_attacks(1 - p.side, target) & p.pieces[p.side][PAWN]; b; b &= b - 1)
        if (en_passant_legal(p, first_square(b), target)) return true;
    return false;
}

static void move_piece(ChessPosition& p, int from, int to) {
    int code = p.cell[from];
    Bitboard both = (Bitboard(1) << from) | (Bitboard(1) << to);
    int colour = colour_of(code);
    p.pieces[colour][kind_of(code)] ^= both;
    p.colour[colour] ^= both;
    p.occupied ^= both;
    p.cell[from] = EMPTY;
    p.cell[to] = std::int8_t(code);
    const std::uint64_t* keys = chessKeys.piece[code_row(code)];
    p.key ^= keys[from] ^ keys[to];
}

// Takes the king and the rook of a castling off their squares and puts them on the others:
// either pair may overlap the other in Chess960.
static void move_castling_pair(ChessPosition& p, int kingFrom, int rookFrom, int kingTo, int rookTo) {
    int kingCode = p.cell[kingFrom], rookCode = p.cell[rookFrom];
    remove_piece(p, kingFrom);
    remove_piece(p, rookFrom);
    put_piece(p, kingCode, kingTo);
    put_piece(p, rookCode, rookTo);
}

ChessUndo make_chess_move(ChessPosition& p, ChessMove m) {
    ChessUndo undo{p.key, p.castling, p.epSquare, p.halfMoves, EMPTY};
    int from = move_from(m), to = move_to(m), kind = move_kind(m);
    int us = p.side;
    if (p.epSquare != NO_SQUARE) p.key ^= chessKeys.epFile[file_of(p.epSquare)];
    p.epSquare = NO_SQUARE;
    p.halfMoves++;
    if (kind == MOVE_CASTLING) {
        move_castling_pair(p, from, to, castling_king_target(from, to), castling_rook_target(from, to));
    } else {
        int moved = p.cell[from];
        int victimSquare = kind == MOVE_EN_PASSANT ? to + (us == 0 ? -8 : 8) : to;
        if (p.cell[victimSquare] != EMPTY) {
            undo.captured = p.cell[victimSquare];
            remove_piece(p, victimSquare);
            p.halfMoves = 0;
        }
        if (is_promotion(m)) {
            remove_piece(p, from);
            put_piece(p, code_of(us, kind), to);
        } else {
            move_piece(p, from, to);
        }
        if (kind_of(moved) == PAWN) p.halfMoves = 0;
        if (kind_of(moved) == PAWN && (from ^ to) == 16) {
            p.side ^= 1;  // the test is the opponent's
            int target = (from + to) / 2;
            if (pawn_attacks(us, target) & p.pieces[1 - us][PAWN] && en_passant_possible(p, target)) {
                p.epSquare = target;
                p.key ^= chessKeys.epFile[file_of(target)];
            }
            p.side ^= 1;
        }
    }
    int rights = p.castling & p.keptRights[from] & p.keptRights[to];
    if (rights != p.castling) {
        p.key ^= chessKeys.castling[p.castling] ^ chessKeys.castling[rights];
        p.castling = rights;
    }
    p.side ^= 1;
    p.key ^= chessKeys.blackToMove;
    if (us == 1) p.moveNumber++;
    return undo;
}

void unmake_chess_move(ChessPosition& p, ChessMove m, const ChessUndo& undo) {
    int from = move_from(m), to = move_to(m), kind = move_kind(m);
    p.side ^= 1;
    int us = p.side;
    if (us == 1) p.moveNumber--;
    if (kind == MOVE_CASTLING) {
        move_castling_pair(p, castling_king_target(from, to), castling_rook_target(from, to), from, to);
    } else {
        if (is_promotion(m)) {
            remove_piece(p, to);
            put_piece(p, code_of(us, PAWN), from);
        } else {
            move_piece(p, to, from);
        }
        if (undo.captured != EMPTY)
            put_piece(p, undo.captured, kind == MOVE_EN_PASSANT ? to + (us == 0 ? -8 : 8) : to);
    }
    p.key = undo.key;
    p.castling = undo.castling;
    p.epSquare = undo.epSquare;
    p.halfMoves = undo.halfMoves;
}
