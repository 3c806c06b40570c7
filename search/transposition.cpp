// search/transposition.cpp: one slot per index, no buckets; a deeper result for the same
// position is never overwritten by a shallower one.
#include "search/transposition.h"

TranspositionEntry transpositionTable[TT_SIZE];

static bool same_key(const TranspositionEntry& e, std::uint64_t key) {
    return e.keyLow == std::uint32_t(key) && e.keyHigh == std::uint32_t(key >> 32);
}

void tt_store(int index, int depth, std::uint64_t key, int from, int to) {
    TranspositionEntry& e = transpositionTable[index];
    if (same_key(e, key) && e.depth > depth) return;
    e = TranspositionEntry{std::uint32_t(key), std::uint32_t(key >> 32), depth, from, to};
}

void tt_probe(int index, std::uint64_t key, int& from, int& to) {
    const TranspositionEntry& e = transpositionTable[index];
    if (same_key(e, key)) {
        from = e.from;
        to = e.to;
    } else {
        from = NO_HASH_MOVE;
        to = 0;
    }
}
