// search/transposition.h: best moves remembered by position, for move ordering only. An
// entry's depth only decides whether a later result for the same position may replace it.
#pragma once
#include <cstdint>

#include "board/hashing.h"

struct TranspositionEntry {
    std::uint32_t keyLow;
    std::uint32_t keyHigh;
    std::int32_t depth;       // remaining nominal depth in tenths of a ply
    std::int32_t from;
    std::int32_t to;
};

// The table has TT_SIZE slots, but a slot number is taken from an exclusive or of index keys
// INDEX_KEY_BITS wide (board/hashing), so by default it is below TT_REACHABLE: only the
// first 32,768 slots are probed or stored.
// A larger table (the UCI Hash option) takes further slot bits from the position key's top
// draw, bits 42 and up: ttExtraMask says how many, 0 by default.
constexpr int TT_SIZE = 1 << 21;
constexpr int TT_REACHABLE = 1 << INDEX_KEY_BITS;
// The megabytes of the whole table (40): tt_resize gives no more slots past them.
constexpr int TT_MEGABYTES = int((std::int64_t(TT_SIZE) * std::int64_t(sizeof(TranspositionEntry))) >> 20);
static_assert(TT_REACHABLE <= TT_SIZE, "every slot an index key can name must exist");
constexpr int TT_KEY_SLOT_SHIFT = 42;
extern std::uint32_t ttExtraMask;

// The slot of a position from its index sum and its key.
inline int tt_slot(std::uint32_t indexSum, std::uint64_t key) {
    return int(indexSum | ((std::uint32_t(key >> TT_KEY_SLOT_SHIFT) & ttExtraMask) << INDEX_KEY_BITS));
}
// Slots in use: TT_REACHABLE by default, a power of two up to TT_SIZE after tt_resize.
int tt_reachable();
// The most slots that fit in megabytes MB, a power of two from TT_REACHABLE (at 1 MB or
// less) to TT_SIZE (at TT_MEGABYTES or more); the table is emptied.
void tt_resize(int megabytes);
void tt_clear();
// Per mille of the slots in use that hold an entry, from the first thousand of them.
int tt_permille_full();
constexpr int NO_HASH_MOVE = -968;  // a ttFrom that matches no move

extern TranspositionEntry transpositionTable[TT_SIZE];

void tt_store(int index, int depth, std::uint64_t key, int from, int to);
// Starts loading the slot of index into the cache, for a probe or store soon after.
inline void tt_prefetch(int index) { __builtin_prefetch(&transpositionTable[index]); }
// Fills (from, to) with the stored move when the slot holds this key; else from = NO_HASH_MOVE.
void tt_probe(int index, std::uint64_t key, int& from, int& to);
