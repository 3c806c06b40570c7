// movegen/generator.cpp: what the generator asks before it lists a castling: the rights
// the castling fields leave, and the squares the opponent attacks.
#include "movegen/generator.h"

#include "board/make_move.h"
#include "board/position.h"
#include "movegen/attacks.h"
#include "movegen/magic.h"
#include "movegen/tables.h"

// Castling is settled in two steps, joined by append_open_castlings: a nonzero code from
// castle_rights comes first, then the set from attacked_squares is tested against the safe masks.
// Both functions read the shared position and change nothing. The rights look at the side's own
// pieces alone, so an enemy piece between king and rook does not lower them.
int castle_rights(int side) {
    if (side == 0) {
        if (wKingMoves != 0) return 0;
        int code = 0;
        if (wQRookMoves == 0 && wQRookSq == 7 && (board.w & wLongEmpty) == 0)
            code = WHITE_LONG_CASTLE;
        if (wKRookMoves != 0 || wKRookSq != 0 || (board.w & wShortEmpty) != 0) return code;
        // The short side is open here, so code 0 gives short alone and the long code gives both.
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
    // The opponent's own squares are added because an undefended piece is in no attack set, yet
    // must still block a castling whose safe mask covers it.
    return acc | (white ? b.b : b.w);
}
