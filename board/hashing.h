// board/hashing.h: Zobrist keys of the piece placement, computed afresh from currBoard.
// Every square contributes, empty squares through row 6 (code 0).
#pragma once
#include <cstdint>

extern std::uint64_t zobristIndexKeys[13][64];  // one 15-bit draw each
extern std::uint64_t zobristKeys[13][64];       // three 15-bit draws at bits 42, 21 and 0

void init_hash_keys();       // seeds the generator with 1, draws the keys, empties the history
int hash_index();            // transposition-table slot (below 32768)
std::uint64_t hash_key();    // 64-bit position key
// Home slot in the position history; side made the last move. make_move finds it from the
// sum it keeps; this afresh computation stays for the tests that check that sum.
int history_index(int side);

// The exclusive or of the placement's index keys, from which the two slot numbers above are
// taken, so that one pass over the board can serve both.
std::uint64_t index_sum();
inline int hash_index_of(std::uint64_t sum) { return int(sum & 0xFFFFF); }
int history_index_of(std::uint64_t sum, int side);
