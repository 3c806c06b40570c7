// tests/support/hash_values.h: the hash values and look-ups of the current position computed
// the plain way, for the tests of the values make_move keeps and of what the search reads
// from them. The engine itself reads none of these.
#pragma once
#include <cstdint>

// The transposition slot of the current placement under the default table (the index sum
// read afresh from the board).
int hash_index();
// The slot and the key as make_move keeps them (current_placement_hashes, board/make_move.h).
void current_hashes(int& index, std::uint64_t& key);
// history_count_after for the move (from, to) of the current position, read off the board.
int history_count_after(int side, int from, int to);
