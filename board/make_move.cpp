// board/make_move.cpp: making and taking back moves with an undo stack.
#include "board/make_move.h"

#include <cstdio>
#include <cstdlib>

#include "board/hashing.h"
#include "board/history.h"
#include "board/position.h"
#include "board/square_values.h"

UndoRecord undoStack[UNDO_CAPACITY];
int undoTop = -1;
int gamePly;

// The hash values and the piece-square sum of the position each make_move produced, beside
// its undo record. A record pushed by a bare do_move (the book builder) has none.
struct PositionHashes {
    std::uint32_t indexSum;
    std::uint64_t key;
    bool known;
    int placementSum;
    int sumVersion;  // squareTablesVersion when placementSum was found
    // Reversible moves (neither a capture nor a pawn's advance) made in a row up to this position,
    // this one's move included, by pieces of each colour in turn; at least UNKNOWN_RUN where
    // the count is not known back to an empty stack, or where one colour moved twice in a
    // row within the run.
    int reversibleRun;
    int moverColour;  // 0 when a white piece made the move, 1 for black
    // Pawn moves on the stack up to here that did not advance the pawn a rank (only moves
    // from outside the generator do that); at least UNKNOWN_RUN where not known.
    int pawnsBack;
    // The history home slot make_move added the position under, and the side it was made
    // for (history_index_of(indexSum, historySide)), so that unmake_move takes it back there.
    int historyHome;
    int historySide;
};
static constexpr int UNKNOWN_RUN = 1 << 20;
static PositionHashes positionHashes[UNDO_CAPACITY];
int lastHistoryIndex;
std::uint64_t lastHashKey;

// The piece on from goes to target, where placed arrives (the promoted piece when promoted,
// else the piece itself) and captured is taken off: the board, the castling fields and the
// top undo record. to is the move as given, which an original rook's field follows.
static inline void move_piece(int from, int to, int target, int piece, int captured, int placed,
                              bool promoted) {
    // The original rooks and the kings count their moves.
    int fields = 1;
    if (piece == ROOK) {
        if (from == wQRookSq) { wQRookSq = to; wQRookMoves++; }
        else if (from == wKRookSq) { wKRookSq = to; wKRookMoves++; }
    } else if (piece == -ROOK) {
        if (from == bQRookSq) { bQRookSq = to; bQRookMoves++; }
        else if (from == bKRookSq) { bKRookSq = to; bKRookMoves++; }
    } else if (piece == KING) {
        wKingMoves++;
    } else if (piece == -KING) {
        bKingMoves++;
    } else {
        fields = 0;
    }

    UndoRecord& rec = undoStack[++undoTop];
    Bitboard* moverSet = piece_board(piece);
    rec.castle = 0;
    rec.savedMoved = *moverSet;
    rec.movedSet = moverSet;
    rec.piece = piece;
    rec.captured = captured;
    rec.from = from;
    rec.to = target;
    rec.didPromote = 0;

    // Both squares' bits at once: a move onto its own square changes no set.
    Bitboard fromBit = Bitboard(1) << from, targetBit = Bitboard(1) << target;
    if (promoted) {
        Bitboard* promotedSet = piece_board(placed);
        rec.didPromote = 1;
        rec.savedPromoted = *promotedSet;
        rec.promotedSet = promotedSet;
        *promotedSet ^= targetBit;
        *moverSet ^= fromBit;
    } else {
        *moverSet ^= fromBit ^ targetBit;
    }
    (piece > 0 ? board.w : board.b) ^= fromBit ^ targetBit;

    rec.didCapture = 0;
    rec.capturedRookSq = nullptr;
    if (captured != EMPTY) {
        if (captured == ROOK) {
            if (target == wQRookSq) rec.capturedRookSq = &wQRookSq;
            else if (target == wKRookSq) rec.capturedRookSq = &wKRookSq;
        } else if (captured == -ROOK) {
            if (target == bQRookSq) rec.capturedRookSq = &bQRookSq;
            else if (target == bKRookSq) rec.capturedRookSq = &bKRookSq;
        } else if (captured == KING) {
            wKingMovesSaved = wKingMoves;
            wKingMoves = -1;
            fields = 1;
        } else if (captured == -KING) {
            bKingMovesSaved = bKingMoves;
            bKingMoves = -1;
            fields = 1;
        }
        if (rec.capturedRookSq != nullptr) {
            *rec.capturedRookSq = ~*rec.capturedRookSq;
            fields = 1;
        }
        Bitboard* capturedSet = piece_board(captured);
        rec.didCapture = 1;
        rec.savedCaptured = *capturedSet;
        rec.capturedSet = capturedSet;
        *capturedSet ^= targetBit;
        (captured > 0 ? board.w : board.b) ^= targetBit;
    }
    rec.mayChangeFields = fields;
    board.occupied = board.w | board.b;
    board.currBoard[target] = placed;
    board.currBoard[from] = EMPTY;
}

