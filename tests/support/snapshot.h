// tests/support/snapshot.h: everything a make / unmake pair, or a predicate that tries
// moves, must leave as it found it: the board, the castling fields, the undo stack, gamePly
// and the position history.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/position.h"

struct Snapshot {
    Board pos;
    int fields[12];
    int top;   // undoTop
    int ply;   // gamePly
    std::vector<UndoRecord> stack;
    std::uint64_t history;  // digest of every slot

    static Snapshot take();
    // Differences from another snapshot, as text ("" when none); the saved king counts may
    // be skipped.
    std::string diff(const Snapshot& o, bool skipSaved = false) const;
};
