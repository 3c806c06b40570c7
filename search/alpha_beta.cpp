// search/alpha_beta.cpp: the recursive search and its root reports.
#include "search/alpha_beta.h"

#include <cstdlib>

#include "board/hashing.h"
#include "board/history.h"
#include "board/make_move.h"
#include "board/position.h"
#include "board/random.h"
#include "eval/evaluate.h"
#include "movegen/check.h"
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

static constexpr int CAPTURE_EXTENSION = 9;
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

// The score of one move for side: the king's capture, a leaf's score, or the search of the
// replies. A capture below the nominal depth is searched on, CAPTURE_EXTENSION deeper. A leaf
// is scored from the node's hashes and its static score nodeScore without making the move.
static int move_score(const PlacementHashes& here, int nodeScore, int side, int ply, int alpha,
                      int beta, int depth, int from, int to) {
    int target = target_square(from, to);
    if (target >= 0 && std::abs(board.currBoard[target]) == KING) {
        nodeCount++;
        return KING_CAPTURE - ply;  // the move before was illegal: refuted, the sooner the better
    }
    bool capture = target >= 0 && board.currBoard[target] != EMPTY;
    int extension = capture && ply >= depth ? CAPTURE_EXTENSION : 0;
    bool leaf = ply >= depth + extension;
    int score;
    if (leaf && can_look_ahead(from, to)) {
        // A leaf: its repetition test and its score need not make the move.
        const LookAhead move = look_ahead(from, to);
        if (history_count_after(here, side, move) >= REPEATED) return 0;
        score = evaluate_after(nodeScore, side, move);
        nodeCount++;
        return score;
    }
    make_move(side, from, to);
    if (history_count(lastHistoryIndex, lastHashKey) >= REPEATED) {
        score = 0;  // the position already stands on the line
    } else if (leaf) {
        score = evaluate_for(side);
        nodeCount++;
    } else {
        score = -alpha_beta(1 - side, ply + ONE_PLY, -beta, -alpha, depth + extension);
    }
    unmake_move(side);
    return score;
}

int alpha_beta(int side, int ply, int alpha, int beta, int depth) {
    // Step 1. Past the move time limit every node gives up at once, all the way to the root.
    if (searchAbandoned) return 0;
    if (move_time_exhausted()) {
        searchAbandoned = true;
        return 0;
    }

    // Step 2. The moves; above the nominal depth they are sorted, the stored best move
    // first. Sorting searches the replies at the two top plies, so it too can run out of time.
    int best = -1;
    const PlacementHashes here = current_placement_hashes();
    const int index = hash_index_of(here.indexSum);
    const std::uint64_t key = here.key;
    tt_prefetch(index);
    MoveList list;
    list_moves(side, list);
    if (ply < depth) {
        int ttFrom, ttTo;
        tt_probe(index, key, ttFrom, ttTo);
        order_moves(side, ply, list, ttFrom, ttTo);
        if (searchAbandoned) return 0;
    }

    // Step 3. Few moves (or the endgame): with no legal move the node is mate or stalemate;
    // a single move at the root decides the move choice without a search.
    if (list.count <= 1 || endgameMode != 0) {
        if (no_legal_moves(side)) {
            list.count = 0;
            alpha = in_check(side) ? -KING_CAPTURE : 0;
        } else if (ply == 0 && list.count <= 1) {
            searchReporter->forced_move();
            decide_move_choice();
            list.count = 0;
            alpha = (alpha + beta) / 2;
        }
    }

    // Step 4. Each move raises alpha when it scores above it; a score at beta or above
    // refutes the node's parent, so the move is stored and the search returns at once.
    // Leaves only come below the nominal depth; their scores all start from the node's own.
    const int nodeScore = ply >= depth ? evaluate() : 0;
    for (int i = 0; i < list.count; i++) {
        int from = list.moves[i].from, to = list.moves[i].to;
        int score = move_score(here, nodeScore, side, ply, alpha, beta, depth, from, to);
        if (searchAbandoned) return 0;
        report_root_move(score, i, from, to, ply);
        if (score > alpha) {
            alpha = score;
            best = i;
            if (randomMode && gamePly <= RANDOM_PLIES && ply == 0)
                alpha = score + random_variation();
        }
        if (alpha >= beta) {
            const Move& m = list.moves[best];
            tt_store(index, searchDepth - ply, key, m.from, m.to);
            bestFrom = m.from;
            bestTo = m.to;
            return alpha;
        }
    }

    // Step 5. Every move searched: the best one is stored, and at the root it is the answer
    // (the first move when none raised alpha).
    if (best >= 0) {
        const Move& m = list.moves[best];
        tt_store(index, searchDepth - ply, key, m.from, m.to);
    }
    if (ply == 0) {
        const Move& chosen = list.moves[best >= 0 ? best : 0];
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