int half_move_clock_over(int records, int clockBelow) {
    for (int k = 0; k < records && undoTop - k >= 0; k++) {
        const UndoRecord& rec = undoStack[undoTop - k];
        if (rec.castle == 0 && (std::abs(rec.piece) == PAWN || rec.didCapture)) return k;
    }
    return clockBelow + records;
}

int do_move(int from, int to) {
    if (undoTop + 1 >= UNDO_CAPACITY) {
        std::printf("ERROR: move stack full, move %d-%d refused\n", from, to);
        return REFUSED_MOVE;
    }
    if (from == CASTLING) {
        do_castle(to);
        return 0;
    }
    int piece = board.currBoard[from];
    if (piece == EMPTY) {
        std::printf("ERROR: Trying to move %d-%d, but %d is empty\n", from, to, from);
        std::getchar();
        return REFUSED_MOVE;
    }

    int target = to;
    int promoted = 0;
    if (to > 63) {
        int k = (to - 56) / 8;
        target = to - 8 * k;
        promoted = PAWN + k;
    } else if (to < 0) {
        int k = (7 - to) / 8;
        target = to + 8 * k;
        promoted = -(PAWN + k);
    }
    int captured = board.currBoard[target];
    move_piece(from, to, target, piece, captured, promoted != 0 ? promoted : piece, promoted != 0);
    positionHashes[undoTop].known = false;
    return captured;
}

// King and rook squares of each castling: king from, king to, rook from, rook to.
struct CastleSquares { int k0, k1, r0, r1; };

static bool castle_squares(int code, CastleSquares& s) {
    switch (code) {
    case WHITE_LONG_CASTLE: s = {3, 5, 7, 4}; return true;
    case WHITE_SHORT_CASTLE: s = {3, 1, 0, 2}; return true;
    case BLACK_LONG_CASTLE: s = {59, 61, 63, 60}; return true;
    case BLACK_SHORT_CASTLE: s = {59, 57, 56, 58}; return true;
    default: return false;
    }
}

bool castling_pieces_ready(int code) {
    CastleSquares s;
    if (!castle_squares(code, s)) return false;
    int sign = code < BLACK_LONG_CASTLE ? 1 : -1;
    if (board.currBoard[s.k0] != KING * sign || board.currBoard[s.r0] != ROOK * sign) return false;
    int low = s.k0 < s.r0 ? s.k0 : s.r0, high = s.k0 < s.r0 ? s.r0 : s.k0;
    for (int sq = low + 1; sq < high; sq++)
        if (board.currBoard[sq] != EMPTY) return false;
    return true;
}

// The castling fields a castling moves on: its rook's square and move count, and its king's
// move count.
struct CastleFields { int* rookSq; int* rookMoves; int* kingMoves; };

static CastleFields castle_fields(int code) {
    switch (code) {
    case WHITE_LONG_CASTLE: return {&wQRookSq, &wQRookMoves, &wKingMoves};
    case WHITE_SHORT_CASTLE: return {&wKRookSq, &wKRookMoves, &wKingMoves};
    case BLACK_LONG_CASTLE: return {&bQRookSq, &bQRookMoves, &bKingMoves};
    default: return {&bKRookSq, &bKRookMoves, &bKingMoves};
    }
}

// Moves a castling's king and rook: from their home squares for do_castle, back to them for
// undo_castle.
static void move_castling_pieces(bool white, int kingFrom, int kingTo, int rookFrom,
                                 int rookTo) {
    Bitboard& king = white ? board.wK : board.bK;
    Bitboard& rooks = white ? board.wR : board.bR;
    Bitboard& colour = white ? board.w : board.b;
    king = singleBit[kingTo];
    rooks = (rooks ^ singleBit[rookFrom]) | singleBit[rookTo];
    colour = (colour | singleBit[rookTo] | singleBit[kingTo]) ^
             (singleBit[kingFrom] | singleBit[rookFrom]);
    board.currBoard[kingFrom] = EMPTY;
    board.currBoard[rookFrom] = EMPTY;
    board.currBoard[kingTo] = white ? KING : -KING;
    board.currBoard[rookTo] = white ? ROOK : -ROOK;
}

