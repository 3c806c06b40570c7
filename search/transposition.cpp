// search/transposition.cpp: one slot per index, no buckets; a deeper result for the same
// position is never overwritten by a shallower one.
#include "search/transposition.h"

#include <cstring>

// Keeps one best move per slot and checks it against the full 64-bit key, because different
// positions can share an index. The mask set by tt_resize fixes how many slots are in use, and
// clearing follows it.
TranspositionEntry transpositionTable[TT_SIZE];
std::uint32_t ttExtraMask;

int tt_reachable() { return TT_REACHABLE << __builtin_popcount(ttExtraMask); }

void tt_clear() {
    std::memset(transpositionTable, 0, std::size_t(tt_reachable()) * sizeof transpositionTable[0]);
}

void tt_resize(int megabytes) {
    long long bytes = (long long)megabytes << 20;
    int extraBits = 0;
    // Doubles while the next size fits both the megabytes and the array. With 20-byte entries, 2
    // MB holds 65,536 slots but not 131,072, so extraBits ends at 1.
    while ((long long)(TT_REACHABLE << (extraBits + 1)) * (long long)sizeof(TranspositionEntry) <= bytes &&
           (TT_REACHABLE << (extraBits + 1)) <= TT_SIZE)
        extraBits++;
    // Must be set before tt_clear, which takes the size of its wipe from this mask.
    ttExtraMask = (1u << extraBits) - 1;
    tt_clear();
}

int tt_permille_full() {
    int used = 0;
    for (int i = 0; i < 1000; i++) {
        const TranspositionEntry& e = transpositionTable[i];
        if (e.keyLow != 0 || e.keyHigh != 0 || e.from != 0 || e.to != 0) used++;
    }
    return used;
}

static bool same_key(const TranspositionEntry& e, std::uint64_t key) {
    return e.keyLow == std::uint32_t(key) && e.keyHigh == std::uint32_t(key >> 32);
}

void tt_store(int index, int depth, std::uint64_t key, int from, int to) {
    TranspositionEntry& e = transpositionTable[index];
    // Equal depth replaces the entry, and another position's entry is replaced whatever its depth.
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
