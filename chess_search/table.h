// chess_search/table.h: the transposition table of the UCI mode's search: for a position's
// key, the best move found there, the score with its bound and the depth it was searched to.
// Buckets of four entries, one cache line each; a new entry replaces the one of its own key,
// else the shallowest or one left from an earlier search. Mate scores are stored as distances
// from the node, not from the root. The table is a record its owner keeps (the UCI front end
// has one; searches on several threads would share it).
#pragma once
#include <cstddef>
#include <cstdint>

#include "board/chess_position.h"

constexpr int BOUND_NONE = 0, BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_EXACT = 3;

struct TableEntry {
    std::uint32_t check;  // the key's top half
    ChessMove move;
    std::int16_t depth;
    std::int32_t score;
    std::uint8_t bound;
    std::uint8_t age;
    std::uint16_t unused;
};

struct TableBucket {
    TableEntry entries[4];
};

struct ChessTable {
    TableBucket* buckets;
    std::size_t count;  // buckets
    std::uint8_t age;   // of the current search
};

// Sizes the table to megabytes MiB (at least one bucket), emptied; false when that much
// memory cannot be had, the table then being as it was.
bool resize_table(ChessTable& t, int megabytes);
void clear_table(ChessTable& t);
void free_table(ChessTable& t);

// The entry of key, or nullptr.
const TableEntry* probe_table(const ChessTable& t, std::uint64_t key);
void store_table(ChessTable& t, std::uint64_t key, ChessMove move, int depth, int score, int bound);

// Per mille of the first thousand entries (250 buckets) that this search wrote.
int table_fill(const ChessTable& t);
