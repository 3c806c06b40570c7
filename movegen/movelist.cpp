// movegen/movelist.cpp: turns the board into the move list of one side.
#include "movegen/movelist.h"

#include "board/make_move.h"
#include "board/position.h"
#include "movegen/attacks.h"
#include "movegen/tables.h"

int moveFrom[MAX_MOVES];
int moveTo[MAX_MOVES];

static Bitboard* const whitePieceBoards[6] = {&board.wP, &board.wR, &board.wN,
                                              &board.wB, &board.wQ, &board.wK};
static Bitboard* const blackPieceBoards[6] = {&board.bP, &board.bR, &board.bN,
                                              &board.bB, &board.bQ, &board.bK};

// Appends one entry unless the buffer is full; returns the new count.
static int append(int count, int from, int to) {
    if (count >= MAX_MOVES) return count;
    moveFrom[count] = from;
    moveTo[count] = to;
    return count + 1;
}

int generate_moves(int side) {
    int count = 0;
    Bitboard own = side == 0 ? board.w : board.b;
    Bitboard* const* pieceSets = side == 0 ? whitePieceBoards : blackPieceBoards;
    const TargetFn* targetFns = side == 0 ? whiteTargetFns : blackTargetFns;
    int promotionStep = side == 0 ? 8 : -8;

    for (int kind = 0; kind < 6; kind++) {
        Bitboard pieces = *pieceSets[kind];
        while (pieces != 0) {
            Bitboard piece = pieces & (0 - pieces);
            int from = lowest_square(piece);
            promoting = 0;
            Bitboard targets = targetFns[kind](piece) & ~own;
            while (targets != 0) {
                Bitboard t = targets & (0 - targets);
                int to = lowest_square(t);
                if (promoting) {
                    for (int k = 1; k <= 4; k++)
                        count = append(count, from, to + k * promotionStep);
                } else {
                    count = append(count, from, to);
                }
                targets ^= t;
            }
            pieces ^= piece;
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
        if ((attacked & longSafe) == 0) return add_castle_moves(code, count);
    } else if (code == shortCode) {
        if ((attacked & shortSafe) == 0) return add_castle_moves(code, count);
    } else {
        if ((attacked & bothSafe) == 0) return add_castle_moves(code, count);
        if ((attacked & longSafe) == 0) return add_castle_moves(longCode, count);
        if ((attacked & shortSafe) == 0) return add_castle_moves(shortCode, count);
    }
    return count;
}

MoveList get_moves(int side) {
    MoveList list{};
    int n = generate_moves(side);
    list.count = n;
    for (int i = 0; i < n; i++) list.moves[i] = Move{moveFrom[i], moveTo[i]};
    return list;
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
    Bitboard acc = side == 0 ? black_pawn_attacks(board.bP) : white_pawn_attacks(board.wP);
    Bitboard* const* pieceSets = side == 0 ? blackPieceBoards : whitePieceBoards;
    const TargetFn* targetFns = side == 0 ? blackTargetFns : whiteTargetFns;
    for (int kind = 1; kind < 6; kind++) {
        Bitboard pieces = *pieceSets[kind];
        while (pieces != 0) {
            Bitboard piece = pieces & (0 - pieces);
            acc |= targetFns[kind](piece);
            pieces ^= piece;
        }
    }
    return acc | (side == 0 ? board.b : board.w);
}

int add_castle_moves(int code, int count) {
    if (count >= MAX_MOVES) return count;
    moveFrom[count] = CASTLING;
    moveTo[count] = code;
    if (code == WHITE_BOTH_CASTLES || code == BLACK_BOTH_CASTLES) {
        moveTo[count] = code == WHITE_BOTH_CASTLES ? WHITE_LONG_CASTLE : BLACK_LONG_CASTLE;
        int shortCode = code == WHITE_BOTH_CASTLES ? WHITE_SHORT_CASTLE : BLACK_SHORT_CASTLE;
        return append(count + 1, CASTLING, shortCode);
    }
    return count + 1;
}
