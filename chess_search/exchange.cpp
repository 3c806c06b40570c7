// chess_search/exchange.cpp: the swap list of the captures on one square.
#include "chess_search/exchange.h"

#include "movegen/chess_moves.h"

static const int VALUE[KING + 1] = {0, 1, 5, 3, 3, 9, 100};  // by kind: pawn, rook, knight, ...

// Every piece of either colour that attacks square s through occupied.
static Bitboard all_attackers(const ChessPosition& p, int s, Bitboard occupied) {
    return (attackers_of(p, s, 0, occupied) | attackers_of(p, s, 1, occupied)) & occupied;
}

// The least valuable piece of colour among attackers: its square, and its kind in *kind.
static int least_valuable(const ChessPosition& p, Bitboard attackers, int colour, int* kind) {
    static const int order[6] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING};
    for (int k : order) {
        Bitboard b = attackers & p.pieces[colour][k];
        if (b) {
            *kind = k;
            return first_square(b);
        }
    }
    return -1;
}

bool exchange_holds(const ChessPosition& p, ChessMove m, int threshold) {
    if (move_kind(m) == MOVE_CASTLING) return threshold <= 0;
    int from = move_from(m), to = move_to(m);
    Bitboard occupied = p.occupied ^ (Bitboard(1) << from);
    int gain[40];
    gain[0] = VALUE[kind_of(p.cell[to])];
    if (move_kind(m) == MOVE_EN_PASSANT) {
        gain[0] = VALUE[PAWN];
        occupied ^= Bitboard(1) << (to + (p.side == 0 ? -8 : 8));
    }
    int onSquare = kind_of(p.cell[from]);  // what the next capture takes
    if (is_promotion(m)) {
        gain[0] += VALUE[move_kind(m)] - VALUE[PAWN];
        onSquare = move_kind(m);
    }
    int colour = 1 - p.side;
    int depth = 0;
    for (;;) {
        Bitboard attackers = all_attackers(p, to, occupied);
        int kind;
        int square = least_valuable(p, attackers, colour, &kind);
        if (square < 0 || depth == 39) break;
        depth++;
        gain[depth] = VALUE[onSquare] - gain[depth - 1];
        // A king may take only when nothing of the other side can take back.
        if (kind == KING && least_valuable(p, attackers ^ (Bitboard(1) << square), 1 - colour, &kind) >= 0) {
            depth--;
            break;
        }
        onSquare = kind;
        occupied ^= Bitboard(1) << square;
        colour ^= 1;
    }
    // Back from the last capture: each side takes only when that beats stopping.
    for (; depth > 0; depth--) {
        int goOn = gain[depth], stop = -gain[depth - 1];
        gain[depth - 1] = -(goOn > stop ? goOn : stop);
    }
    return gain[0] >= threshold;
}
