// search/alpha_beta.cpp: the recursive search, the reply search of the move ordering, and
// the root reports.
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
// The reply search (score_replies) is a node at REPLY_SEARCH_PLY with its horizon at
// REPLY_SEARCH_HORIZON: past the horizon by more than a capture's extension, so that every
// reply, a capture too, is a leaf. Its ply is no place on the line: it only says what a king
// capture among the replies scores (KING_CAPTURE - REPLY_SEARCH_PLY) and how deep its best
// reply is stored (searchDepth - REPLY_SEARCH_PLY, below any real node's entry), as it always
// has. The fifty-move rule and the principal variation count the line's real plies.
static constexpr int REPLY_SEARCH_PLY = 200;
static constexpr int REPLY_SEARCH_HORIZON = 100;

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

// What one node knows of itself, set up on entry and read by each step of its search.
struct Node {
    int side;          // the side to move
    int ply;           // tenths of a ply below the root, as scores and stored depths count it
    int plies;         // plies of the line below the root: the fifty-move rule and the line kept
    int horizon;       // the ply from which on only captures are searched on (leaves otherwise)
    int alpha, beta;   // the window; alpha is the best score so far
    // The line's half-move clock here, or -1 where the fifty-move rule cannot apply on this
    // line yet (off, or too far for the next move to reach it).
    int halfMoves;
    bool keepsLine;    // the principal variation is kept, and this node has a place in it
    PlacementHashes here;  // the position's hash values
    int slot;          // its transposition slot
    int staticScore;   // evaluate() of the position at and past the horizon, else 0
    bool roomToLook;   // the undo stack has room for one more move, so a leaf can be looked at
    // Whether the position after a move of side may stand on the line already: the same for
    // every move of the node, since each is taken back before the next.
    bool lineMayRepeat, pawnMovesMayRepeat;
    Move bestMove;     // the best move so far, when haveBest
    bool haveBest;
    int bestIndex;     // its place in the list, -1 for a move never listed
};

// How examining a move leaves the node.
enum class Outcome { GO_ON, REFUTED, ABANDONED };

// Step 1. Past the move time limit, or the node limit, every node gives up at once, all the
// way to the root.
[[gnu::always_inline]] static inline bool search_gives_up() {
    if (searchAbandoned) return true;
    if (move_time_exhausted() || nodeCount >= nodeLimit) {
        searchAbandoned = true;
        return true;
    }
    return false;
}

// Step 1a. The half-move clock of a node plies below the root where a reversible move from
// it could complete the hundred plies of the fifty-move rule; -1 elsewhere.
[[gnu::always_inline]] static inline int fifty_move_count(int plies) {
    if (fiftyMoveBase == NO_FIFTY_MOVE_RULE || fiftyMoveBase + plies + 1 < FIFTY_MOVE_PLIES) return -1;
    return half_move_clock_over(plies, fiftyMoveBase);
}

// Step 2. The moves. Above the horizon the whole list is sorted, the stored best move first;
// sorting searches the replies at the two top plies, so it too can run out of time. At the
// horizon (outside the endgame) the moves are listed piece by piece as the loop reaches them,
// so that a refutation leaves the rest unlisted; two are listed at once, since a node with
// fewer settles them first. offTheGenerator (below the root at the horizon, outside the
// endgame and away from the fifty-move rule) says that an ordinary piece's moves are examined
// as they come off the generator, never listed: the list then keeps only what generate_next
// lists (castlings, promotions, and the first moves where two are not sure to exist), in the
// generator's order all the same. Returns whether side may have fewer than two moves (false
// once it is known to have two or more).
[[gnu::always_inline]] static inline bool list_node_moves(const Node& node, MoveList& list,
                                                          GenerationCursor& cursor,
                                                          bool offTheGenerator) {
    const int side = node.side;
    if (node.ply < node.horizon || endgameMode != 0 || (node.ply == 0 && rootMoveCount > 0)) {
        while (generate_next(side, list, cursor)) {
        }
        if (list.count == 0) list.moves[0] = Move{0, 0, 0, 0, 0, 0};
        if (node.ply == 0 && rootMoveCount > 0) keep_root_moves(list);
        if (node.ply < node.horizon) {
            int ttFrom, ttTo;
            tt_probe(node.slot, node.here.key, ttFrom, ttTo);
            order_moves(side, node.ply, list, ttFrom, ttTo);
        }
        return true;
    }
    if (!offTheGenerator || !surely_two_moves(side)) {
        while (list.count < 2 && generate_next(side, list, cursor)) {
        }
        if (list.count == 0) list.moves[0] = Move{0, 0, 0, 0, 0, 0};
        return true;
    }
    return false;  // two moves at least: nothing needs listing before the loop
}

