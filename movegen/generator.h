// movegen/generator.h: the move entries and the generator of pseudo-legal moves. A move that
// leaves the own king attacked is listed, capturing a king is an ordinary capture, castling
// alone is tested for safety, and en passant is never generated.
// Order: pawns, rooks, knights, bishops, queens, king (each by rising from-square, targets by
// rising square, promotions rook, knight, bishop, queen), then long castling before short.
// The generator writes the entries of one side into a list one at a time, in that order, and
// hands each to the caller as soon as it is written: the whole lists (movegen/movelist.h)
// ignore the calls, while the search examines each move as it comes and stops the generation
// at a cutoff, so that the moves nobody looks at are never generated. Each entry also carries
// what the generator knew when it wrote it, so that whoever examines the move in the same
// position need not read it off the board again.
#pragma once
#include <cstdint>

#include "board/bitboard.h"
#include "board/make_move.h"
#include "board/position.h"
#include "movegen/attacks.h"
#include "movegen/magic.h"
#include "movegen/tables.h"

struct Move {
    int from;  // 0..63, or CASTLING
    int to;    // target square, promotion-offset square, or castling code
    // Written by the generator, valid in the position it listed the move in; entries made
    // elsewhere from a (from, to) pair hold zeros.
    std::int8_t target;        // target_square(from, to): the landing square, -1 for castling
    std::int8_t moved;         // code of the piece that moves (0 for castling)
    std::int8_t captured;      // code standing on the target before the move (0 for none)
    std::int8_t placed;        // code arriving on the target: the promoted piece, else moved
};

constexpr int MAX_MOVES = 256;

struct MoveList {
    int count;
    Move moves[MAX_MOVES];
};

int castle_rights(int side);             // 0 or a castling code, the "both" codes included
Bitboard attacked_squares(int side);     // squares attacked or occupied by the opponent of side

// Writes the entries into list.moves from the start, keeping list.count equal to the number
// written. After each entry, visit() is called with no arguments; when it returns true the
// generation stops there and generate_moves returns true. Returns false once every entry
// is written. A full list takes no more entries and calls visit() no more, as the plain
// list refuses them.
template <class Visit>
inline bool generate_moves(int side, MoveList& list, Visit&& visit) {
    list.count = 0;
    const Bitboard own = side == 0 ? board.w : board.b;
    const int sign = side == 0 ? 1 : -1;  // piece codes of side are sign * PAWN and so on

    // One entry: false while the generation goes on.
    auto add = [&](int from, int to, int target, int moved, int captured, int placed) {
        if (list.count >= MAX_MOVES) return false;
        list.moves[list.count++] =
            Move{from, to, std::int8_t(target), std::int8_t(moved), std::int8_t(captured),
                 std::int8_t(placed)};
        return visit();
    };
    // Every target of one piece, in rising order of the target square.
    auto add_targets = [&](int from, int moved, Bitboard targets) {
        for (; targets != 0; targets &= targets - 1) {
            int to = lowest_square(targets);
            if (add(from, to, to, moved, board.currBoard[to], moved)) return true;
        }
        return false;
    };

    // Pawns one at a time. A pawn whose moves reach the last rank lists each target four
    // times, the target moved on by (promoted piece - PAWN) ranks naming the promotion.
    const Bitboard lastRank = side == 0 ? rank8Mask : rank1Mask;
    const int promotionStep = side == 0 ? 8 : -8;
    const int pawn = sign * PAWN;
    for (Bitboard pieces = *piece_board(pawn); pieces != 0; pieces &= pieces - 1) {
        int from = lowest_square(pieces);
        Bitboard one = Bitboard(1) << from;
        Bitboard targets = (side == 0 ? white_pawn_moves(one) : black_pawn_moves(one)) & ~own;
        if ((targets & lastRank) == 0) {
            if (add_targets(from, pawn, targets)) return true;
            continue;
        }
        for (; targets != 0; targets &= targets - 1) {
            int to = lowest_square(targets);
            int captured = board.currBoard[to];
            for (int promoted = ROOK; promoted <= QUEEN; promoted++)
                if (add(from, to + (promoted - PAWN) * promotionStep, to, pawn, captured,
                        sign * promoted))
                    return true;
        }
    }
    const Bitboard occupied = board.occupied;
    for (int piece = ROOK; piece <= KING; piece++) {
        for (Bitboard pieces = *piece_board(sign * piece); pieces != 0; pieces &= pieces - 1) {
            int from = lowest_square(pieces);
            Bitboard targets;
            if (piece == ROOK) targets = rook_attacks_from(from, occupied);
            else if (piece == KNIGHT) targets = knightTable[from];
            else if (piece == BISHOP) targets = bishop_attacks_from(from, occupied);
            else if (piece == QUEEN)
                targets = rook_attacks_from(from, occupied) | bishop_attacks_from(from, occupied);
            else targets = kingTable[from];
            if (add_targets(from, sign * piece, targets & ~own)) return true;
        }
    }

    // Castling last: a "both" code lists long castling, then short. A castling entry has no
    // target square (-1) and no piece codes.
    auto add_castling = [&](int code) {
        if (code == WHITE_BOTH_CASTLES || code == BLACK_BOTH_CASTLES) {
            bool white = code == WHITE_BOTH_CASTLES;
            if (add(CASTLING, white ? WHITE_LONG_CASTLE : BLACK_LONG_CASTLE, -1, 0, 0, 0))
                return true;
            return add(CASTLING, white ? WHITE_SHORT_CASTLE : BLACK_SHORT_CASTLE, -1, 0, 0, 0);
        }
        return add(CASTLING, code, -1, 0, 0, 0);
    };
    int code = castle_rights(side);
    if (code == 0) return false;
    Bitboard attacked = attacked_squares(side);
    Bitboard longSafe = side == 0 ? wLongSafe : bLongSafe;
    Bitboard shortSafe = side == 0 ? wShortSafe : bShortSafe;
    Bitboard bothSafe = side == 0 ? wBothSafe : bBothSafe;
    int longCode = side == 0 ? WHITE_LONG_CASTLE : BLACK_LONG_CASTLE;
    int shortCode = side == 0 ? WHITE_SHORT_CASTLE : BLACK_SHORT_CASTLE;
    if (code == longCode) {
        if ((attacked & longSafe) == 0) return add_castling(code);
    } else if (code == shortCode) {
        if ((attacked & shortSafe) == 0) return add_castling(code);
    } else {
        if ((attacked & bothSafe) == 0) return add_castling(code);
        if ((attacked & longSafe) == 0) return add_castling(longCode);
        if ((attacked & shortSafe) == 0) return add_castling(shortCode);
    }
    return false;
}
