// board/history.cpp: the position history. Calls come strictly nested from make_move and
// unmake_move, so a removal always undoes the latest addition of the same position.
#include "board/history.h"

#include <cstdio>

#include "board/fault.h"

HistoryEntry positionHistory[HISTORY_SLOTS];
std::uint64_t historySlotsTaken[HISTORY_SLOTS / 64];

static void mark_taken(int slot) { historySlotsTaken[slot >> 6] |= std::uint64_t(1) << (slot & 63); }
static void mark_free(int slot) { historySlotsTaken[slot >> 6] &= ~(std::uint64_t(1) << (slot & 63)); }

static int next_slot(int i) { return i + 1 == HISTORY_SLOTS ? 0 : i + 1; }

// The slot the latest history_add used, or -1 once anything was removed since. Adding never
// moves an entry or fills a slot on the probe path to an existing one, so until a removal
// that slot is where a probe for the same position would stop: the search's repetition
// test right after make_move, and the removal when a leaf is taken back, go straight there.
static int lastAddedSlot = -1;

void history_clear() {
    for (auto& e : positionHistory) e = HistoryEntry{HISTORY_EMPTY, 0, 0};
    for (auto& bits : historySlotsTaken) bits = 0;
    lastAddedSlot = -1;
}

void history_add(int home, std::uint64_t key) {
    for (int i = home;; i = next_slot(i)) {
        HistoryEntry& e = positionHistory[i];
        if (e.home == home && e.key == key) {
            e.count++;
            lastAddedSlot = i;
            return;
        }
        if (e.home == HISTORY_EMPTY) {
            e = HistoryEntry{home, 1, key};
            mark_taken(i);
            lastAddedSlot = i;
            return;
        }
    }
}

int history_count(int home, std::uint64_t key) {
    if (lastAddedSlot >= 0) {
        const HistoryEntry& last = positionHistory[lastAddedSlot];
        if (last.home == home && last.key == key) return last.count;
    }
    for (int i = home;; i = next_slot(i)) {
        const HistoryEntry& e = positionHistory[i];
        if (e.home == home && e.key == key) return e.count;
        if (e.home == HISTORY_EMPTY) return 0;
    }
}

void history_remove(int home, std::uint64_t key) {
    int last = lastAddedSlot;
    lastAddedSlot = -1;
    if (last >= 0 && positionHistory[last].home == home && positionHistory[last].key == key) {
        if (--positionHistory[last].count == 0) history_delete(last);
        return;
    }
    for (int i = home;; i = next_slot(i)) {
        HistoryEntry& e = positionHistory[i];
        if (e.home == home && e.key == key) {
            if (--e.count == 0) history_delete(i);
            return;
        }
        if (e.home == HISTORY_EMPTY) {
            std::printf("Er I'm unvisiting somewhere I've never been I'm confused\n");
            board_fault();
        }
    }
}

// Empties slot i, pulling back entries that were pushed past it by collisions. Under the
// nesting rule the next slot is always free or holds an entry at home, so nothing moves.
void history_delete(int i) {
    lastAddedSlot = -1;
    for (;;) {
        int j = next_slot(i);
        const HistoryEntry& next = positionHistory[j];
        if (next.home == HISTORY_EMPTY || next.home == j) break;
        positionHistory[i] = next;
        i = j;
    }
    positionHistory[i].home = HISTORY_EMPTY;
    positionHistory[i].key = 0;
    mark_free(i);
}
