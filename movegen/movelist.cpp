// movegen/movelist.cpp: turns the board into the move list of one side.
#include "movegen/movelist.h"

#include "board/make_move.h"
#include "board/position.h"
#include "movegen/attacks.h"
#include "movegen/magic.h"
#include "movegen/tables.h"

// Appends one entry unless the list is full; returns the new count.
static int append(Move* list, int count, int from, int to) {
    if (count >= MAX_MOVES) return count;
    list[count] = Move{from, to};
    return count + 1;
}

// Entries for every target of one piece, in rising order of the target square.
static int append_targets(Move* list, int count, int from, Bitboard targets) {
    for (; targets != 0; targets &= targets - 1)
        count = append(list, count, from, lowest_square(targets));
    return count;
}

// The castling entries of a castling code: a "both" code lists long castling, then short.
static int append_castling(Move* list, int code, int count) {
    if (code == WHITE_BOTH_CASTLES || code == BLACK_BOTH_CASTLES) {
        bool white = code == WHITE_BOTH_CASTLES;
        count = append(list, count, CASTLING, white ? WHITE_LONG_CASTLE : BLACK_LONG_CASTLE);
        return append(list, count, CASTLING, white ? WHITE_SHORT_CASTLE : BLACK_SHORT_CASTLE);
    }
    return append(list, count, CASTLING, code);
}

// The generator itself, writing into `list` (room for MAX_MOVES entries).
static int generate_into(int side, Move* list) {
    int count = 0;
    Bitboard own = side == 0 ? board.w : board.b;
    int sign = side == 0 ? 1 : -1;  // piece codes of side are sign * PAWN and so on
    int promotionStep = side == 0 ? 8 : -8;

    // Pawns one at a time through the move-set function, which raises promoting for a pawn
    // that reaches the last rank; the other kinds clear it, as every piece did before.
    for (Bitboard pieces = *piece_board(sign * PAWN); pieces != 0; pieces &= pieces - 1) {
        int from = lowest_square(pieces);
        promoting = 0;
        Bitboard one = Bitboard(1) << from;
        Bitboard targets = (side == 0 ? white_pawn_moves(one) : black_pawn_moves(one)) & ~own;
        if (!promoting) {
            count = append_targets(list, count, from, targets);
            continue;
        }
        for (; targets != 0; targets &= targets - 1) {
            int to = lowest_square(targets);
            // The target moved on by (promoted piece - PAWN) ranks names the promotion.
            for (int promoted = ROOK; promoted <= QUEEN; promoted++)
                count = append(list, count, from, to + (promoted - PAWN) * promotionStep);
        }
    }
    Bitboard occupied = board.occupied;
    for (int piece = ROOK; piece <= KING; piece++) {
        for (Bitboard pieces = *piece_board(sign * piece); pieces != 0; pieces &= pieces - 1) {
            int from = lowest_square(pieces);
            promoting = 0;
            Bitboard targets;
            if (piece == ROOK) targets = rook_attacks_from(from, occupied);
            else if (piece == KNIGHT) targets = knightTable[from];
            else if (piece == BISHOP) targets = bishop_attacks_from(from, occupied);
            else if (piece == QUEEN)
                targets = rook_attacks_from(from, occupied) | bishop_attacks_from(from, occupied);
            else targets = kingTable[from];
            count = append_targets(list, count, from, targets & ~own);
        }
    }

    int code = castle_rights(side);
    if (code == 0) return count;
    Bitboard attacked = attacked_squares(side);
    Bitboard longSafe = side == 0 ? wLongSafe : bLongSafe;
    Bitboard shortSafe = side == 0 ? wShortSafe : bShortSafe;
    Bitboard bothSafe = side == 0 ? wBothSafe : bBothSafe;
    int longCode = side == 0 ? WHITE_LONG_CASTLE : BLACK_LONG_CASTLE;
    int shortCode = side == 0 ? WHITE_SHORT_CASTLE : BLACK_SHORT_CASTLE;

    if (code == longCode) {
        if ((attacked & longSafe) == 0) return append_castling(list, code, count);
    } else if (code == shortCode) {
        if ((attacked & shortSafe) == 0) return append_castling(list, code, count);
    } else {
        if ((attacked & bothSafe) == 0) return append_castling(list, code, count);
        if ((attacked & longSafe) == 0) return append_castling(list, longCode, count);
        if ((attacked & shortSafe) == 0) return append_castling(list, shortCode, count);
    }
    return count;
}

MoveList get_moves(int side) {
    MoveList list{};
    list.count = generate_into(side, list.moves);
    return list;
}

int list_moves(int side, MoveList& list) {
    list.count = generate_into(side, list.moves);
    if (list.count == 0) list.moves[0] = Move{0, 0};
    return list.count;
}

int castle_rights(int side) {
    if (side == 0) {
        if (wKingMoves != 0) return 0;
        int code = 0;
        if (wQRookMoves == 0 && wQRookSq == 7 && (board.w & wLongEmpty) == 0)
            code = WHITE_LONG_CASTLE;
        if (wKRookMoves != 0 || wKRookSq != 0 || (board.w & wShortEmpty) != 0) return code;
        return code == WHITE_LONG_CASTLE ? WHITE_BOTH_CASTLES : WHITE_SHORT_CASTLE;
    }
    if (side == 1) {
        if (bKingMoves != 0) return 0;
        int code = 0;
        if (bQRookMoves == 0 && bQRookSq == 63 && (board.b & bLongEmpty) == 0)
            code = BLACK_LONG_CASTLE;
        if (bKRookMoves != 0 || bKRookSq != 56 || (board.b & bShortEmpty) != 0) return code;
        return code == BLACK_LONG_CASTLE ? BLACK_BOTH_CASTLES : BLACK_SHORT_CASTLE;
    }
    return 0;
}

Bitboard attacked_squares(int side) {
    const Board& b = board;
    bool white = side == 0;  // the attacks are the opponent's
    Bitboard acc = white ? black_pawn_attacks(b.bP) : white_pawn_attacks(b.wP);
    Bitboard straight = white ? b.bR | b.bQ : b.wR | b.wQ;
    Bitboard diagonal = white ? b.bB | b.bQ : b.wB | b.wQ;
    Bitboard knights = white ? b.bN : b.wN;
    Bitboard kings = white ? b.bK : b.wK;
    for (Bitboard p = straight; p != 0; p &= p - 1)
        acc |= rook_attacks_from(lowest_square(p), b.occupied);
    for (Bitboard p = diagonal; p != 0; p &= p - 1)
        acc |= bishop_attacks_from(lowest_square(p), b.occupied);
    for (Bitboard p = knights; p != 0; p &= p - 1) acc |= knightTable[lowest_square(p)];
    for (Bitboard p = kings; p != 0; p &= p - 1) acc |= kingTable[lowest_square(p)];
    return acc | (white ? b.b : b.w);
}
