// movegen/generator.h: the move entries and the generator of pseudo-legal moves. A move that
// leaves the own king attacked is listed, capturing a king is an ordinary capture, castling
// alone is tested for safety, and en passant is never generated.
// Order: pawns, rooks, knights, bishops, queens, king (each by rising from-square, targets by
// rising square, promotions rook, knight, bishop, queen), then long castling before short.
// The generator appends the entries of one side to a list piece by piece, in that order: the
// whole lists (movegen/movelist.h) run it to the end, while the search examines each move as
// it comes and stops at a cutoff, so that the moves nobody looks at are never generated. Each entry also carries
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

// An entry as the board's look-ahead and make_move read a move: its squares and codes.
inline LookAhead look_ahead_of(const Move& m) {
    return LookAhead{m.from, m.to, m.target, m.moved, m.captured, m.placed};
}

constexpr int MAX_MOVES = 256;

struct MoveList {
    int count;
    Move moves[MAX_MOVES];
};

int castle_rights(int side);             // 0 or a castling code, the "both" codes included
Bitboard attacked_squares(int side);     // squares attacked or occupied by the opponent of side

// Where a generation stands: the kind of piece being listed and those of its pieces still to
// come. Castling comes after the king, and then nothing.
constexpr int CASTLING_STAGE = KING + 1;
constexpr int GENERATION_DONE = KING + 2;
struct GenerationCursor {
    int kind;         // PAWN .. KING, CASTLING_STAGE or GENERATION_DONE
    Bitboard pieces;  // pieces of side of this kind not yet listed
};

// An empty list, and a cursor before the first pawn of side.
inline GenerationCursor start_generation(int side, MoveList& list) {
    list.count = 0;
    return GenerationCursor{PAWN, *piece_board(side == 0 ? PAWN : -PAWN)};
}

// One entry at the end of the list, unless it is full.
inline void append_move(MoveList& list, int from, int to, int target, int moved, int captured,
                        int placed) {
    if (list.count >= MAX_MOVES) return;
    list.moves[list.count++] = Move{from, to, std::int8_t(target), std::int8_t(moved),
                                    std::int8_t(captured), std::int8_t(placed)};
}

// The castling entries of a castling code: a "both" code lists long castling, then short.
// A castling entry has no target square (-1) and no piece codes.
inline void append_castling(MoveList& list, int code) {
    if (code == WHITE_BOTH_CASTLES || code == BLACK_BOTH_CASTLES) {
        bool white = code == WHITE_BOTH_CASTLES;
        append_move(list, CASTLING, white ? WHITE_LONG_CASTLE : BLACK_LONG_CASTLE, -1, 0, 0, 0);
        append_move(list, CASTLING, white ? WHITE_SHORT_CASTLE : BLACK_SHORT_CASTLE, -1, 0, 0, 0);
        return;
    }
    append_move(list, CASTLING, code, -1, 0, 0, 0);
}

// The castlings of side that the opponent's attacks leave open.
inline void append_open_castlings(int side, MoveList& list) {
    int code = castle_rights(side);
    if (code == 0) return;
    Bitboard attacked = attacked_squares(side);
    Bitboard longSafe = side == 0 ? wLongSafe : bLongSafe;
    Bitboard shortSafe = side == 0 ? wShortSafe : bShortSafe;
    Bitboard bothSafe = side == 0 ? wBothSafe : bBothSafe;
    int longCode = side == 0 ? WHITE_LONG_CASTLE : BLACK_LONG_CASTLE;
    int shortCode = side == 0 ? WHITE_SHORT_CASTLE : BLACK_SHORT_CASTLE;
    if (code == longCode) {
        if ((attacked & longSafe) == 0) append_castling(list, code);
    } else if (code == shortCode) {
        if ((attacked & shortSafe) == 0) append_castling(list, code);
    } else if ((attacked & bothSafe) == 0) {
        append_castling(list, code);
    } else if ((attacked & longSafe) == 0) {
        append_castling(list, longCode);
    } else if ((attacked & shortSafe) == 0) {
        append_castling(list, shortCode);
    }
}

// The squares side's piece of this kind on from may move to, each promotion target once.
inline Bitboard piece_targets(int side, int kind, int from) {
    const Bitboard own = side == 0 ? board.w : board.b;
    switch (kind) {
    case PAWN: {
        Bitboard one = Bitboard(1) << from;
        return (side == 0 ? white_pawn_moves(one) : black_pawn_moves(one)) & ~own;
    }
    case ROOK: return rook_attacks_from(from, board.occupied) & ~own;
    case KNIGHT: return knightTable[from] & ~own;
    case BISHOP: return bishop_attacks_from(from, board.occupied) & ~own;
    case QUEEN:
        return (rook_attacks_from(from, board.occupied) | bishop_attacks_from(from, board.occupied)) &
               ~own;
    default: return kingTable[from] & ~own;
    }
}