void do_castle(int code) {
    undoStack[++undoTop].castle = code;
    positionHashes[undoTop].known = false;
    CastleSquares s;
    if (!castle_squares(code, s)) {
        std::printf("Invalid castling option\n");
        board.occupied = board.w | board.b;
        return;
    }
    CastleFields f = castle_fields(code);
    (*f.rookMoves)++;
    (*f.kingMoves)++;
    *f.rookSq = s.r1;
    move_castling_pieces(code < BLACK_LONG_CASTLE, s.k0, s.k1, s.r0, s.r1);
    board.occupied = board.w | board.b;
}

static void undo_castle(int code) {
    CastleSquares s;
    if (!castle_squares(code, s)) {
        std::printf("Invalid castling type\n");
        return;
    }
    CastleFields f = castle_fields(code);
    (*f.rookMoves)--;
    (*f.kingMoves)--;
    *f.rookSq = s.r0;
    move_castling_pieces(code < BLACK_LONG_CASTLE, s.k1, s.k0, s.r1, s.r0);
}

void undo_move() {
    const UndoRecord& rec = undoStack[undoTop];
    if (rec.castle != 0) {
        undo_castle(rec.castle);
    } else {
        int to = rec.to;
        // Most moves touch no castling field and skip both tests.
        if (rec.mayChangeFields != 0) {
            if (rec.piece == ROOK) {
                if (to == wQRookSq) { wQRookMoves--; wQRookSq = rec.from; }
                else if (to == wKRookSq) { wKRookMoves--; wKRookSq = rec.from; }
            } else if (rec.piece == -ROOK) {
                if (to == bQRookSq) { bQRookMoves--; bQRookSq = rec.from; }
                else if (to == bKRookSq) { bKRookMoves--; bKRookSq = rec.from; }
            } else if (rec.piece == KING) {
                wKingMoves--;
            } else if (rec.piece == -KING) {
                bKingMoves--;
            }

            if (rec.captured == KING) {
                wKingMoves = wKingMovesSaved;
            } else if (rec.captured == -KING) {
                bKingMoves = bKingMovesSaved;
            } else if (rec.capturedRookSq != nullptr) {
                *rec.capturedRookSq = to;
            }
        }

        *rec.movedSet = rec.savedMoved;
        if (rec.didCapture == 1) {
            *rec.capturedSet = rec.savedCaptured;
            (rec.captured > 0 ? board.w : board.b) |= rec.savedCaptured;
        }
        board.currBoard[rec.from] = rec.piece;
        board.currBoard[to] = rec.captured;
        if (rec.didPromote == 1) *rec.promotedSet = rec.savedPromoted;
        (rec.piece > 0 ? board.w : board.b) ^= (Bitboard(1) << rec.from) ^ (Bitboard(1) << to);
    }
    board.occupied = board.w | board.b;
    undoTop--;
}

// The squares a move changes: from and target, or the four squares of a castling.
static int changed_squares(int from, int to, int squares[4]) {
    if (from == CASTLING) {
        CastleSquares s;
        if (!castle_squares(to, s)) return 0;
        squares[0] = s.k0, squares[1] = s.k1, squares[2] = s.r0, squares[3] = s.r1;
        return 4;
    }
    squares[0] = from;
    squares[1] = target_square(from, to);
    return squares[1] == from ? 1 : 2;
}

// What a square whose code goes from `was` to `now` changes in a sum of one key table (the
// index keys or the full keys): its two entries. Every update of the hash values below, the
// look past a move included, is made of these.
template <typename Key>
static inline Key square_change(const Key keys[][64], int sq, int was, int now) {
    return keys[code_row(was)][sq] ^ keys[code_row(now)][sq];
}

// The same for an ordinary move's two squares: from empties, and target goes from the
// captured code to the placed one.
template <typename Key>
static inline Key move_change(const Key keys[][64], const LookAhead& move) {
    return square_change(keys, move.from, move.moved, EMPTY) ^
           square_change(keys, move.target, move.captured, move.placed);
}

// The hash values and the piece-square sum of a position.
struct Sums {
    std::uint32_t indexSum;
    std::uint64_t key;
    int placementSum;
};