// Step 3. Few moves (or the endgame): with no legal move the node is mate or stalemate; a
// single move at the root decides the move choice without a search. Either way no move is
// examined, and none is listed any more.
[[gnu::always_inline]] static inline void settle_without_search(Node& node, MoveList& list,
                                                                GenerationCursor& cursor,
                                                                bool mayHaveFewMoves) {
    if ((!mayHaveFewMoves || list.count > 1) && endgameMode == 0) return;
    if (no_legal_moves(node.side)) {
        list.count = 0;
        cursor.kind = GENERATION_DONE;
        node.alpha = in_check(node.side) ? -KING_CAPTURE : 0;
    } else if (node.ply == 0 && list.count <= 1) {
        searchReporter->forced_move();
        decide_move_choice();
        list.count = 0;
        cursor.kind = GENERATION_DONE;
        node.alpha = (node.alpha + node.beta) / 2;
    }
}

// A move's score against the window (the move listed at index, or index -1): a score above
// alpha makes it the node's best; true when it refutes the node, with the move stored. below
// says that the position after the move was searched as a node, whose line follows the move.
[[gnu::always_inline]] static inline bool settle_move(Node& node, int score, const Move& m, int index,
                                                      bool below) {
    if (index >= 0) report_root_move(score, index, m.from, m.to, node.ply);
    if (score > node.alpha) {
        node.alpha = score;
        node.bestIndex = index;
        node.bestMove = m;
        node.haveBest = true;
        if (node.keepsLine) record_pv(node.plies, m, below);
        if (randomMode && gamePly <= RANDOM_PLIES && node.ply == 0) node.alpha = score + random_variation();
    }
    if (node.alpha >= node.beta) {
        tt_store(node.slot, searchDepth - node.ply, node.here.key, node.bestMove.from, node.bestMove.to);
        bestFrom = node.bestMove.from;
        bestTo = node.bestMove.to;
        return true;
    }
    return false;
}

// A leaf scored without making its move, from the node's own score and hashes: a repetition
// is a draw.
[[gnu::always_inline]] static inline int score_leaf_unmade(const Node& node, const Move& m) {
    const LookAhead move = look_ahead_of(m);
    if ((ASK_EVERY_LEAF || (node.lineMayRepeat && move_may_repeat(move, node.pawnMovesMayRepeat))) &&
        history_count_after(node.here, node.side, move) >= REPEATED)
        return 0;
    nodeCount++;
    return evaluate_after(node.staticScore, node.side, move);
}

static int search_node(int side, int ply, int plies, int alpha, int beta, int horizon);

// A move made: a repetition is a draw, past the horizon the position is a leaf scored as it
// stands, else it is searched as a node (and below says so), with the horizon given.
[[gnu::always_inline]] static inline int score_made(const Node& node, const Move& m, int horizon,
                                                    bool& below) {
    const int side = node.side;
    int score;
    make_move(side, look_ahead_of(m));
    if (history_count(lastHistoryIndex, lastHashKey) >= REPEATED) {
        score = 0;
    } else if (node.ply >= horizon) {
        score = evaluate_for(side);
        nodeCount++;
    } else {
        score = -search_node(1 - side, node.ply + ONE_PLY, node.plies + 1, -node.beta, -node.alpha, horizon);
        below = true;
    }
    unmake_move(side);
    return score;
}

