// movegen/tables.cpp: builds the masks, the step tables and the occupancy-indexed sliding
// tables. In every sliding entry each direction stops at (and includes) the first blocker.
#include "movegen/tables.h"

#include "board/position.h"
#include "movegen/magic.h"

Bitboard rank8Mask, rank1Mask, rank4Mask, rank5Mask, notAFile, notHFile;
Bitboard kingTable[64];
Bitboard knightTable[64];
Bitboard rankAttacks[64][256];
Bitboard fileAttacks[64][256];
Bitboard a8h1Attacks[64][256];
Bitboard a1h8Attacks[64][256];
Bitboard wShortEmpty, wLongEmpty, bShortEmpty, bLongEmpty;
Bitboard wShortSafe, wLongSafe, wBothSafe, bShortSafe, bLongSafe, bBothSafe;

// A picture is eight rows of eight characters, rank 8 first, each row from a to h;
// 'x' marks a square of the mask.
static Bitboard picture(const char* rows) {
    int cells[64];
    for (int i = 0; i < 64; i++) cells[i] = rows[i] == 'x' ? 1 : 0;
    return build_mask(cells);
}

void init_tables() {
    set_initial_position();
    rank8Mask = picture("xxxxxxxx" "........" "........" "........"
                        "........" "........" "........" "........");
    rank1Mask = picture("........" "........" "........" "........"
                        "........" "........" "........" "xxxxxxxx");
    rank4Mask = picture("........" "........" "........" "........"
                        "xxxxxxxx" "........" "........" "........");
    rank5Mask = picture("........" "........" "........" "xxxxxxxx"
                        "........" "........" "........" "........");
    notAFile = ~picture("x......." "x......." "x......." "x......."
                        "x......." "x......." "x......." "x.......");
    notHFile = ~picture(".......x" ".......x" ".......x" ".......x"
                        ".......x" ".......x" ".......x" ".......x");
    init_line_tables();
    init_bishop_map();
    init_king_table();
    init_knight_table();
    init_bit_scan();
    init_castle_masks();
    init_magics();
}

void init_line_tables() {
    for (int s = 0; s < 64; s++)
        for (int k = 0; k < 256; k++) rankAttacks[s][k] = fileAttacks[s][k] = 0;
    for (int s = 0; s < 64; s++) {
        int r = s / 8, x = s % 8;
        int t = (7 - x) * 8 + r;  // s reflected so that its rank becomes a file
        for (int k = 0; k < 256; k++) {
            for (int dir = 1; dir >= -1; dir -= 2) {
                for (int c = x + dir; c >= 0 && c <= 7; c += dir) {
                    rankAttacks[s][k] |= singleBit[r * 8 + c];
                    fileAttacks[t][k] |= singleBit[(7 - c) * 8 + r];
                    if (k & (1 << c)) break;
                }
            }
        }
    }
}

void init_bishop_map() {
    for (int s = 0; s < 64; s++)
        for (int k = 0; k < 256; k++) a8h1Attacks[s][k] = a1h8Attacks[s][k] = 0;
    for (int s = 0; s < 64; s++) {
        int r = s / 8, x = s % 8;

        // a8-h1 direction, listed from the lower end upward in steps of 9.
        int len = a8h1Len[s];
        int lower = x < r ? (r - x) * 8 : x - r;
        int list[8];
        for (int e = 0; e < len; e++) list[e] = lower + 9 * e;
        int p = r < x ? r : x;
        for (int k = 0; k < (1 << len); k++) {
            for (int j = p + 1; j < len; j++) {
                a8h1Attacks[s][k] |= singleBit[list[j]];
                if (k & (1 << j)) break;
            }
            for (int j = p - 1; j >= 0; j--) {
                a8h1Attacks[s][k] |= singleBit[list[j]];
                if (k & (1 << j)) break;
            }
        }

        // a1-h8 direction, listed from the upper end downward in steps of 7.
        len = a1h8Len[s];
        int upperCol = r + x > 7 ? r + x - 7 : 0;
        int upper = r + x > 7 ? 56 + upperCol : (r + x) * 8;
        for (int e = 0; e < len; e++) list[e] = upper - 7 * e;
        p = x - upperCol;
        for (int k = 0; k < (1 << len); k++) {
            for (int j = p + 1; j < len; j++) {
                a1h8Attacks[s][k] |= singleBit[list[j]];
                if (k & (1 << (len - 1 - j))) break;
            }
            for (int j = p - 1; j >= 0; j--) {
                a1h8Attacks[s][k] |= singleBit[list[j]];
                if (k & (1 << (len - 1 - j))) break;
            }
        }
    }
}

static Bitboard step(Bitboard b, int shift) { return shift > 0 ? b << shift : b >> -shift; }

void init_king_table() {
    for (int s = 0; s < 64; s++) {
        Bitboard b = singleBit[s];
        int x = s % 8;
        Bitboard t = step(b, 8) | step(b, -8);
        if (x != 7) t |= step(b, 1) | step(b, 9) | step(b, -7);
        if (x != 0) t |= step(b, -1) | step(b, 7) | step(b, -9);
        kingTable[s] = t;
    }
}

void init_knight_table() {
    for (int s = 0; s < 64; s++) {
        Bitboard b = singleBit[s];
        int x = s % 8;
        Bitboard t = 0;
        if (x != 7) t |= step(b, 17) | step(b, -15);
        if (x != 0) t |= step(b, 15) | step(b, -17);
        if (x < 6) t |= step(b, 10) | step(b, -6);
        if (x > 1) t |= step(b, 6) | step(b, -10);
        knightTable[s] = t;
    }
}

void init_castle_masks() {
    wShortEmpty = picture("........" "........" "........" "........"
                          "........" "........" "........" ".....xx.");
    wLongEmpty = picture("........" "........" "........" "........"
                         "........" "........" "........" ".xxx....");
    bShortEmpty = picture(".....xx." "........" "........" "........"
                          "........" "........" "........" "........");
    bLongEmpty = picture(".xxx...." "........" "........" "........"
                         "........" "........" "........" "........");
    wBothSafe = picture("........" "........" "........" "........"
                        "........" "........" "........" ".xxxxxx.");
    wLongSafe = picture("........" "........" "........" "........"
                        "........" "........" "........" ".xxxx...");
    wShortSafe = picture("........" "........" "........" "........"
                         "........" "........" "........" "....xxx.");
    bBothSafe = picture(".xxxxxx." "........" "........" "........"
                        "........" "........" "........" "........");
    bLongSafe = picture(".xxxx..." "........" "........" "........"
                        "........" "........" "........" "........");
    bShortSafe = picture("....xxx." "........" "........" "........"
                         "........" "........" "........" "........");
    wQRookSq = 7;
    wKRookSq = 0;
    bQRookSq = 63;
    bKRookSq = 56;
    wQRookMoves = wKRookMoves = wKingMoves = 0;
    bQRookMoves = bKRookMoves = bKingMoves = 0;
}