// The sums of the position a move made, changed squares[i] from was[i] to now[i]: from the
// sums beside the record below (before) where make_move found them, else afresh; the
// piece-square sum afresh too where the tables changed since.
static inline Sums sums_after(int before, int changed, const int squares[], const int was[],
                              const int now[]) {
    if (before < 0 || !positionHashes[before].known) return {index_sum(), hash_key(), placement_sum()};
    const PositionHashes& previous = positionHashes[before];
    Sums sums{previous.indexSum, previous.key, previous.placementSum};
    for (int i = 0; i < changed; i++) {
        sums.indexSum ^= square_change(zobristIndexKeys, squares[i], was[i], now[i]);
        sums.key ^= square_change(zobristKeys, squares[i], was[i], now[i]);
        sums.placementSum += square_value(now[i], squares[i]) - square_value(was[i], squares[i]);
    }
    if (previous.sumVersion != squareTablesVersion) sums.placementSum = placement_sum();
    return sums;
}

// Whether a pawn's move from `from` to `target` advances it a rank (the other pawn moves, from
// outside the generator, do not).
static inline bool pawn_advances(int pawn, int from, int target) {
    return pawn == PAWN ? target / 8 > from / 8 : target / 8 < from / 8;
}

// The position make_move put on top, made by a piece of colour (0 white, 1 black): its sums
// beside its record, with the run of reversible moves that led to it (none after an
// irreversible move: a capture or a pawn's advance) and the pawn moves back on the stack
// (back is 1 for a pawn move that is no advance), both continued from the record below; on an
// empty stack both counts start here, on a record without hash values they are not known.
// Then one more occurrence in the history under its home slot.
static inline void enter_position(int side, int before, const Sums& sums, int colour,
                                  bool irreversible, int back) {
    int run, pawnsBack;
    if (before >= 0 && positionHashes[before].known) {
        const PositionHashes& previous = positionHashes[before];
        run = previous.moverColour != colour ? previous.reversibleRun + 1 : UNKNOWN_RUN;
        pawnsBack = previous.pawnsBack + back;
    } else if (before < 0) {
        run = 1;
        pawnsBack = back;
    } else {
        run = pawnsBack = UNKNOWN_RUN;
    }
    if (irreversible) run = 0;
    const int home = history_index_of(sums.indexSum, side);
    positionHashes[undoTop] = PositionHashes{sums.indexSum, sums.key, true, sums.placementSum,
                                             squareTablesVersion, run, colour, pawnsBack, home, side};
    lastHistoryIndex = home;
    lastHashKey = sums.key;
    history_add(home, sums.key);
    gamePly++;
}

// An ordinary move whose squares and codes are known (can_look_ahead holds): the board
// changes on from and target alone, and the sums with it.
static inline int make_ordinary(int side, const LookAhead& move) {
    const int before = undoTop;
    const int from = move.from, target = move.target, moved = move.moved;
    move_piece(from, move.to, target, moved, move.captured, move.placed, move.to != target);
    const int squares[2] = {from, target}, was[2] = {moved, move.captured}, now[2] = {EMPTY, move.placed};
    const bool pawn = moved == PAWN || moved == -PAWN;
    const bool advance = pawn && pawn_advances(moved, from, target);
    enter_position(side, before, sums_after(before, 2, squares, was, now), moved > 0 ? 0 : 1,
                   advance || move.captured != EMPTY, pawn && !advance ? 1 : 0);
    return -1;
}

// The sums over the whole board change only on the squares the move changed: where the
// sums of the position before are known, the new ones follow from those squares alone.
int make_move(int side, int from, int to) {
    // An ordinary move reads its codes off the board once and goes the short way.
    if (can_look_ahead(from, to)) return make_ordinary(side, look_ahead(from, to));
    const int before = undoTop;
    int squares[4];
    const int changed = changed_squares(from, to, squares);
    int oldCodes[4], newCodes[4];
    for (int i = 0; i < changed; i++) oldCodes[i] = board.currBoard[squares[i]];
    do_move(from, to);
    if (undoTop == before) return 0;
    for (int i = 0; i < changed; i++) newCodes[i] = board.currBoard[squares[i]];
    // A capture, and a pawn's advance, count as irreversible; a castling does not (its king
    // and rook may walk back home), nor does a pawn move that is no advance.
    const bool pawn = from != CASTLING && (oldCodes[0] == PAWN || oldCodes[0] == -PAWN);
    const bool advance = pawn && changed == 2 && pawn_advances(oldCodes[0], from, squares[1]);
    const bool irreversible = advance || (from != CASTLING && changed == 2 && oldCodes[1] != EMPTY);
    const int colour = from == CASTLING ? (to < BLACK_LONG_CASTLE ? 0 : 1) : oldCodes[0] > 0 ? 0 : 1;
    enter_position(side, before, sums_after(before, changed, squares, oldCodes, newCodes), colour,
                   irreversible, pawn && !advance ? 1 : 0);
    return -1;
}

