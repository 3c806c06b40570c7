// chess_search/table.cpp: the buckets and their replacement.
#include "chess_search/table.h"

#include <cstdlib>
#include <cstring>

bool resize_table(ChessTable& t, int megabytes) {
    std::size_t count = std::size_t(megabytes) * 1024 * 1024 / sizeof(TableBucket);
    if (count == 0) count = 1;
    void* memory = std::calloc(count, sizeof(TableBucket));
    if (memory == nullptr) return false;
    std::free(t.buckets);
    t.buckets = static_cast<TableBucket*>(memory);
    t.count = count;
    t.age = 0;
    return true;
}

void clear_table(ChessTable& t) {
    if (t.buckets) std::memset(t.buckets, 0, t.count * sizeof(TableBucket));
    t.age = 0;
}

void free_table(ChessTable& t) {
    std::free(t.buckets);
    t.buckets = nullptr;
    t.count = 0;
}

// The bucket of key: the top of key times the count, so that every bucket is reached.
static TableBucket& bucket_of(const ChessTable& t, std::uint64_t key) {
    unsigned __int128 product = (unsigned __int128)(key & 0xFFFFFFFFull) * t.count;
    return t.buckets[std::size_t(product >> 32)];
}

const TableEntry* probe_table(const ChessTable& t, std::uint64_t key) {
    std::uint32_t check = std::uint32_t(key >> 32);
    const TableBucket& b = bucket_of(t, key);
    for (const TableEntry& e : b.entries)
        if (e.check == check && e.bound != BOUND_NONE) return &e;
    return nullptr;
}

void store_table(ChessTable& t, std::uint64_t key, ChessMove move, int depth, int score, int bound) {
    std::uint32_t check = std::uint32_t(key >> 32);
    TableBucket& b = bucket_of(t, key);
    TableEntry* slot = &b.entries[0];
    for (TableEntry& e : b.entries) {
        if (e.check == check || e.bound == BOUND_NONE) {
            slot = &e;
            break;
        }
        // Worth least: from an earlier search, then the shallowest.
        int value = e.depth - (e.age != t.age ? 256 : 0);
        int least = slot->depth - (slot->age != t.age ? 256 : 0);
        if (value < least) slot = &e;
    }
    // A shallower result of the same position keeps the deeper one's move if it has none.
    if (slot->check == check && move == NO_CHESS_MOVE) move = slot->move;
    if (slot->check == check && bound != BOUND_EXACT && depth < slot->depth - 2 && slot->age == t.age) return;
    *slot = TableEntry{check, move, std::int16_t(depth), score, std::uint8_t(bound), t.age, 0};
}

int table_fill(const ChessTable& t) {
    std::size_t buckets = t.count < 250 ? t.count : 250;
    int used = 0;
    for (std::size_t i = 0; i < buckets; i++)
        for (const TableEntry& e : t.buckets[i].entries) used += e.bound != BOUND_NONE && e.age == t.age;
    return buckets == 0 ? 0 : int(used * 1000 / (buckets * 4));
}
