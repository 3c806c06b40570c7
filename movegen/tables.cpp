// movegen/tables.cpp: builds the masks and the king's and knight's step tables, and has the
// magic attack tables built.
#include "movegen/tables.h"

#include "board/position.h"
#include "movegen/magic.h"

Bitboard rank8Mask, rank1Mask, rank4Mask, rank5Mask, notAFile, notHFile;
Bitboard kingTable[64];
Bitboard knightTable[64];
Bitboard wShortEmpty, wLongEmpty, bShortEmpty, bLongEmpty;
Bitboard wShortSafe, wLongSafe, wBothSafe, bShortSafe, bLongSafe, bBothSafe;

// A picture is eight rows of eight characters, rank 8 first, each row from a to h;
// 'x' marks a square of the mask.
static Bitboard picture(const char* rows) {
    int cells[64];
    // Cells run in reading order, so rows[0] is a8, square 63 in the numbering of tables.h. The
    // adjacent literals join into one string that must hold 64 characters: a short row would shift
    // every square after it.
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
    // The picture marks the a-file; the complement keeps the other seven, columns x = 0 to 6.
    notAFile = ~picture("x......." "x......." "x......." "x......."
                        "x......." "x......." "x......." "x.......");
    notHFile = ~picture(".......x" ".......x" ".......x" ".......x"
                        ".......x" ".......x" ".......x" ".......x");
    init_king_table();
    init_knight_table();
    init_castle_masks();
    init_magics();
}

// A shift by a negative count is undefined in C++, so the sign picks the direction. Bits pushed
// past either end drop out, which is why the step tables test columns but not ranks.
static Bitboard step(Bitboard b, int shift) { return shift > 0 ? b << shift : b >> -shift; }

void init_king_table() {
    for (int s = 0; s < 64; s++) {
        Bitboard b = singleBit[s];
        int x = s % 8;
        Bitboard t = step(b, 8) | step(b, -8);
        // Column 7 is the a-file, where a step to x + 1 would wrap onto the h-file. From square 0
        // only +8, +1 and +9 survive, giving 8, 1 and 9; without the x != 0 test, +7 would add
        // square 7, the far end of the same rank.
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
        // These jumps cross two columns, so two files are barred at each edge: from square 1, +6
        // would land on 7, still on the same rank.
        if (x < 6) t |= step(b, 10) | step(b, -6);
        if (x > 1) t |= step(b, 6) | step(b, -10);
        knightTable[s] = t;
    }
}

void init_castle_masks() {
    // Only the squares between king and rook count, here f1 and g1, since the two castling pieces
    // stand on their own squares.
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
    // The union of bLongSafe and bShortSafe, which share e8, so a change to either must be
    // repeated here.
    bBothSafe = picture(".xxxxxx." "........" "........" "........"
                        "........" "........" "........" "........");
    bLongSafe = picture(".xxxx..." "........" "........" "........"
                        "........" "........" "........" "........");
    bShortSafe = picture("....xxx." "........" "........" "........"
                         "........" "........" "........" "........");
}