#ifdef ZEMUR_CHECK_EVALUATION
// Stops the program unless the entry says what the board and the move say.
static void check_look_ahead_entry(const LookAhead& move) {
    LookAhead read = look_ahead(move.from, move.to);
    if (read.target != move.target || read.moved != move.moved || read.captured != move.captured ||
        read.placed != move.placed) {
        std::printf("error: move %d-%d made as %d %d %d %d, the board says %d %d %d %d\n",
                    move.from, move.to, move.target, move.moved, move.captured, move.placed,
                    read.target, read.moved, read.captured, read.placed);
        std::abort();
    }
}
#endif

// Whatever the entry cannot describe goes the long way.
int make_move(int side, const LookAhead& move) {
    if (move.from == CASTLING || move.moved == EMPTY || move.target == move.from ||
        undoTop + 1 >= UNDO_CAPACITY)
        return make_move(side, move.from, move.to);
#ifdef ZEMUR_CHECK_EVALUATION
    check_look_ahead_entry(move);
#endif
    return make_ordinary(side, move);
}

static bool top_hashes_known() { return undoTop >= 0 && positionHashes[undoTop].known; }

#ifdef ZEMUR_CHECK_EVALUATION
// Stops the program unless making the move finds the count history_count_after gave.
static void check_history_count_after(int side, const LookAhead& move, int count) {
    make_move(side, move.from, move.to);
    int made = history_count(lastHistoryIndex, lastHashKey);
    unmake_move(side);
    if (made != count) {
        std::printf("error: history count after %d-%d found %d, made %d\n", move.from, move.to,
                    count, made);
        std::abort();
    }
}
#endif

// The index sum and key of the current position: those make_move found, while its record
// is on top, else computed afresh.
PlacementHashes current_placement_hashes() {
    if (top_hashes_known()) return {positionHashes[undoTop].indexSum, positionHashes[undoTop].key};
    return {index_sum(), hash_key()};
}

// A capture leaves fewer pieces than every position before it on the line (no move adds
// one), a promotion fewer pawns, so neither position can stand on the line already; nor can
// the one after a pawn's advance while no pawn moved any other way on the stack (then pawns
// only advance). Nor can a position back fewer than four reversible moves made by the two
// colours in turn: in two or three such moves one colour moves a single piece, which stays
// where it went. So the move that made the current position and the two before it must all
// be reversible, the colours alternating up to the new move. The history holds only the
// positions that the make_move calls on the stack added.
bool pawn_moves_may_repeat() {
    return !top_hashes_known() || positionHashes[undoTop].pawnsBack != 0;
}

bool line_may_repeat(int colour) {
    if (!top_hashes_known()) return true;
    const PositionHashes& top = positionHashes[undoTop];
    return top.pawnsBack != 0 || top.moverColour == colour || top.reversibleRun >= 3;
}

static bool may_repeat_after(const LookAhead& move) {
    return move_may_repeat(move, pawn_moves_may_repeat()) &&
           line_may_repeat(move.moved > 0 ? 0 : 1);
}

// make_move would add the new position under these values and then find it once more than
// it stands now; its sums differ from the current ones on the from- and target squares. The
// home slot comes from the index keys alone, and most home slots are free: only a taken one
// needs the full key and the probe.
int history_count_after(PlacementHashes now, int side, const LookAhead& move) {
    int count = 1;
    if (!may_repeat_after(move)) {
#ifdef ZEMUR_CHECK_EVALUATION
        check_history_count_after(side, move, count);
#endif
        return count;
    }
    const int home = history_index_of(now.indexSum ^ move_change(zobristIndexKeys, move), side);
    if (history_may_hold(home)) count = history_count(home, now.key ^ move_change(zobristKeys, move)) + 1;
#ifdef ZEMUR_CHECK_EVALUATION
    check_history_count_after(side, move, count);
#endif
    return count;
}

int current_placement_sum() {
    if (top_hashes_known() && positionHashes[undoTop].sumVersion == squareTablesVersion)
        return positionHashes[undoTop].placementSum;
    return placement_sum();
}

void unmake_move(int side) {
    const PositionHashes* top = top_hashes_known() ? &positionHashes[undoTop] : nullptr;
    if (top != nullptr && top->historySide == side) {
        history_remove(top->historyHome, top->key);
    } else {
        PlacementHashes now = current_placement_hashes();
        history_remove(history_index_of(now.indexSum, side), now.key);
    }
    undo_move();
    gamePly--;
}