// The next piece the cursor would list and its targets, taken off the cursor but not listed,
// for a caller that examines an ordinary piece's moves as it finds them; in the order
// generate_next lists them, a target's entry would be (from, to, to, moved, code on to,
// moved). False where generate_next must do the work: for the castlings (after the last
// king), and for a pawn that promotes, which stays on the cursor.
[[gnu::always_inline]] inline bool take_plain_piece(int side, GenerationCursor& cursor, int& from,
                                                    int& moved, Bitboard& targets) {
    while (cursor.pieces == 0) {
        if (cursor.kind >= KING) return false;
        cursor.kind++;
        cursor.pieces = *piece_board(side == 0 ? cursor.kind : -cursor.kind);
    }
    from = first_square(cursor.pieces);
    targets = piece_targets(side, cursor.kind, from);
    if (cursor.kind == PAWN && (targets & (side == 0 ? rank8Mask : rank1Mask)) != 0) return false;
    cursor.pieces &= cursor.pieces - 1;
    moved = side == 0 ? cursor.kind : -cursor.kind;
    return true;
}

// The most entries side's list can hold: 12 for a pawn (three targets, promoting four ways),
// 14 for a rook, 8 for a knight, 13 for a bishop, 27 for a queen, 8 for a king, and the two
// castlings.
inline int most_entries(int side) {
    const Board& b = board;
    const Bitboard pawns = side == 0 ? b.wP : b.bP, rooks = side == 0 ? b.wR : b.bR,
                   knights = side == 0 ? b.wN : b.bN, bishops = side == 0 ? b.wB : b.bB,
                   queens = side == 0 ? b.wQ : b.bQ, kings = side == 0 ? b.wK : b.bK;
    return 12 * count_bits(pawns) + 14 * count_bits(rooks) + 8 * count_bits(knights) +
           13 * count_bits(bishops) + 27 * count_bits(queens) + 8 * count_bits(kings) + 2;
}

// True when every move of side fits in one list. Only then does a caller that lists none of
// the moves it examines see the moves a list would hold, and only then is the list of the
// side that may capture a king complete, so that check can be asked of the attack sets
// (movegen/check).
inline bool moves_always_fit(int side) { return most_entries(side) <= MAX_MOVES; }

// True when side surely has two moves or more: its pawns' single steps and its knights'
// moves reach two squares or more between them. False says nothing.
inline bool surely_two_moves(int side) {
    const Bitboard empty = ~board.occupied;
    const Bitboard pawns = *piece_board(side == 0 ? PAWN : -PAWN);
    Bitboard reached = (side == 0 ? pawns << 8 : pawns >> 8) & empty;
    if (count_bits(reached) >= 2) return true;
    const Bitboard own = side == 0 ? board.w : board.b;
    for (Bitboard knights = *piece_board(side == 0 ? KNIGHT : -KNIGHT); knights != 0; knights &= knights - 1)
        reached |= knightTable[first_square(knights)] & ~own;
    return count_bits(reached) >= 2;
}

// Appends the entries of the next piece of side (possibly none), or at the end the
// castlings; false, with nothing appended, once everything is listed. Pawns come one at a
// time; a pawn whose moves reach the last rank lists each target four times, the target
// moved on by (promoted piece - PAWN) ranks naming the promotion.
// Written into each caller: it runs once per piece, and the call would cost a good part of
// a piece's work.
[[gnu::always_inline]] inline bool generate_next(int side, MoveList& list,
                                                 GenerationCursor& cursor) {
    const int sign = side == 0 ? 1 : -1;  // piece codes of side are sign * PAWN and so on
    while (cursor.pieces == 0) {
        if (cursor.kind >= CASTLING_STAGE) {
            if (cursor.kind == GENERATION_DONE) return false;
            cursor.kind = GENERATION_DONE;
            append_open_castlings(side, list);
            return true;
        }
        cursor.kind++;
        cursor.pieces = cursor.kind <= KING ? *piece_board(sign * cursor.kind) : 0;
    }
    const int from = first_square(cursor.pieces);
    cursor.pieces &= cursor.pieces - 1;
    const int moved = sign * cursor.kind;
    Bitboard targets = piece_targets(side, cursor.kind, from);
    if (cursor.kind == PAWN && (targets & (side == 0 ? rank8Mask : rank1Mask)) != 0) {
        const int promotionStep = side == 0 ? 8 : -8;
        for (; targets != 0; targets &= targets - 1) {
            int to = first_square(targets);
            int captured = board.currBoard[to];
            for (int promoted = ROOK; promoted <= QUEEN; promoted++)
                append_move(list, from, to + (promoted - PAWN) * promotionStep, to, moved, captured,
                            sign * promoted);
        }
        return true;
    }
    // Every target of the piece, in rising order of the target square; the test for a full
    // list is needed only where the targets might not fit.
    int count = list.count;
    if (count + count_bits(targets) <= MAX_MOVES) {
        for (; targets != 0; targets &= targets - 1) {
            int to = first_square(targets);
            list.moves[count++] = Move{from, to, std::int8_t(to), std::int8_t(moved),
                                       std::int8_t(board.currBoard[to]), std::int8_t(moved)};
        }
        list.count = count;
        return true;
    }
    for (; targets != 0; targets &= targets - 1) {
        int to = lowest_square(targets);
        append_move(list, from, to, to, moved, board.currBoard[to], moved);
    }
    return true;
}
