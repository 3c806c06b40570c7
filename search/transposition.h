// search/transposition.h: best moves remembered by position, for move ordering only. An
// entry's depth and generation only decide whether a later result may replace it.
#pragma once
#include <cstdint>

struct TranspositionEntry {
    std::uint32_t keyLow;
    std::uint32_t keyHigh;
    std::int32_t depth;       // remaining nominal depth in tenths of a ply
    std::int32_t from;
    std::int32_t to;
    std::int32_t generation;
};

constexpr int TT_SIZE = 1 << 20;
constexpr int NO_HASH_MOVE = -968;  // a ttFrom that matches no move

extern TranspositionEntry transpositionTable[TT_SIZE];
extern int ttGeneration;

void tt_store(int index, int depth, std::uint64_t key, int from, int to);
// Starts loading the slot of index into the cache, for a probe or store soon after.
inline void tt_prefetch(int index) { __builtin_prefetch(&transpositionTable[index]); }
// Fills (from, to) with the stored move when the slot holds this key; else from = NO_HASH_MOVE.
void tt_probe(int index, std::uint64_t key, int& from, int& to);
