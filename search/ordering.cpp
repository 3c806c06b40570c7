// search/ordering.cpp: scores every move, then a selection sort. At plies 0 and 10 a move is
// scored by a one-ply search of the replies (score_replies); deeper by the static score after
// it.
#include "search/ordering.h"

#include <cstdlib>

#include "board/make_move.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "movegen/check.h"
#include "search/alpha_beta.h"
#include "search/report.h"
#include "search/scores.h"
#include "search/settings.h"

static constexpr int HASH_MOVE = 900000;  // the hash move's score, below a king capture only
static constexpr int DROPPED = -HASH_MOVE;  // scores below this leave the list
static constexpr int LOWEST = -WIDE_OPEN;   // below every real score

// A function of its own, never written into its one caller, the search's node: there its
// scores and locals would weigh on every node, most of which order nothing.
[[gnu::noinline]] void order_moves(int side, int ply, MoveList& moves, int ttFrom, int ttTo) {
    int scores[MAX_MOVES];
    int remaining = moves.count;
    int bestScore = LOWEST;
    int bestPos = 0;
    // Below the two top plies every move is scored from the static score of this position.
    const int nodeScore = ply != 0 && ply != ONE_PLY ? evaluate() : 0;

    for (int i = 0; i < moves.count; i++) {
        // The list comes from the generator in this position: each entry says what it moves,
        // captures and places, so nothing is read off the board again.
        const Move& m = moves.moves[i];
        int from = m.from, to = m.to;
        int score;
        if (m.captured == KING || m.captured == -KING) {
            score = KING_CAPTURE;
            moves.count = 1;
            remaining = 1;
        } else if (from == ttFrom && to == ttTo) {
            score = HASH_MOVE;
            if (ply == 0) {
                make_move(side, from, to);
                if (in_check(side)) score = -KING_CAPTURE;
                unmake_move(side);
            }
        } else if (ply == 0 || ply == ONE_PLY) {
            make_move(side, from, to);
            // The replies stand one ply below this node.
            score = in_check(side) ? -KING_CAPTURE : -score_replies(1 - side, ply / ONE_PLY + 1);
            unmake_move(side);
            if (searchAbandoned) return;  // out of time: the caller drops the list
        } else {
            score = from != CASTLING && undoTop + 1 < UNDO_CAPACITY
                        ? evaluate_after(nodeScore, side, look_ahead_of(m))
                        : evaluate_after(side, from, to);
        }
        scores[i] = score;
        if (score < DROPPED) remaining--;
        if (verbose && ply == 0) searchReporter->ordered_move(from, to, score, score >= DROPPED);
        if (score >= bestScore) {
            bestScore = score;
            bestPos = i;
        }
    }

    // The best goes to the front; then each position takes the last of the highest scores
    // behind it, so equal scores a, b, c come back as c, a, b.
    Move first = moves.moves[0];
    moves.moves[0] = moves.moves[bestPos];
    moves.moves[bestPos] = first;
    scores[bestPos] = scores[0];
    for (int k = 1; k < remaining; k++) {
        int found = k;
        int high = LOWEST;
        for (int j = k; j < moves.count; j++) {
            if (scores[j] >= high) {
                high = scores[j];
                found = j;
            }
        }
        Move m = moves.moves[k];
        moves.moves[k] = moves.moves[found];
        moves.moves[found] = m;
        scores[found] = scores[k];
    }
    moves.count = remaining;
    if (remaining < 1) searchReporter->empty_move_list(remaining);
}
