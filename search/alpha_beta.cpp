// search/alpha_beta.cpp: the recursive search and its root reports.
#include "search/alpha_beta.h"

#include <cstdio>
#include <cstdlib>

#include "board/hashing.h"
#include "board/history.h"
#include "board/make_move.h"
#include "board/position.h"
#include "board/random.h"
#include "eval/evaluate.h"
#include "movegen/check.h"
#include "movegen/generator.h"
#include "movegen/movelist.h"
#include "search/clock.h"
#include "search/ordering.h"
#include "search/report.h"
#include "search/scores.h"
#include "search/settings.h"
#include "search/transposition.h"

int searchDepth;
std::int64_t nodeCount;
int bestFrom, bestTo;
std::int64_t totalNodes[2];
std::int64_t totalCentiseconds[2];
int moveChoiceCount;
bool searchAbandoned;
std::int64_t nodeLimit = NO_NODE_LIMIT;
bool collectPv;
Move pvLine[PV_PLIES][PV_PLIES];
int pvLength[PV_PLIES];
Move rootMoves[MAX_MOVES];
int rootMoveCount;
int fiftyMoveBase = NO_FIFTY_MOVE_RULE;

static constexpr int CAPTURE_EXTENSION = 9;
// Builds that check the look-ahead ask the repetition test of every leaf, also where no
// repetition is possible: it compares its answer with the one making the move gives.
#ifdef ZEMUR_CHECK_EVALUATION
static constexpr bool ASK_EVERY_LEAF = true;
#else
static constexpr bool ASK_EVERY_LEAF = false;
#endif
// A position found on the line this often, the new one included, is a repetition: a draw.
static constexpr int REPEATED = 2;
// In random mode the first plies of the game vary the root: a move that raises alpha raises it
// by RANDOM_DRAWS draws below RANDOM_SPREAD, less RANDOM_SHIFT.
static constexpr int RANDOM_PLIES = 4;
static constexpr int RANDOM_DRAWS = 3;
static constexpr int RANDOM_SPREAD = 40;
static constexpr int RANDOM_SHIFT = 60;

static int random_variation() {
    int sum = 0;
    for (int i = 0; i < RANDOM_DRAWS; i++) sum += next_random() % RANDOM_SPREAD;
    return sum - RANDOM_SHIFT;
}

// The node p plies deep takes move as its best, followed by the line of the node below it
// when that node was searched (otherwise the move ends the line).
static void record_pv(int p, const Move& move, bool below) {
    pvLine[p][0] = move;
    int length = 1;
    if (below && p + 1 < PV_PLIES)
        for (int k = 0; k < pvLength[p + 1] && length < PV_PLIES; k++)
            pvLine[p][length++] = pvLine[p + 1][k];
    pvLength[p] = length;
}

// Keeps only the root moves the caller asked for, in the generator's order.
static void keep_root_moves(MoveList& list) {
    int kept = 0;
    for (int i = 0; i < list.count; i++)
        for (int k = 0; k < rootMoveCount; k++)
            if (list.moves[i].from == rootMoves[k].from && list.moves[i].to == rootMoves[k].to) {
                list.moves[kept++] = list.moves[i];
                break;
            }
    list.count = kept;
}

// The half-move clock of the current position, plies moves below the root: counted back
// over the search's own moves, and on from the root's clock when none of them reset it.
static int line_half_moves(int plies) {
    for (int k = 0; k < plies && undoTop - k >= 0; k++) {
        const UndoRecord& rec = undoStack[undoTop - k];
        if (rec.castle == 0 && (std::abs(rec.piece) == PAWN || rec.didCapture)) return k;
    }
    return fiftyMoveBase + plies;
}