// Step 4, for one move (listed at index, or met straight from the generator with index -1):
// a reversible move that completes the hundred plies is a draw, and the king's capture
// refutes the move before it; at and past the horizon a capture is searched on,
// CAPTURE_EXTENSION deeper, and every other move is a leaf, scored without making it where it
// can (a listed move that is no castling can be looked past whenever the stack has room).
[[gnu::always_inline]] static inline Outcome examine_move(Node& node, const Move& m, int index) {
    int score;
    bool below = false;
    if (node.halfMoves + 1 >= FIFTY_MOVE_PLIES && m.target >= 0 && m.captured == EMPTY &&
        m.moved != PAWN && m.moved != -PAWN) {
        score = 0;
    } else if (m.captured == KING || m.captured == -KING) {
        score = KING_CAPTURE - node.ply;
        nodeCount++;
    } else {
        const int extension = (m.captured != EMPTY && node.ply >= node.horizon) ? CAPTURE_EXTENSION : 0;
        if (node.ply >= node.horizon + extension && m.from != CASTLING && node.roomToLook)
            score = score_leaf_unmade(node, m);
        else
            score = score_made(node, m, node.horizon + extension, below);
        if (searchAbandoned) return Outcome::ABANDONED;
    }
    return settle_move(node, score, m, index, below) ? Outcome::REFUTED : Outcome::GO_ON;
}

// Whether a quiet move of an ordinary piece, met straight from the generator, repeats a
// position of the line (looked up only where the line leaves room for that).
[[gnu::always_inline]] static inline bool quiet_move_repeats(const Node& node, int from, int to, int moved) {
    if (!ASK_EVERY_LEAF && !node.lineMayRepeat) return false;
    const LookAhead move{from, to, to, moved, EMPTY, moved};
    return (ASK_EVERY_LEAF || move_may_repeat(move, node.pawnMovesMayRepeat)) &&
           history_count_after(node.here, node.side, move) >= REPEATED;
}

// Step 4, for the targets of one ordinary piece taken straight off the generator: a capture
// is examined as a listed move would be, a quiet move is a leaf scored from the piece's row
// of terms.
[[gnu::always_inline]] static inline Outcome examine_piece_targets(Node& node, int from, int moved,
                                                                   Bitboard targets) {
    const int side = node.side;
    const Bitboard theirs = side == 0 ? board.b : board.w;
    const int* terms = piece_terms_of(moved);
    const int leaving = terms[from];  // the piece's term on the square it leaves
    for (; targets != 0; targets &= targets - 1) {
        const int to = first_square(targets);
        if ((theirs >> to) & 1) {
            const Move capture{from, to, std::int8_t(to), std::int8_t(moved), std::int8_t(board.currBoard[to]),
                               std::int8_t(moved)};
            const Outcome outcome = examine_move(node, capture, -1);
            if (outcome != Outcome::GO_ON) return outcome;
            continue;
        }
        int score;
        if (quiet_move_repeats(node, from, to, moved)) {
            score = 0;
        } else {
            score = score_after_move(node.staticScore, side, leaving, 0, terms[to]);
#ifdef ZEMUR_CHECK_EVALUATION
            if (score != evaluate_after(node.staticScore, side, LookAhead{from, to, to, moved, EMPTY, moved})) {
                std::printf("error: straight score of %d-%d %d\n", from, to, score);
                std::abort();
            }
#endif
            nodeCount++;
        }
        const Move m{from, to, std::int8_t(to), std::int8_t(moved), EMPTY, std::int8_t(moved)};
        if (settle_move(node, score, m, -1, false)) return Outcome::REFUTED;
    }
    return Outcome::GO_ON;
}

