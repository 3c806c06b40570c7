// search/transposition.cpp: one slot per index, no buckets; a deeper result for the same
// position is never overwritten by a shallower one.
#include "search/transposition.h"

TranspositionEntry transpositionTable[TT_SIZE];
int ttGeneration;

static bool same_key(const TranspositionEntry& e, std::uint64_t key) {
    return e.keyLow == std::uint32_t(key) && e.keyHigh == std::uint32_t(key >> 32);
}

void tt_store(int index, int depth, std::uint64_t key, int from, int to) {
    TranspositionEntry& e = transpositionTable[index];
    // Generations are 0 or 1 (reset at every move choice), so this age test never holds.
    if (ttGeneration > e.generation + 1 && e.depth > 30 && e.depth > depth) return;
    if (same_key(e, key) && e.depth > depth) return;
    e = TranspositionEntry{std::uint32_t(key), std::uint32_t(key >> 32), depth, from, to,
                           ttGeneration};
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
