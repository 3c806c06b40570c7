// board/chess_position.cpp: the record by the rules of chess, its keys and castling set-up.
#include "board/chess_position.h"

#include <cstring>

// splitmix64: a fixed stream of well-mixed 64-bit numbers for the keys.
static constexpr std::uint64_t next_key(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

static constexpr ChessKeys draw_keys() {
    ChessKeys keys{};
    std::uint64_t state = 0x5A454D5552ull;  // any fixed seed
    for (int row = 0; row < CODE_ROWS; row++)
        for (int s = 0; s < 64; s++) keys.piece[row][s] = row == code_row(EMPTY) ? 0 : next_key(state);
    keys.blackToMove = next_key(state);
    // A set of rights is the exclusive or of its single rights, so that taking one away is
    // one exclusive or whatever the others are.
    std::uint64_t single[4] = {next_key(state), next_key(state), next_key(state), next_key(state)};
    for (int rights = 0; rights < 16; rights++)
        for (int i = 0; i < 4; i++)
            if (rights & (1 << i)) keys.castling[rights] ^= single[i];
    for (int f = 0; f < 8; f++) keys.epFile[f] = next_key(state);
    return keys;
}

const ChessKeys chessKeys = draw_keys();

void clear_chess_position(ChessPosition& p) {
    std::memset(&p, 0, sizeof p);
    p.epSquare = NO_SQUARE;
    p.moveNumber = 1;
    for (int s = 0; s < 64; s++) p.keptRights[s] = ALL_CASTLING;
}

void put_piece(ChessPosition& p, int code, int square) {
    Bitboard bit = Bitboard(1) << square;
    int colour = colour_of(code);
    p.pieces[colour][kind_of(code)] |= bit;
    p.colour[colour] |= bit;
    p.occupied |= bit;
    p.cell[square] = std::int8_t(code);
    p.key ^= chessKeys.piece[code_row(code)][square];
}

void remove_piece(ChessPosition& p, int square) {
    int code = p.cell[square];
    Bitboard bit = Bitboard(1) << square;
    int colour = colour_of(code);
    p.pieces[colour][kind_of(code)] &= ~bit;
    p.colour[colour] &= ~bit;
    p.occupied &= ~bit;
    p.cell[square] = EMPTY;
    p.key ^= chessKeys.piece[code_row(code)][square];
}

// The squares from a to b on one rank, both included.
static Bitboard rank_span(int a, int b) {
    Bitboard span = 0;
    int low = a < b ? a : b, high = a < b ? b : a;
    for (int s = low; s <= high; s++) span |= Bitboard(1) << s;
    return span;
}

void add_castling_right(ChessPosition& p, int right, int rookSquare) {
    int index = __builtin_ctz(unsigned(right));
    int colour = index / 2;
    bool isShort = index % 2 == 0;
    int king = king_square(p, colour);
    int base = colour == 0 ? 0 : 56;
    int kingTo = base + (isShort ? 1 : 5);  // g1 or c1
    int rookTo = base + (isShort ? 2 : 4);  // f1 or d1
    Bitboard pieces = (Bitboard(1) << king) | (Bitboard(1) << rookSquare);
    p.castlingRook[index] = rookSquare;
    p.castlingEmpty[index] = (rank_span(king, kingTo) | rank_span(rookSquare, rookTo)) & ~pieces;
    p.castlingSafe[index] = rank_span(king, kingTo);
    p.keptRights[king] &= std::uint8_t(~(colour == 0 ? WHITE_SHORT | WHITE_LONG : BLACK_SHORT | BLACK_LONG));
    p.keptRights[rookSquare] &= std::uint8_t(~right);
    p.key ^= chessKeys.castling[p.castling];
    p.castling |= right;
    p.key ^= chessKeys.castling[p.castling];
}

std::uint64_t chess_key_afresh(const ChessPosition& p) {
    std::uint64_t key = 0;
    for (int s = 0; s < 64; s++) key ^= chessKeys.piece[code_row(p.cell[s])][s];
    if (p.side == 1) key ^= chessKeys.blackToMove;
    key ^= chessKeys.castling[p.castling];
    if (p.epSquare != NO_SQUARE) key ^= chessKeys.epFile[file_of(p.epSquare)];
    return key;
}
