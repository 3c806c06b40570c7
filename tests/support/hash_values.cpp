// tests/support/hash_values.cpp: the hash values for the tests, from the engine's own parts.
#include "tests/support/hash_values.h"

#include <cstdlib>

#include "board/hashing.h"
#include "board/make_move.h"

// A slot number is the index sum itself: its keys are INDEX_KEY_BITS wide.
int hash_index() { return int(index_sum()); }

void current_hashes(int& index, std::uint64_t& key) {
    const PlacementHashes now = current_placement_hashes();
    index = int(now.indexSum);
    key = now.key;
}

int history_count_after(int side, int from, int to) {
    if (!can_look_ahead(from, to)) std::abort();  // a castling or an empty square: nothing to look at
    return history_count_after(current_placement_hashes(), side, look_ahead(from, to));
}
