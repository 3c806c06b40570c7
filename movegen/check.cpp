// movegen/check.cpp: a king is attacked when some move of the opponent captures it; a move is
// legal when the mover's king is not attacked after it.
#include "movegen/check.h"

#include <cstdlib>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/position.h"
#include "movegen/attacks.h"
#include "movegen/generator.h"
#include "movegen/magic.h"
#include "movegen/movelist.h"
#include "movegen/tables.h"

static bool captures_king(const Move& m) {
    int t = target_square(m.from, m.to);
    return t >= 0 && std::abs(board.currBoard[t]) == KING;
}

// The opponent's list can hold no more entries than this: 12 for a pawn (three targets,
// promoting four ways), 27 for a queen and so on, 8 for a king and two castlings. While it
// stays within the buffer, the list is complete and the capture test can be asked of the
// attack sets directly.
static int entry_bound(Bitboard pawns, Bitboard rooks, Bitboard knights, Bitboard bishops,
                       Bitboard queens, Bitboard kings) {
    return 12 * count_bits(pawns) + 14 * count_bits(rooks) + 8 * count_bits(knights) +
           13 * count_bits(bishops) + 27 * count_bits(queens) + 8 * count_bits(kings) + 2;
}

// True when a piece of white (attackers 0) or of black reaches a square of `kings`. A
// slider's ray reaches the king exactly when the king's ray of the same kind reaches the
// slider, and likewise for knight and king steps; pawns are asked forwards.
static bool kings_attacked(const Board& b, Bitboard kings, int attackers) {
    Bitboard pawnReach = attackers == 0 ? white_pawn_attacks(b.wP) : black_pawn_attacks(b.bP);
    if (pawnReach & kings) return true;
    Bitboard straight = attackers == 0 ? b.wR | b.wQ : b.bR | b.bQ;
    Bitboard diagonal = attackers == 0 ? b.wB | b.wQ : b.bB | b.bQ;
    Bitboard knights = attackers == 0 ? b.wN : b.bN;
    Bitboard king = attackers == 0 ? b.wK : b.bK;
    while (kings != 0) {
        int s = lowest_square(kings);
        if ((knightTable[s] & knights) || (kingTable[s] & king) ||
            (rook_attacks_from(s, b.occupied) & straight) ||
            (bishop_attacks_from(s, b.occupied) & diagonal))
            return true;
        kings &= kings - 1;
    }
    return false;
}

// The list of the opponent (white when 1 - side is 0, else black) can capture only the
// other colour's king, so that king alone is looked at.
int in_check(int side) {
    int attackers = 1 - side == 0 ? 0 : 1;
    const Board& b = board;
    int bound = attackers == 0 ? entry_bound(b.wP, b.wR, b.wN, b.wB, b.wQ, b.wK)
                               : entry_bound(b.bP, b.bR, b.bN, b.bB, b.bQ, b.bK);
    if (bound <= MAX_MOVES)
        return kings_attacked(b, attackers == 0 ? b.bK : b.wK, attackers) ? -1 : 0;
    // Enough pieces to overflow the buffer: the entries past it are never looked at.
    MoveList list;
    list_moves(1 - side, list);
    for (int i = 0; i < list.count; i++)
        if (captures_king(list.moves[i])) return -1;
    return 0;
}

int no_legal_moves(int side) {
    MoveList list;
    list_moves(side, list);
    for (int i = 0; i < list.count; i++) {
        const Move& m = list.moves[i];
        if (captures_king(m)) return 0;
        // A move the full undo stack refuses cannot be tried; without proof that it is
        // illegal the side is not called out of moves (and nothing may be unmade).
        if (!make_move(side, m.from, m.to)) return 0;
        int check = in_check(side);
        unmake_move(side);
        if (check == 0) return 0;
    }
    return -1;
}

// Any number of pieces is looked at here: the question is one of the rules, not of what the
// engine's list would show.
const char* read_fen(const char* text, FenPosition* out) {
    FenPosition position;
    if (const char* error = read_fen_fields(text, &position)) return error;
    Board placement = board_of_cells(position.cells);
    int waiting = 1 - position.side;
    if (kings_attacked(placement, waiting == 0 ? placement.wK : placement.bK, position.side))
        return "the side not to move is in check";
    *out = position;
    return nullptr;
}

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
    const Board& b = board;
    Bitboard kings = side == 0 ? b.wK : b.bK;
    int attackers = 1 - side;
    int bound = attackers == 0 ? entry_bound(b.wP, b.wR, b.wN, b.wB, b.wQ, b.wK)
                               : entry_bound(b.bP, b.bR, b.bN, b.bB, b.bQ, b.bK);
    MoveList list;
    if (bound > MAX_MOVES || count_bits(kings) != 1 || kings_attacked(b, kings, attackers)) {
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
