// tests/support/snapshot.cpp: taking and comparing snapshots of the engine's state.
#include "tests/support/snapshot.h"

#include <cstring>

#include "board/history.h"
#include "board/make_move.h"
#include "frontend/face.h"
#include "tests/support/board_setup.h"

// Copies the engine's global state by value, so a test can take one snapshot, run code that should
// restore everything, and take another to compare. The comparison names each part that changed,
// and an empty string means nothing did.
Snapshot Snapshot::take() {
    Snapshot s;
    s.pos = board;
    const int f[12] = {wQRookSq, wKRookSq, wQRookMoves, wKRookMoves, wKingMoves,
                       bQRookSq, bKRookSq, bQRookMoves, bKRookMoves, bKingMoves,
                       wKingMovesSaved, bKingMovesSaved};
    std::memcpy(s.fields, f, sizeof f);
    s.top = undoTop;
    s.ply = gamePly;
    // undoTop is itself a valid index, hence the + 1: at undoTop 0 one record is still copied.
    s.stack.assign(undoStack, undoStack + undoTop + 1);
    s.history = 1469598103934665603ull;
    // Each step depends on the digest so far, so the same entries in other slots also change it.
    for (const HistoryEntry& e : positionHistory)
        for (std::uint64_t v : {std::uint64_t(e.home), e.key, std::uint64_t(e.count)})
            s.history = (s.history ^ v) * 1099511628211ull;
    return s;
}

std::string Snapshot::diff(const Snapshot& o, bool skipSaved) const {
    std::string out;
    if (std::memcmp(&pos, &o.pos, sizeof pos) != 0) out += "board differs (" + placement_of_board() + "); ";
    static const char* names[12] = {"wQRookSq", "wKRookSq", "wQRookMoves", "wKRookMoves",
                                    "wKingMoves", "bQRookSq", "bKRookSq", "bQRookMoves",
                                    "bKRookMoves", "bKingMoves", "wKingMovesSaved",
                                    "bKingMovesSaved"};
    // The two saved king counts come last, so stopping at 10 skips exactly them.
    for (int i = 0; i < (skipSaved ? 10 : 12); i++)
        if (fields[i] != o.fields[i])
            out += std::string(names[i]) + " " + std::to_string(o.fields[i]) + " -> " +
                   std::to_string(fields[i]) + "; ";
    if (top != o.top) out += "undoTop; ";
    if (ply != o.ply) out += "gamePly; ";
    // Stacks of unequal length are already reported through undoTop; memcmp needs equal sizes.
    if (!stack.empty() && stack.size() == o.stack.size() &&
        std::memcmp(stack.data(), o.stack.data(), stack.size() * sizeof(UndoRecord)) != 0)
        out += "stack records below the top; ";
    if (history != o.history) out += "history; ";
    return out;
}