// Step 4, every move: the listed ones first, then, as the list runs out, the generator's
// next piece, straight (offTheGenerator) or listed.
[[gnu::always_inline]] static inline Outcome examine_moves(Node& node, MoveList& list,
                                                           GenerationCursor& cursor, bool offTheGenerator) {
    for (int i = 0;; i++) {
        while (i >= list.count) {
            int from, moved;
            Bitboard targets;
            if (!offTheGenerator || !take_plain_piece(node.side, cursor, from, moved, targets)) {
                if (!generate_next(node.side, list, cursor)) break;
                continue;
            }
            const Outcome outcome = examine_piece_targets(node, from, moved, targets);
            if (outcome != Outcome::GO_ON) return outcome;
        }
        if (i >= list.count) return Outcome::GO_ON;
        const Outcome outcome = examine_move(node, list.moves[i], i);
        if (outcome != Outcome::GO_ON) return outcome;
    }
}

// Step 5. Every move searched: the best one is stored, and at the root it is the answer (the
// first move when none raised alpha).
[[gnu::always_inline]] static inline void finish_node(const Node& node, const MoveList& list) {
    if (node.haveBest)
        tt_store(node.slot, searchDepth - node.ply, node.here.key, node.bestMove.from, node.bestMove.to);
    if (node.ply == 0) {
        bestFrom = node.haveBest ? node.bestMove.from : list.moves[0].from;
        bestTo = node.haveBest ? node.bestMove.to : list.moves[0].to;
        report_root_result(node.bestIndex, node.side, bestFrom, bestTo);
    }
}

// One node: side to move, ply (tenths) below the root and plies of the line, the window, and
// the horizon ply.
[[gnu::noinline]] static int search_node(int side, int ply, int plies, int alpha, int beta, int horizon) {
    if (search_gives_up()) return 0;
    Node node;
    node.side = side;
    node.ply = ply;
    node.plies = plies;
    node.horizon = horizon;
    node.alpha = alpha;
    node.beta = beta;
    node.keepsLine = collectPv && plies < PV_PLIES;
    if (node.keepsLine) pvLength[plies] = 0;  // the node's line starts empty
    node.halfMoves = fifty_move_count(plies);
    if (plies > 0 && node.halfMoves >= FIFTY_MOVE_PLIES) return 0;
    node.here = current_placement_hashes();
    node.slot = tt_slot(node.here.indexSum, node.here.key);
    tt_prefetch(node.slot);
    node.roomToLook = undoTop + 1 < UNDO_CAPACITY;
    node.haveBest = false;
    node.bestIndex = -1;
    node.bestMove = Move{};

    MoveList list;
    GenerationCursor cursor = start_generation(side, list);
    const bool offTheGenerator = ply >= horizon && ply != 0 && endgameMode == 0 &&
                                 node.halfMoves + 1 < FIFTY_MOVE_PLIES && node.roomToLook &&
                                 moves_always_fit(side);
    const bool mayHaveFewMoves = list_node_moves(node, list, cursor, offTheGenerator);
    if (searchAbandoned) return 0;
    settle_without_search(node, list, cursor, mayHaveFewMoves);

    node.staticScore = ply >= horizon ? evaluate() : 0;
    node.lineMayRepeat = line_may_repeat(side);  // the listed moves are side's
    node.pawnMovesMayRepeat = pawn_moves_may_repeat();
    switch (examine_moves(node, list, cursor, offTheGenerator)) {
    case Outcome::REFUTED: return node.alpha;
    case Outcome::ABANDONED: return 0;
    case Outcome::GO_ON: break;
    }
    finish_node(node, list);
    return node.alpha;
}

int alpha_beta(int side, int ply, int alpha, int beta, int horizon) {
    return search_node(side, ply, ply / ONE_PLY, alpha, beta, horizon);
}

int score_replies(int side, int plies) {
    return search_node(side, REPLY_SEARCH_PLY, plies, -WIDE_OPEN, WIDE_OPEN, REPLY_SEARCH_HORIZON);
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
