// movegen/move_count.cpp: the count of legal moves that perft's last ply asks for, which
// makes only the king's moves, those of the pieces that shield it and the castlings.
#include "movegen/move_count.h"

#include "board/make_move.h"
#include "board/position.h"
#include "movegen/check.h"
#include "movegen/generator.h"
#include "movegen/magic.h"
#include "movegen/movelist.h"
#include "movegen/tables.h"

// The pieces of side that shield its king (on square king) from a slider of the opponent:
// each stands first on one of the king's rays with an opponent's slider of that ray's kind
// next behind it. Seen from such a slider, the shield is the first piece towards the king;
// its other rays run parallel to the king's and meet none of the king's first pieces.
static Bitboard king_shields(int king, int side) {
    const Board& b = board;
    Bitboard own = side == 0 ? b.w : b.b;
    Bitboard straight = side == 0 ? b.bR | b.bQ : b.wR | b.wQ;
    Bitboard diagonal = side == 0 ? b.bB | b.bQ : b.wB | b.wQ;
    Bitboard shields = 0;
    Bitboard first = rook_attacks_from(king, b.occupied) & own;
    for (Bitboard s = rook_attacks_from(king, b.occupied & ~first) & straight; s != 0; s &= s - 1)
        shields |= rook_attacks_from(lowest_square(s), b.occupied) & first;
    first = bishop_attacks_from(king, b.occupied) & own;
    for (Bitboard s = bishop_attacks_from(king, b.occupied & ~first) & diagonal; s != 0;
         s &= s - 1)
        shields |= bishop_attacks_from(lowest_square(s), b.occupied) & first;
    return shields;
}

// Counts the entries of list whose move leaves the king of side unattacked, making each.
static int count_by_making(int side, const MoveList& list) {
    int count = 0;
    for (int i = 0; i < list.count; i++) {
        const Move& m = list.moves[i];
        if (do_move(m.from, m.to) == REFUSED_MOVE) continue;
        if (in_check(side) == 0) count++;
        undo_move();
    }
    return count;
}

// When the king of side is its only one and not attacked, and the attack test is the one on
// the attack sets, a move of another piece that shields nothing cannot leave the king
// attacked: the square it leaves opens no ray to the king, the square it lands on only closes
// one, and what it captures attacks no more. Such pieces' moves are counted from their target
// sets; the king's and the shields' moves, and the castlings, are made and tested (the four
// promotions on one square stand or fall together, so one of them is tried). A list that
// would not hold every entry is counted as listed, its first MAX_MOVES entries.
int legal_move_count(int side) {
    Bitboard kings = side == 0 ? board.wK : board.bK;
    MoveList list;
    if (!moves_always_fit(1 - side) || count_bits(kings) != 1 || in_check(side)) {
        list_moves(side, list);
        return count_by_making(side, list);
    }
    const int sign = side == 0 ? 1 : -1;
    const Bitboard lastRank = side == 0 ? rank8Mask : rank1Mask;
    const Bitboard tested = kings | king_shields(first_square(kings), side);
    int entries = 0;  // every entry the list would have
    int count = 0;
    MoveList trials;  // one entry for each move (or set of four promotions) to make
    trials.count = 0;
    int weights[MAX_MOVES];  // the entries each trial stands for
    for (int kind = PAWN; kind <= KING; kind++) {
        for (Bitboard pieces = *piece_board(sign * kind); pieces != 0; pieces &= pieces - 1) {
            int from = first_square(pieces);
            Bitboard targets = piece_targets(side, kind, from);
            int weight = kind == PAWN && (targets & lastRank) != 0 ? 4 : 1;
            int n = count_bits(targets) * weight;
            entries += n;
            if (entries > MAX_MOVES) {
                list_moves(side, list);
                return count_by_making(side, list);
            }
            if ((tested & singleBit[from]) == 0) {
                count += n;
                continue;
            }
            // A promotion is tried as the rook's.
            int offset = weight == 4 ? (side == 0 ? 8 : -8) : 0;
            for (; targets != 0; targets &= targets - 1) {
                weights[trials.count] = weight;
                trials.moves[trials.count++] = Move{from, first_square(targets) + offset, 0, 0, 0, 0};
            }
        }
    }
    int castlingsFrom = trials.count;
    append_open_castlings(side, trials);
    entries += trials.count - castlingsFrom;
    if (entries > MAX_MOVES) {
        list_moves(side, list);
        return count_by_making(side, list);
    }
    for (int i = 0; i < trials.count; i++) {
        const Move& m = trials.moves[i];
        do_move(m.from, m.to);
        if (in_check(side) == 0) count += i < castlingsFrom ? weights[i] : 1;
        undo_move();
    }
    return count;
}
