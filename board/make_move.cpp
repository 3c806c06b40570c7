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

// A square whose code goes from `was` to `now` changes the index sum and the key by its two
// entries of each key table.
static void rehash_square(std::uint32_t& sum, std::uint64_t& key, int sq, int was, int now) {
    sum ^= zobristIndexKeys[code_row(was)][sq] ^ zobristIndexKeys[code_row(now)][sq];
    key ^= zobristKeys[code_row(was)][sq] ^ zobristKeys[code_row(now)][sq];
}

// The position make_move put on top: its values beside its record, and one more occurrence
// in the history under its home slot.
static inline void enter_position(int side, PositionHashes hashes) {
    hashes.historyHome = history_index_of(hashes.indexSum, side);
    lastHistoryIndex = hashes.historyHome;
    lastHashKey = hashes.key;
    positionHashes[undoTop] = hashes;
    history_add(hashes.historyHome, hashes.key);
    gamePly++;
}

// An ordinary move whose squares and codes are known (can_look_ahead holds): the board
// changes on from and target alone, and the sums with it.
static inline int make_ordinary(int side, const LookAhead& move) {
    int before = undoTop;
    int from = move.from, target = move.target;
    int moved = move.moved, captured = move.captured, placed = move.placed;
    move_piece(from, move.to, target, moved, captured, placed, move.to != target);
    bool pawn = moved == PAWN || moved == -PAWN;
    bool advance = pawn && (moved == PAWN ? target / 8 > from / 8 : target / 8 < from / 8);
    int colour = moved > 0 ? 0 : 1;
    int back = pawn && !advance ? 1 : 0;
    std::uint32_t sum;
    std::uint64_t key;
    int values, run, pawnsBack;
    if (before >= 0 && positionHashes[before].known) {
        const PositionHashes& previous = positionHashes[before];
        sum = previous.indexSum ^ zobristIndexKeys[code_row(moved)][from] ^
              zobristIndexKeys[code_row(EMPTY)][from] ^
              zobristIndexKeys[code_row(captured)][target] ^
              zobristIndexKeys[code_row(placed)][target];
        key = previous.key ^ zobristKeys[code_row(moved)][from] ^ zobristKeys[code_row(EMPTY)][from] ^
              zobristKeys[code_row(captured)][target] ^ zobristKeys[code_row(placed)][target];
        values = previous.sumVersion == squareTablesVersion
                     ? previous.placementSum + (square_value(EMPTY, from) - square_value(moved, from)) +
                           (square_value(placed, target) - square_value(captured, target))
                     : placement_sum();
        run = previous.moverColour != colour ? previous.reversibleRun + 1 : UNKNOWN_RUN;
        pawnsBack = previous.pawnsBack + back;
    } else {
        sum = index_sum();
        key = hash_key();
        values = placement_sum();
        if (before < 0) {
            run = 1;
            pawnsBack = back;
        } else {
            run = pawnsBack = UNKNOWN_RUN;
        }
    }
    if (advance || captured != EMPTY) run = 0;
    enter_position(side, PositionHashes{sum, key, true, values, squareTablesVersion, run, colour,
                                        pawnsBack, 0, side});
    return -1;
}

// The sums over the whole board change only on the squares the move changed: where the
// sums of the position before are known, the new ones follow from those squares alone.
int make_move(int side, int from, int to) {
    // An ordinary move reads its codes off the board once and goes the short way.
    if (can_look_ahead(from, to)) return make_ordinary(side, look_ahead(from, to));
    int before = undoTop;
    int squares[4];
    int changed = changed_squares(from, to, squares);
    int oldCodes[4];
    for (int i = 0; i < changed; i++) oldCodes[i] = board.currBoard[squares[i]];
    do_move(from, to);
    if (undoTop == before) return 0;
    std::uint32_t sum;
    std::uint64_t key;
    int values = 0;
    const PositionHashes* previous = before >= 0 && positionHashes[before].known
                                         ? &positionHashes[before] : nullptr;
    if (previous != nullptr) {
        sum = previous->indexSum;
        key = previous->key;
        values = previous->placementSum;
        for (int i = 0; i < changed; i++) {
            int sq = squares[i];
            int now = board.currBoard[sq], was = oldCodes[i];
            rehash_square(sum, key, sq, was, now);
            values += square_value(now, sq) - square_value(was, sq);
        }
    } else {
        sum = index_sum();
        key = hash_key();
    }
    if (previous == nullptr || previous->sumVersion != squareTablesVersion)
        values = placement_sum();
    // A capture, and a pawn's advance, count as irreversible; a castling does not (its king
    // and rook may walk back home), nor does a pawn move that is no advance.
    bool pawn = from != CASTLING && (oldCodes[0] == PAWN || oldCodes[0] == -PAWN);
    bool advance = pawn && changed == 2 &&
                   (oldCodes[0] == PAWN ? squares[1] / 8 > from / 8 : squares[1] / 8 < from / 8);
    bool irreversible = advance || (from != CASTLING && changed == 2 && oldCodes[1] != EMPTY);
    int colour = from == CASTLING ? (to < BLACK_LONG_CASTLE ? 0 : 1) : oldCodes[0] > 0 ? 0 : 1;
    // On an empty stack both counts start here; on a record without hash values they are
    // not known.
    int back = pawn && !advance ? 1 : 0;
    int run, pawnsBack;
    if (previous != nullptr) {
        run = previous->moverColour != colour ? previous->reversibleRun + 1 : UNKNOWN_RUN;
        pawnsBack = previous->pawnsBack + back;
    } else if (before < 0) {
        run = 1;
        pawnsBack = back;
    } else {
        run = pawnsBack = UNKNOWN_RUN;
    }
    if (irreversible) run = 0;
    enter_position(side, PositionHashes{sum, key, true, values, squareTablesVersion, run, colour,
                                        pawnsBack, 0, side});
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
int history_count_after(const PlacementHashes& now, int side, const LookAhead& move) {
    int from = move.from, target = move.target;
    int count = 1;
    if (!may_repeat_after(move)) {
#ifdef ZEMUR_CHECK_EVALUATION
        check_history_count_after(side, move, count);
#endif
        return count;
    }
    std::uint32_t sum = now.indexSum ^ zobristIndexKeys[code_row(move.moved)][from] ^
                        zobristIndexKeys[code_row(EMPTY)][from] ^ zobristIndexKeys[code_row(move.captured)][target] ^
                        zobristIndexKeys[code_row(move.placed)][target];
    int home = history_index_of(sum, side);
    if (history_may_hold(home)) {
        std::uint64_t key = now.key ^ zobristKeys[code_row(move.moved)][from] ^ zobristKeys[code_row(EMPTY)][from] ^
                            zobristKeys[code_row(move.captured)][target] ^
                            zobristKeys[code_row(move.placed)][target];
        count = history_count(home, key) + 1;
    }
#ifdef ZEMUR_CHECK_EVALUATION
    check_history_count_after(side, move, count);
#endif
    return count;
}

int history_count_after(int side, int from, int to) {
    if (!can_look_ahead(from, to)) std::abort();  // a castling or an empty square: nothing to look at
    return history_count_after(current_placement_hashes(), side, look_ahead(from, to));
}

int current_placement_sum() {
    if (top_hashes_known() && positionHashes[undoTop].sumVersion == squareTablesVersion)
        return positionHashes[undoTop].placementSum;
    return placement_sum();
}

void current_hashes(int& index, std::uint64_t& key) {
    PlacementHashes now = current_placement_hashes();
    index = hash_index_of(now.indexSum);
    key = now.key;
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
