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
std::int64_t nodeLimit = NO_NODE_LIMIT;

static constexpr int CAPTURE_EXTENSION = 9;

int alpha_beta(int side, int ply, int alpha, int beta, int depth) {
    if (searchAbandoned) return 0;
    if (move_time_exhausted() || nodeCount >= nodeLimit) {
        searchAbandoned = true;
        return 0;
    }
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
        order_moves_in_place(side, ply, list, ttFrom, ttTo);
        if (searchAbandoned) return 0;
    }

    if (list.count <= 1 || endgameMode != 0) {
        if (no_legal_moves(side)) {
            list.count = 0;
            alpha = in_check(side) ? -KING_CAPTURE : 0;
        } else if (ply == 0 && list.count <= 1) {
            // A forced move: no point in deepening further.
            searchReporter->forced_move();
            wallStart -= 3000;
            list.count = 0;
            alpha = (alpha + beta) / 2;
        }
    }

    // Leaves only come below the nominal depth; their scores all start from this one.
    const int nodeScore = ply >= depth ? evaluate() : 0;
    for (int i = 0; i < list.count; i++) {
        int from = list.moves[i].from, to = list.moves[i].to;
        int target = target_square(from, to);
        int score;
        if (target >= 0 && std::abs(board.currBoard[target]) == 6) {
            score = KING_CAPTURE - ply;
            nodeCount++;
        } else {
            int extension =
                (target >= 0 && board.currBoard[target] != 0 && ply >= depth) ? CAPTURE_EXTENSION : 0;
            if (ply >= depth + extension && can_look_ahead(from, to)) {
                // A leaf: its repetition test and its score need not make the move.
                const LookAhead move = look_ahead(from, to);
                if (history_count_after(here, side, move) >= 2) {
                    score = 0;
                } else {
                    score = evaluate_after(nodeScore, side, move);
                    nodeCount++;
                }
            } else {
                make_move(side, from, to);
                if (history_count(lastHistoryIndex, lastHashKey) >= 2) {
                    score = 0;  // the position already stands on the line: a repetition
                } else if (ply >= depth + extension) {
                    score = evaluate_for(side);
                    nodeCount++;
                } else {
                    score = -alpha_beta(1 - side, ply + 10, -beta, -alpha, depth + extension);
                }
                unmake_move(side);
            }
            if (searchAbandoned) return 0;
        }
        report_root_move(score, i, from, to, ply);
        if (score > alpha) {
            alpha = score;
            best = i;
            if (randomMode && gamePly <= 4 && ply == 0)
                alpha = score + (next_random() % 40) + (next_random() % 40) +
                        (next_random() % 40) - 60;
        }
        if (alpha >= beta) {
            const Move& m = list.moves[best];
            tt_store(index, searchDepth - ply, key, m.from, m.to);
            bestFrom = m.from;
            bestTo = m.to;
            return alpha;
        }
    }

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
