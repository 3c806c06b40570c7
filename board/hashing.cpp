// board/hashing.cpp: key tables and the three hash values of the current placement.
#include "board/hashing.h"

#include "board/history.h"
#include "board/position.h"
#include "board/random.h"

// Draws a fixed set of pseudo-random keys and combines them by exclusive or over all 64 squares
// into values that identify a placement. init_hash_keys must run before any sum is taken, and
// make_move updates the same sums square by square.
std::uint32_t zobristIndexKeys[CODE_ROWS][64];
std::uint64_t zobristKeys[CODE_ROWS][64];

void init_hash_keys() {
    seed_random(1);
    for (int sq = 0; sq < 64; sq++) {
        for (int row = 0; row < CODE_ROWS; row++) {
            zobristIndexKeys[row][sq] = std::uint32_t(next_random());
            // Separate statements fix the order of the draws, and so the keys.
            std::uint64_t r1 = std::uint64_t(next_random());
            std::uint64_t r2 = std::uint64_t(next_random());
            std::uint64_t r3 = std::uint64_t(next_random());
            zobristKeys[row][sq] = (((r1 << 21) ^ r2) << 21) ^ r3;
        }
    }
    // Entries stored under earlier keys could no longer be found.
    history_clear();
}

std::uint32_t index_sum() {
    std::uint32_t x = 0;
    for (int sq = 0; sq < 64; sq++) x ^= zobristIndexKeys[code_row(board.currBoard[sq])][sq];
    return x;
}

std::uint64_t hash_key() {
    std::uint64_t x = 0;
    for (int sq = 0; sq < 64; sq++) x ^= zobristKeys[code_row(board.currBoard[sq])][sq];
    return x;
}

int history_index(int side) { return history_index_of(index_sum(), side); }