int alpha_beta(int side, int ply, int alpha, int beta, int depth) {
    // Step 1. Past the move time limit every node gives up at once, all the way to the root.
    if (searchAbandoned) return 0;
    if (move_time_exhausted() || nodeCount >= nodeLimit) {
        searchAbandoned = true;
        return 0;
    }

    // Step 1a. The node's line starts empty. Under the fifty-move rule a position a hundred
    // reversible plies on is a draw; halfMoves says how near the rule is (-1 when it cannot
    // apply on this line yet).
    if (collectPv && ply / ONE_PLY < PV_PLIES) pvLength[ply / ONE_PLY] = 0;
    int halfMoves = -1;
    if (fiftyMoveBase != NO_FIFTY_MOVE_RULE && fiftyMoveBase + ply / ONE_PLY + 1 >= FIFTY_MOVE_PLIES) {
        halfMoves = line_half_moves(ply / ONE_PLY);
        if (ply > 0 && halfMoves >= FIFTY_MOVE_PLIES) return 0;
    }

    // Step 2. The moves. Above the nominal depth the whole list is sorted, the stored best
    // move first; sorting searches the replies at the two top plies, so it too can run out of
    // time. At the horizon (outside the endgame) the moves are listed piece by piece as the
    // loop below reaches them, so that a refutation leaves the rest unlisted; two are listed
    // at once, since a node with fewer settles them first.
    int best = -1;
    const PlacementHashes here = current_placement_hashes();
    const int index = tt_slot(here.indexSum, here.key);
    const std::uint64_t key = here.key;
    tt_prefetch(index);
    MoveList list;
    GenerationCursor cursor = start_generation(side, list);
    // Below the root at the horizon, outside the endgame and away from the fifty-move rule,
    // an ordinary piece's moves are examined as they come off the generator, never listed
    // (step 4). The list then keeps only what generate_next lists (castlings, promotions,
    // and the first moves where two are not sure to exist), in the generator's order all
    // the same.
    const bool roomToLook = undoTop + 1 < UNDO_CAPACITY;
    const bool straight = ply >= depth && ply != 0 && endgameMode == 0 &&
                          halfMoves + 1 < FIFTY_MOVE_PLIES && roomToLook && moves_always_fit(side);
    bool fewMoves = true;  // false once side is known to have two moves or more
    if (ply < depth || endgameMode != 0 || (ply == 0 && rootMoveCount > 0)) {
        while (generate_next(side, list, cursor)) {
        }
        if (list.count == 0) list.moves[0] = Move{0, 0, 0, 0, 0, 0};
        if (ply == 0 && rootMoveCount > 0) keep_root_moves(list);
        if (ply < depth) {
            int ttFrom, ttTo;
            tt_probe(index, key, ttFrom, ttTo);
            order_moves(side, ply, list, ttFrom, ttTo);
            if (searchAbandoned) return 0;
        }
    } else if (!straight || !surely_two_moves(side)) {
        while (list.count < 2 && generate_next(side, list, cursor)) {
        }
        if (list.count == 0) list.moves[0] = Move{0, 0, 0, 0, 0, 0};
    } else {
        fewMoves = false;  // two moves at least: nothing needs listing before the loop
    }

    // Step 3. Few moves (or the endgame): with no legal move the node is mate or stalemate;
    // a single move at the root decides the move choice without a search. Either way no
    // move is examined, and none is listed any more.
    if ((fewMoves && list.count <= 1) || endgameMode != 0) {
        if (no_legal_moves(side)) {
            list.count = 0;
            cursor.kind = GENERATION_DONE;
            alpha = in_check(side) ? -KING_CAPTURE : 0;
        } else if (ply == 0 && list.count <= 1) {
            searchReporter->forced_move();
            decide_move_choice();
            list.count = 0;
            cursor.kind = GENERATION_DONE;
            alpha = (alpha + beta) / 2;
        }
    }

    // Step 4. Each move's score: the king's capture refutes the move before it; below the
    // nominal depth a capture is searched on, CAPTURE_EXTENSION deeper, and every other move
    // is a leaf, scored from the node's own score and hashes without making it where it can
    // (a listed move that is no castling can be looked past whenever the stack has room).
    // A score above alpha raises it; one at beta or above refutes the node's parent, so the
    // move is stored and the search returns at once.
    const int nodeScore = ply >= depth ? evaluate() : 0;
    // Every move is taken back before the next, so the stack's room (roomToLook), and the
    // line's room for a repetition, are the same for each.
    const bool lineMayRepeat = line_may_repeat(side);  // the listed moves are side's
    const bool pawnMovesMayRepeat = pawn_moves_may_repeat();
    // The best move so far; best is its place in the list, -1 for a move never listed.
    Move bestMove{};
    bool haveBest = false;
    // A move's score against the window (the move listed at i, or i = -1): a score above alpha
    // makes it the node's best; true when it refutes the node, with the move stored.
    auto settle = [&](int score, Move m, int i, bool below) __attribute__((always_inline)) -> bool {
        if (i >= 0) report_root_move(score, i, m.from, m.to, ply);
        if (score > alpha) {
            alpha = score;
            best = i;
            bestMove = m;
            haveBest = true;
            if (collectPv && ply / ONE_PLY < PV_PLIES) record_pv(ply / ONE_PLY, m, below);
            if (randomMode && gamePly <= RANDOM_PLIES && ply == 0)
                alpha = score + random_variation();
        }
        if (alpha >= beta) {
            tt_store(index, searchDepth - ply, key, bestMove.from, bestMove.to);
            bestFrom = bestMove.from;
            bestTo = bestMove.to;
            return true;
        }
        return false;
    };
    // One move, listed at i or (i = -1) met straight from the generator: 1 when the node is
    // refuted (return alpha), -1 when the search was abandoned (return 0), else 0.
    auto examine = [&](const Move& m, int i) __attribute__((always_inline)) -> int {
        int score;
        bool below = false;  // the position after the move was searched as a node
        if (halfMoves + 1 >= FIFTY_MOVE_PLIES && m.target >= 0 && m.captured == EMPTY &&
            m.moved != PAWN && m.moved != -PAWN) {
            score = 0;  // a reversible move that completes the hundred plies
        } else if (m.captured == KING || m.captured == -KING) {
            score = KING_CAPTURE - ply;
            nodeCount++;
        } else {
            int extension = (m.captured != EMPTY && ply >= depth) ? CAPTURE_EXTENSION : 0;
            if (ply >= depth + extension && m.from != CASTLING && roomToLook) {
                const LookAhead move = look_ahead_of(m);
                if ((ASK_EVERY_LEAF || (lineMayRepeat && move_may_repeat(move, pawnMovesMayRepeat))) &&
                    history_count_after(here, side, move) >= REPEATED) {
                    score = 0;
                } else {
                    score = evaluate_after(nodeScore, side, move);
                    nodeCount++;
                }
            } else {
                make_move(side, look_ahead_of(m));
                if (history_count(lastHistoryIndex, lastHashKey) >= REPEATED) {
                    score = 0;
                } else if (ply >= depth + extension) {
                    score = evaluate_for(side);
                    nodeCount++;
                } else {
                    score = -alpha_beta(1 - side, ply + ONE_PLY, -beta, -alpha, depth + extension);
                    below = true;
                }
                unmake_move(side);
            }
            if (searchAbandoned) return -1;
        }
        return settle(score, m, i, below) ? 1 : 0;
    };

    // Straight from the generator, a quiet move is scored from the piece's row of terms and
    // anything else is examined as a listed move would be; listed moves come first.
    const Bitboard theirs = side == 0 ? board.b : board.w;
    for (int i = 0;; i++) {
        while (i >= list.count) {
            int from, moved;
            Bitboard targets;
            if (!straight || !take_plain_piece(side, cursor, from, moved, targets)) {
                if (!generate_next(side, list, cursor)) break;
                continue;
            }
            const int* terms = piece_terms_of(moved);
            const int rest = nodeScore - terms[from];  // the score with the piece lifted off
            for (; targets != 0; targets &= targets - 1) {
                const int to = first_square(targets);
                if ((theirs >> to) & 1) {
                    const int outcome = examine(Move{from, to, std::int8_t(to), std::int8_t(moved),
                                                     std::int8_t(board.currBoard[to]), std::int8_t(moved)}, -1);
                    if (outcome > 0) return alpha;
                    if (outcome < 0) return 0;
                    continue;
                }
                bool repeats = false;
                if (ASK_EVERY_LEAF || lineMayRepeat) {
                    const LookAhead move{from, to, to, moved, EMPTY, moved};
                    repeats = (ASK_EVERY_LEAF || move_may_repeat(move, pawnMovesMayRepeat)) &&
                              history_count_after(here, side, move) >= REPEATED;
                }
                int score;
                if (repeats) {
                    score = 0;
                } else {
                    score = side == 0 ? rest + terms[to] : -(rest + terms[to]);
#ifdef ZEMUR_CHECK_EVALUATION
                    if (score != evaluate_after(nodeScore, side, LookAhead{from, to, to, moved, EMPTY, moved})) {
                        std::printf("error: straight score of %d-%d %d\n", from, to, score);
                        std::abort();
                    }
#endif
                    nodeCount++;
                }
                if (settle(score, Move{from, to, std::int8_t(to), std::int8_t(moved), EMPTY, std::int8_t(moved)},
                           -1, false))
                    return alpha;
            }
        }
        if (i >= list.count) break;
        const int outcome = examine(list.moves[i], i);
        if (outcome > 0) return alpha;
        if (outcome < 0) return 0;
    }

    // Step 5. Every move searched: the best one is stored, and at the root it is the answer
    // (the first move when none raised alpha).
    if (haveBest) tt_store(index, searchDepth - ply, key, bestMove.from, bestMove.to);
    if (ply == 0) {
        const Move& chosen = haveBest ? bestMove : list.moves[0];
        bestFrom = chosen.from;
        bestTo = chosen.to;
        report_root_result(best, side, chosen.from, chosen.to);
    }
    return alpha;
}

void report_root_move(int score, int index, int from, int to, int ply) {
    if (ply != 0 || !verbose) return;
    searchReporter->root_move(index, from, to, score, lap_time());
}

void report_root_result(int chosen, int side, int from, int to) {
    int elapsed = elapsed_centiseconds();
    totalNodes[side] += nodeCount;
    totalCentiseconds[side] += elapsed;
    if (!verbose) return;
    searchReporter->root_result(moveChoiceCount, chosen, from, to, nodeCount, elapsed,
                                totalNodes[side], totalCentiseconds[side]);
}
