// board/history.h: how often each position stands on the current line (the game so far
// plus the search path), for repetition detection. Open addressing with linear probing.
// Home slots are 0..2086; the table is larger so that it stays less than half full even
// with the longest game the move stack allows.
#pragma once
#include <cstdint>

struct HistoryEntry {
    int home;            // home slot the position was stored under; HISTORY_EMPTY when free
    int count;           // occurrences on the current line
    std::uint64_t key;   // the position's hash_key
};

constexpr int HISTORY_HOMES = 2087;      // number of home slots, and the empty marker
constexpr int HISTORY_EMPTY = 2087;
constexpr int HISTORY_SLOTS = 32768;     // slots probed, wrapping to 0 after the last

extern HistoryEntry positionHistory[HISTORY_SLOTS];
// One bit per slot, set while the slot holds an entry: a few hundred bytes to look at where
// the entries themselves take tens of kilobytes.
extern std::uint64_t historySlotsTaken[HISTORY_SLOTS / 64];

void history_clear();
void history_add(int home, std::uint64_t key);
int history_count(int home, std::uint64_t key);
void history_remove(int home, std::uint64_t key);  // one not stored ends in board_fault
void history_delete(int slot);

// False when no position with this home slot stands in the history: a probe starts at the
// home slot, and every entry sits at its home or behind a run of taken slots that starts
// there. The repetition test looks here before it builds the full key.
inline bool history_may_hold(int home) {
    return (historySlotsTaken[home >> 6] >> (home & 63)) & 1;
}
