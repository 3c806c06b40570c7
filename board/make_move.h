// board/make_move.h: the only way the position changes.
// do_move / do_castle / undo_move change the board and the castling fields and keep the undo
// stack; make_move / unmake_move wrap them and also keep the position history and gamePly.
// Moves are (from, to) pairs: castling is from CASTLING with one of the four castling codes
// below as to; a promotion moves the target square by +8k (white) or -8k (black), k = 1
// rook, 2 knight, 3 bishop, 4 queen.
#pragma once
#include <cstdint>

#include "board/bitboard.h"
#include "board/position.h"

struct UndoRecord {
    Bitboard savedMoved;      // mover's bitboard before the move
    Bitboard savedCaptured;   // captured piece's bitboard before the move (didCapture)
    Bitboard savedPromoted;   // promotion piece's bitboard before the move (didPromote)
    Bitboard* movedSet;
    Bitboard* capturedSet;
    Bitboard* promotedSet;
    int castle;               // castling code, 0 for an ordinary move
    int piece;
    int captured;
    int from;
    int to;                   // target square, promotion offset removed
    int didCapture;
    int didPromote;
    // Nonzero where undoing the move may change a castling field: a rook or a king moved,
    // or a king or an original rook was captured. Other moves leave those fields alone.
    int mayChangeFields;
    // The castling rook field this capture complemented, nullptr if none. Undoing the capture
    // restores exactly that field: two captures on one square can leave both fields of a side
    // holding the same complement, so the field cannot be told from its value.
    int* capturedRookSq;
};

constexpr int CASTLING = 10000;
constexpr int WHITE_LONG_CASTLE = 20000;   // e1c1
constexpr int WHITE_SHORT_CASTLE = 30000;  // e1g1
constexpr int WHITE_BOTH_CASTLES = 40000;  // castle_rights only: either way is open
constexpr int BLACK_LONG_CASTLE = 50000;   // e8c8
constexpr int BLACK_SHORT_CASTLE = 60000;  // e8g8
constexpr int BLACK_BOTH_CASTLES = 70000;  // castle_rights only
constexpr int REFUSED_MOVE = 666;          // do_move's answer to a move it cannot make

constexpr int GAME_PLY_LIMIT = 12016;  // steps a game may take on the stack: 12,000 moves, 16 en passant
constexpr int UNDO_CAPACITY = GAME_PLY_LIMIT + 256;  // plus the deepest search line

extern UndoRecord undoStack[UNDO_CAPACITY];
extern int undoTop;  // index of the top record, -1 when empty
extern int gamePly;  // half-move counter: make_move adds one, unmake_move takes one off

extern int lastHistoryIndex;          // history slot of the position the last make_move made
extern std::uint64_t lastHashKey;     // and its key

// The half-move clock of the current position, counted over the top `records` records of the
// undo stack: the moves since the last capture or pawn move among them, or, when none of them
// was one, records more than clockBelow, the clock of the position below them. A castling is
// reversible.
int half_move_clock_over(int records, int clockBelow);

int do_move(int from, int to);  // captured code, 0 for castling, REFUSED_MOVE when refused
void do_castle(int code);
void undo_move();

// side is the side making (or having made) the move. make_move returns -1 when the move was
// made and 0 when it was refused (empty from-square, full stack); a refused move leaves the
// history and gamePly alone and must not be unmade.
int make_move(int side, int from, int to);
void unmake_move(int side);

struct LookAhead;
// The same for a move whose entry says what it does (the generator's entries, in the
// position they were listed in): nothing is read off the board that the entry holds. A
// castling, an entry without a moving piece and a full stack take the way above.
int make_move(int side, const LookAhead& move);

// The index sum (board/hashing.h) and the hash_key of the current position. Under the nesting
// rule the position is always the one the top record's make_move produced, so the values
// make_move found then are reused; they are computed afresh where no make_move stands on
// top. make_move itself takes them from the position before it and the squares the move
// changed.
struct PlacementHashes {
    std::uint32_t indexSum;
    std::uint64_t key;
};
PlacementHashes current_placement_hashes();
// The piece-square sum (board/square_values.h) of the current position, by the same rule:
// the one make_move found while it is of the tables' current version, else afresh.
int current_placement_sum();

// Whether the position after a move can be looked at without making it (by
// history_count_after here and evaluate_after in eval/): an ordinary move of a piece, with
// room on the stack, so that make_move would make it without complaint.
inline bool can_look_ahead(int from, int to);

// A move where can_look_ahead holds, as the functions that look past it read it: the square
// it leaves and the one it lands on, with the codes that leave, are captured and arrive.
struct LookAhead {
    int from, to;  // the move itself
    int target;    // target_square(from, to)
    int moved, captured, placed;
};
inline LookAhead look_ahead(int from, int to);

// What history_count(lastHistoryIndex, lastHashKey) gives right after make_move(side, move),
// found without making the move; only where can_look_ahead holds. now is the position's
// current_placement_hashes(), which a caller testing many moves of one position reads once.
// A position that cannot stand on the line yet is counted once without a look.
int history_count_after(PlacementHashes now, int side, const LookAhead& move);

// Where the position after a move can stand on the line already, in parts: whether the
// last moves of the line leave room for a repetition when a piece of this colour (0 white,
// 1 black) moves next, and whether a pawn's advance may bring one back (both the same for
// every move looked at here); then whether the move itself may, by what it does.
bool line_may_repeat(int colour);
bool pawn_moves_may_repeat();
inline bool move_may_repeat(const LookAhead& move, bool pawnMovesMayRepeat) {
    if (move.captured != EMPTY) return false;
    // A promotion cannot repeat; an advance only where a pawn went back on the stack.
    if (move.moved == PAWN)
        return move.placed == PAWN && (pawnMovesMayRepeat || move.target / 8 <= move.from / 8);
    if (move.moved == -PAWN)
        return move.placed == -PAWN && (pawnMovesMayRepeat || move.target / 8 >= move.from / 8);
    return true;
}

// True when the king and rook of this castling stand on their start squares with nothing
// between them: only then can do_castle make it and undo_move take it back exactly.
bool castling_pieces_ready(int code);

// The code of the piece a promotion puts on the board, 0 for any other move.
inline int promotion_code(int from, int to) {
    if (from == CASTLING) return 0;
    if (to > 63) return 1 + (to - 56) / 8;
    if (to < 0) return -(1 + (7 - to) / 8);
    return 0;
}

// The square a move lands on with any promotion offset removed; -1 for castling.
inline int target_square(int from, int to) {
    if (from == CASTLING) return -1;
    if (to > 63) return 56 + to % 8;
    if (to < 0) return ((to % 8) + 8) % 8;
    return to;
}

inline bool can_look_ahead(int from, int to) {
    return from != CASTLING && undoTop + 1 < UNDO_CAPACITY && board.currBoard[from] != EMPTY &&
           target_square(from, to) != from;
}

inline LookAhead look_ahead(int from, int to) {
    int target = target_square(from, to);
    int moved = board.currBoard[from];
    int promoted = promotion_code(from, to);
    return {from, to, target, moved, board.currBoard[target], promoted != 0 ? promoted : moved};
}
