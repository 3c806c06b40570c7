// board/hashing.h: Zobrist keys of the piece placement, computed afresh from currBoard.
// Every square contributes, empty squares through row code_row(EMPTY).
#pragma once
#include <cstdint>

#include "board/position.h"
#include "board/random.h"

// Each index key is one draw of next_random, INDEX_KEY_BITS wide, so every exclusive or of
// them, and every slot number taken from one, stays below 1 << INDEX_KEY_BITS.
constexpr int INDEX_KEY_BITS = RANDOM_BITS;
extern std::uint32_t zobristIndexKeys[CODE_ROWS][64];  // one 15-bit draw each
extern std::uint64_t zobristKeys[CODE_ROWS][64];       // three 15-bit draws at bits 42, 21 and 0

void init_hash_keys();       // seeds the generator with 1, draws the keys, empties the history
std::uint64_t hash_key();    // 64-bit position key
// Home slot in the position history; side made the last move. make_move finds it from the
// sum it keeps; this afresh computation stays for the tests that check that sum.
int history_index(int side);

// The exclusive or of the placement's index keys, from which the history's home slot (above)
// and the transposition slot (search/transposition.h) are taken, so that one pass over the
// board can serve both.
std::uint32_t index_sum();
// The same placement reached by a white and by a black move gets different home slots:
// the two sums differ by at most 1023, less than the 2087 slots.
inline int history_index_of(std::uint32_t sum, int side) {
    if (side == 0) sum ^= 1023;
    return int(sum % 2087);
}
