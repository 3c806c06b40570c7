// movegen/tables.h: attack and mask tables, built once at start-up by init_tables and
// read-only afterwards. Square s has rank r = s / 8 and column x = s % 8 (0 = h-file).
#pragma once
#include <array>

#include "board/bitboard.h"

extern Bitboard rank8Mask, rank1Mask, rank4Mask, rank5Mask, notAFile, notHFile;
extern Bitboard kingTable[64];
extern Bitboard knightTable[64];

// Indexed [square][occupancy pattern of the line through it].
extern Bitboard rankAttacks[64][256];
extern Bitboard fileAttacks[64][256];
extern Bitboard a8h1Attacks[64][256];
extern Bitboard a1h8Attacks[64][256];

extern Bitboard wShortEmpty, wLongEmpty, bShortEmpty, bLongEmpty;
extern Bitboard wShortSafe, wLongSafe, wBothSafe, bShortSafe, bLongSafe, bBothSafe;

// Per-square index tables that turn an occupied set into the patterns above.
namespace square_index {
constexpr int rank_of(int s) { return s / 8; }
constexpr int col_of(int s) { return s % 8; }
constexpr int min_of(int a, int b) { return a < b ? a : b; }
constexpr int abs_of(int a) { return a < 0 ? -a : a; }

constexpr int a8h1_len(int s) { return 8 - abs_of(col_of(s) - rank_of(s)); }
constexpr int a1h8_len(int s) {
    int t = rank_of(s) + col_of(s);
    return t <= 7 ? t + 1 : 15 - t;
}

// a8-h1 diagonals packed by their lower ends a1, b1, ..., h1, h2, ..., h8.
constexpr int a8h1_shift(int s) {
    int lower = s - 9 * min_of(rank_of(s), col_of(s));
    int order = lower < 8 ? 7 - lower : 7 + rank_of(lower);  // a1 = 0 ... h1 = 7 ... h8 = 14
    int shift = 0;
    for (int i = 0; i < order; i++) shift += i < 8 ? i + 1 : 15 - i;
    return shift;
}
// a1-h8 diagonals packed by their lower ends h1, g1, ..., a1, a2, ..., a8.
constexpr int a1h8_shift(int s) {
    int m = min_of(rank_of(s), 7 - col_of(s));
    int lower = s - 7 * m;
    int order = lower < 8 ? lower : 7 + rank_of(lower);  // h1 = 0 ... a1 = 7 ... a8 = 14
    int shift = 0;
    for (int i = 0; i < order; i++) shift += i < 8 ? i + 1 : 15 - i;
    return shift;
}

template <int (*F)(int)>
constexpr std::array<int, 64> per_square() {
    std::array<int, 64> t{};
    for (int s = 0; s < 64; s++) t[s] = F(s);
    return t;
}
constexpr int rank_shift(int s) { return 8 * rank_of(s); }
constexpr int file_pos(int s) { return 8 * col_of(s) + (7 - rank_of(s)); }
constexpr int a8h1_pos(int s) { return a8h1_shift(s) + min_of(rank_of(s), col_of(s)); }
constexpr int a1h8_pos(int s) { return a1h8_shift(s) + min_of(rank_of(s), 7 - col_of(s)); }
}  // namespace square_index

constexpr std::array<int, 64> rankShift = square_index::per_square<square_index::rank_shift>();
constexpr std::array<int, 64> filePos = square_index::per_square<square_index::file_pos>();
constexpr std::array<int, 64> a8h1Len = square_index::per_square<square_index::a8h1_len>();
constexpr std::array<int, 64> a1h8Len = square_index::per_square<square_index::a1h8_len>();
constexpr std::array<int, 64> a8h1Pos = square_index::per_square<square_index::a8h1_pos>();
constexpr std::array<int, 64> a8h1Shift = square_index::per_square<square_index::a8h1_shift>();
constexpr std::array<int, 64> a1h8Pos = square_index::per_square<square_index::a1h8_pos>();
constexpr std::array<int, 64> a1h8Shift = square_index::per_square<square_index::a1h8_shift>();
constexpr int powersOfTwo[9] = {1, 2, 4, 8, 16, 32, 64, 128, 256};

// Puts the start position on the board, builds every table, writes the castling defaults.
void init_tables();
void init_line_tables();
void init_bishop_map();
void init_king_table();
void init_knight_table();
void init_castle_masks();
