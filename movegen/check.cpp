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
// While the opponent's list stays within the buffer (moves_always_fit), the list is complete
// and the capture test can be asked of the attack sets directly.
int in_check(int side) {
    int attackers = 1 - side == 0 ? 0 : 1;
    const Board& b = board;
    if (moves_always_fit(attackers))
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
