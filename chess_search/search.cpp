// chess_search/search.cpp: the deepening loop, the principal-variation search and the
// quiescence search, on the one record of the search.
#include "chess_search/search.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "chess_search/exchange.h"
#include "movegen/chess_moves.h"

static constexpr int PAWN_UNITS = PAWN_SCORE;
static constexpr int ASPIRATION = PAWN_UNITS / 3;
static const int VICTIM_VALUE[KING + 1] = {0, 1, 5, 3, 3, 9, 0};  // by kind: pawn, rook, ...

long long chess_search_elapsed(const ChessSearch& s) {
    auto spent = std::chrono::steady_clock::now() - s.start;
    return std::chrono::duration_cast<std::chrono::milliseconds>(spent).count();
}

void start_chess_search(ChessSearch& s) {
    s.start = std::chrono::steady_clock::now();
    s.evals[0] = evaluate_chess(s.position, *s.terms);
    s.nodes = 0;
    s.selectiveDepth = 0;
    s.stopped = false;
    std::memset(s.killers, 0, sizeof s.killers);
    std::memset(s.history, 0, sizeof s.history);
    s.table->age++;
}

// Stops at the node limit, the hard time limit or the owner's word; the clock and the owner
// are asked every 2,048 nodes.
static bool out_of_time(ChessSearch& s) {
    if (s.stopped) return true;
    if (s.limits.nodes >= 0 && s.nodes >= s.limits.nodes && s.rootDepth > 1) s.stopped = true;
    if ((s.nodes & 2047) != 0) return s.stopped;
    // The owner's stop counts from the second depth on: the first always completes.
    if (s.hooks.interrupted != nullptr && s.hooks.interrupted() && s.rootDepth > 1) s.stopped = true;
    if (!s.limits.infinite && s.rootDepth > 1 && chess_search_elapsed(s) >= s.limits.maximum)
        s.stopped = true;
    return s.stopped;
}

// The static score at ply for the side to move, kept along the line by make_in_search.
static int evaluate_here(const ChessSearch& s, int ply) {
    int score = s.evals[ply];
#ifdef ZEMUR_CHECK_EVALUATION
    if (score != evaluate_chess(s.position, *s.terms)) {
        std::printf("error: kept evaluation %d, computed afresh %d\n", score, evaluate_chess(s.position, *s.terms));
        std::abort();
    }
#endif
    return s.position.side == 0 ? score : -score;
}

// Mates are stored as distances from the node, so that a hit elsewhere in the tree reads true.
static int score_to_table(int score, int ply) {
    return score > MATE_BOUND ? score + ply : score < -MATE_BOUND ? score - ply : score;
}
static int score_from_table(int score, int ply) {
    return score > MATE_BOUND ? score - ply : score < -MATE_BOUND ? score + ply : score;
}

// Bare kings, or a king with one knight or bishop beside them: no mate can come.
static bool insufficient_material(const ChessPosition& p) {
    for (int colour = 0; colour < 2; colour++)
        if (p.pieces[colour][PAWN] | p.pieces[colour][ROOK] | p.pieces[colour][QUEEN]) return false;
    return count_bits(p.occupied) <= 3;
}

// The position repeats one since the last irreversible move (every second key back).
static bool repeated(const ChessSearch& s) {
    int back = s.position.halfMoves < s.keyCount - 1 ? s.position.halfMoves : s.keyCount - 1;
    std::uint64_t key = s.position.key;
    for (int i = 4; i <= back; i += 2)
        if (s.keys[s.keyCount - 1 - i] == key) return true;
    return false;
}

static bool has_pieces(const ChessPosition& p, int colour) {
    return (p.pieces[colour][KNIGHT] | p.pieces[colour][BISHOP] | p.pieces[colour][ROOK] | p.pieces[colour][QUEEN]) != 0;
}

static bool is_capture(const ChessPosition& p, ChessMove m) {
    return move_kind(m) == MOVE_EN_PASSANT || (move_kind(m) != MOVE_CASTLING && p.cell[move_to(m)] != EMPTY);
}

// Ordering scores: the table's move, then captures and promotions by the victim's value less
// a tenth of the attacker's, then the killers, then the quiet moves by their history.
static void score_moves(const ChessSearch& s, const ChessMoveList& list, ChessMove best, int ply, int scores[]) {
    const ChessPosition& p = s.position;
    for (int i = 0; i < list.count; i++) {
        ChessMove m = list.moves[i];
        int score;
        if (m == best) {
            score = 1 << 30;
        } else if (is_capture(p, m) || is_promotion(m)) {
            int victim = move_kind(m) == MOVE_EN_PASSANT ? PAWN : kind_of(p.cell[move_to(m)]);
            int attacker = kind_of(p.cell[move_from(m)]);
            score = (1 << 28) + VICTIM_VALUE[victim] * 100 - VICTIM_VALUE[attacker] + (is_promotion(m) ? move_kind(m) * 200 : 0);
        } else if (m == s.killers[ply][0]) {
            score = (1 << 27) + 1;
        } else if (m == s.killers[ply][1]) {
            score = 1 << 27;
        } else {
            score = s.history[p.side][move_from(m)][move_to(m)];
        }
        scores[i] = score;
    }
}

// Moves the best-scored of the moves from i on to i.
static ChessMove pick_move(ChessMoveList& list, int scores[], int i) {
    int best = i;
    for (int k = i + 1; k < list.count; k++)
        if (scores[k] > scores[best]) best = k;
    ChessMove m = list.moves[best];
    int score = scores[best];
    list.moves[best] = list.moves[i];
    scores[best] = scores[i];
    list.moves[i] = m;
    scores[i] = score;
    return m;
}

static void make_in_search(ChessSearch& s, ChessMove m, ChessUndo& undo, int ply) {
    s.evals[ply + 1] = evaluate_chess_after(s.position, m, s.evals[ply], *s.terms);
    undo = make_chess_move(s.position, m);
    s.keys[s.keyCount++] = s.position.key;
    s.nodes++;
}

static void unmake_in_search(ChessSearch& s, ChessMove m, const ChessUndo& undo) {
    unmake_chess_move(s.position, m, undo);
    s.keyCount--;
}

static int quiesce(ChessSearch& s, int alpha, int beta, int ply) {
    if (out_of_time(s)) return 0;
    if (ply > s.selectiveDepth) s.selectiveDepth = ply;
    bool inCheck = checkers_of(s.position) != 0;
    if (ply >= MAX_PLY) return inCheck ? 0 : evaluate_here(s, ply);
    int best = -INFINITE_SCORE;
    if (!inCheck) {
        best = evaluate_here(s, ply);
        if (best >= beta) return best;
        if (best > alpha) alpha = best;
    }
    ChessMoveList list;
    if (inCheck) list_chess_moves(s.position, list);
    else list_chess_captures(s.position, list);
    if (inCheck && list.count == 0) return -MATE_SCORE + ply;
    int scores[MAX_CHESS_MOVES];
    score_moves(s, list, NO_CHESS_MOVE, ply, scores);
    for (int i = 0; i < list.count; i++) {
        ChessMove m = pick_move(list, scores, i);
        if (!inCheck && !is_promotion(m) && !exchange_holds(s.position, m, 0)) continue;
        ChessUndo undo;
        make_in_search(s, m, undo, ply);
        int score = -quiesce(s, -beta, -alpha, ply + 1);
        unmake_in_search(s, m, undo);
        if (s.stopped) return 0;
        if (score > best) {
            best = score;
            if (score > alpha) alpha = score;
            if (score >= beta) break;
        }
    }
    return best;
}

static void update_line(ChessSearch& s, int ply, ChessMove m) {
    s.pv[ply][ply] = m;
    for (int k = ply + 1; k < s.pvLength[ply + 1]; k++) s.pv[ply][k] = s.pv[ply + 1][k];
    s.pvLength[ply] = s.pvLength[ply + 1] > ply + 1 ? s.pvLength[ply + 1] : ply + 1;
}

static void reward_quiet(ChessSearch& s, ChessMove m, int ply, int depth, const ChessMoveList& list, int tried) {
    if (s.killers[ply][0] != m) {
        s.killers[ply][1] = s.killers[ply][0];
        s.killers[ply][0] = m;
    }
    int side = s.position.side;
    int bonus = depth * depth;
    int* entry = &s.history[side][move_from(m)][move_to(m)];
    *entry += bonus - *entry * bonus / 16384;
    // The quiet moves tried before it failed to cut: they lose what it gains.
    for (int i = 0; i < tried; i++) {
        ChessMove other = list.moves[i];
        if (other == m || is_capture(s.position, other) || is_promotion(other)) continue;
        int* e = &s.history[side][move_from(other)][move_to(other)];
        *e -= bonus + *e * bonus / 16384;
    }
}

static bool root_move_allowed(const ChessSearch& s, ChessMove m) {
    for (int i = 0; i < s.excludedCount; i++)
        if (s.lines[i].moves[0] == m) return false;
    if (s.limits.searchMoveCount == 0) return true;
    for (int i = 0; i < s.limits.searchMoveCount; i++)
        if (s.limits.searchMoves[i] == m) return true;
    return false;
}

static int search(ChessSearch& s, int alpha, int beta, int depth, int ply, bool nullAllowed);

// Null-move pruning: the side to move passes; when even that holds beta the node is cut.
static bool null_move_cuts(ChessSearch& s, int beta, int depth, int ply) {
    ChessPosition& p = s.position;
    ChessUndo undo{p.key, p.castling, p.epSquare, p.halfMoves, EMPTY};
    if (p.epSquare != NO_SQUARE) p.key ^= chessKeys.epFile[file_of(p.epSquare)];
    p.epSquare = NO_SQUARE;
    p.side ^= 1;
    p.key ^= chessKeys.blackToMove;
    p.halfMoves = 0;  // no repetition across a pass
    s.keys[s.keyCount++] = p.key;
    s.evals[ply + 1] = s.evals[ply];
    int reduction = 3 + depth / 6;
    int score = -search(s, -beta, -beta + 1, depth - 1 - reduction, ply + 1, false);
    s.keyCount--;
    p.side ^= 1;
    p.key = undo.key;
    p.epSquare = undo.epSquare;
    p.halfMoves = undo.halfMoves;
    return !s.stopped && score >= beta;
}

// A draw by repetition, bare kings or the fifty-move rule (unless the move that ends the
// hundredth ply mated): true, with *score, when the node below the root is one.
static bool drawn(const ChessSearch& s, int ply, int* score) {
    const ChessPosition& p = s.position;
    if (repeated(s) || insufficient_material(p)) return *score = 0, true;
    if (p.halfMoves < 100) return false;
    ChessMoveList list;
    bool mated = checkers_of(p) != 0 && list_chess_moves(p, list) == 0;
    return *score = mated ? -MATE_SCORE + ply : 0, true;
}

// The node's verdict before its moves: a mate-distance bound or a table cutoff. True, with
// *score, when the node is settled.
static bool settled_early(ChessSearch& s, int& alpha, int& beta, int depth, int ply, bool pvNode,
                          ChessMove* tableMove, int* score) {
    const ChessPosition& p = s.position;
    if (ply > 0) {
        if (-MATE_SCORE + ply > alpha) alpha = -MATE_SCORE + ply;
        if (MATE_SCORE - ply - 1 < beta) beta = MATE_SCORE - ply - 1;
        if (alpha >= beta) return *score = alpha, true;
    }
    const TableEntry* entry = probe_table(*s.table, p.key);
    if (entry == nullptr) return false;
    *tableMove = entry->move;
    int stored = score_from_table(entry->score, ply);
    if (pvNode || entry->depth < depth) return false;
    if ((entry->bound == BOUND_EXACT) || (entry->bound == BOUND_LOWER && stored >= beta) ||
        (entry->bound == BOUND_UPPER && stored <= alpha))
        return *score = stored, true;
    return false;
}

static int search(ChessSearch& s, int alpha, int beta, int depth, int ply, bool nullAllowed) {
    s.pvLength[ply] = ply;
    int draw;
    if (ply > 0 && drawn(s, ply, &draw)) return draw;
    if (depth <= 0 || ply >= MAX_PLY) return quiesce(s, alpha, beta, ply);
    if (out_of_time(s)) return 0;
    bool pvNode = beta - alpha > 1;
    ChessMove tableMove = NO_CHESS_MOVE;
    int early;
    if (settled_early(s, alpha, beta, depth, ply, pvNode, &tableMove, &early)) return early;
    ChessPosition& p = s.position;
    bool inCheck = checkers_of(p) != 0;
    int staticEval = inCheck ? -INFINITE_SCORE : evaluate_here(s, ply);
    if (!pvNode && !inCheck && ply > 0) {
        if (depth <= 6 && staticEval - 120 * PAWN_UNITS / 100 * depth >= beta && beta > -MATE_BOUND)
            return staticEval;
        if (nullAllowed && depth >= 3 && staticEval >= beta && has_pieces(p, p.side) && beta > -MATE_BOUND &&
            null_move_cuts(s, beta, depth, ply))
            return beta;
    }
    ChessMoveList list;
    if (list_chess_moves(p, list) == 0) return inCheck ? -MATE_SCORE + ply : 0;
    int scores[MAX_CHESS_MOVES];
    score_moves(s, list, tableMove, ply, scores);
    int best = -INFINITE_SCORE, bestAlpha = alpha;
    ChessMove bestMove = NO_CHESS_MOVE;
    int searched = 0;
    bool futile = !pvNode && !inCheck && depth <= 3 && staticEval + PAWN_UNITS * depth <= alpha;
    for (int i = 0; i < list.count; i++) {
        ChessMove m = pick_move(list, scores, i);
        if (ply == 0 && !root_move_allowed(s, m)) continue;
        bool quiet = !is_capture(p, m) && !is_promotion(m);
        ChessUndo undo;
        make_in_search(s, m, undo, ply);
        bool givesCheck = checkers_of(p) != 0;
        if (futile && quiet && !givesCheck && searched > 0) {
            unmake_in_search(s, m, undo);
            continue;
        }
        int extension = givesCheck ? 1 : 0;
        int score;
        if (searched == 0) {
            score = -search(s, -beta, -alpha, depth - 1 + extension, ply + 1, true);
        } else {
            int reduction = 0;
            if (depth >= 3 && searched >= 3 && quiet && !inCheck && !givesCheck) {
                reduction = 1 + (searched >= 8) + (depth >= 8);
                if (pvNode) reduction--;
            }
            score = -search(s, -alpha - 1, -alpha, depth - 1 + extension - reduction, ply + 1, true);
            if (score > alpha && reduction > 0)
                score = -search(s, -alpha - 1, -alpha, depth - 1 + extension, ply + 1, true);
            if (score > alpha && score < beta)
                score = -search(s, -beta, -alpha, depth - 1 + extension, ply + 1, true);
        }
        unmake_in_search(s, m, undo);
        if (s.stopped) return ply == 0 && searched > 0 ? best : 0;  // the root keeps what it has
        searched++;
        if (score > best) {
            best = score;
            bestMove = m;
            if (score > alpha) {
                alpha = score;
                update_line(s, ply, m);
                if (score >= beta) {
                    if (quiet) reward_quiet(s, m, ply, depth, list, i);
                    break;
                }
            }
        }
    }
    if (searched == 0) return ply == 0 ? -INFINITE_SCORE : alpha;  // every move pruned
    int bound = best >= beta ? BOUND_LOWER : best > bestAlpha ? BOUND_EXACT : BOUND_UPPER;
    if (ply == 0 && s.excludedCount > 0) return best;  // a later line's best is not the root's
    store_table(*s.table, p.key, bestMove, depth, score_to_table(best, ply), bound);
    return best;
}

// One depth inside an aspiration window around the last score, widened until it holds.
static int search_root(ChessSearch& s, int depth, int last) {
    int delta = ASPIRATION;
    int alpha = depth >= 4 ? last - delta : -INFINITE_SCORE;
    int beta = depth >= 4 ? last + delta : INFINITE_SCORE;
    for (;;) {
        int score = search(s, alpha, beta, depth, 0, false);
        if (s.stopped) return score;
        if (score <= alpha && alpha > -INFINITE_SCORE) {
            alpha = score - delta > -INFINITE_SCORE ? score - delta : -INFINITE_SCORE;
        } else if (score >= beta && beta < INFINITE_SCORE) {
            beta = score + delta < INFINITE_SCORE ? score + delta : INFINITE_SCORE;
        } else {
            return score;
        }
        delta *= 2;
    }
}

// The moves to mate of a mate score, for "go mate".
static int mate_moves(int score) { return score > MATE_BOUND ? (MATE_SCORE - score + 1) / 2 : 0; }

// The root moves the search may play: the listed ones, or all.
static int allowed_roots(const ChessSearch& s, const ChessMoveList& roots) {
    int count = 0;
    for (int i = 0; i < roots.count; i++) count += root_move_allowed(s, roots.moves[i]);
    return count;
}

// The best `wanted` lines of one depth, each searched with the moves of the lines before it
// left out, then put in order of score, best first. Returns how many have a move: fewer than
// wanted when the search was stopped.
static int search_lines(ChessSearch& s, int depth, int wanted, const int last[]) {
    int found = 0;
    for (int k = 0; k < wanted; k++) {
        s.excludedCount = k;
        int score = search_root(s, depth, last[k]);
        if (s.pvLength[0] == 0) break;
        ChessLine& line = s.lines[k];
        line.score = score;
        line.length = s.pvLength[0];
        std::memcpy(line.moves, s.pv[0], sizeof(ChessMove) * std::size_t(line.length));
        found++;
        if (s.stopped) break;
    }
    s.excludedCount = 0;
    for (int k = 1; k < found; k++)
        for (int j = k; j > 0 && s.lines[j].score > s.lines[j - 1].score; j--) std::swap(s.lines[j], s.lines[j - 1]);
    return found;
}

ChessAnswer run_chess_search(ChessSearch& s) {
    ChessAnswer answer{NO_CHESS_MOVE, NO_CHESS_MOVE, 0, 0};
    ChessMoveList roots;
    s.excludedCount = 0;
    if (list_chess_moves(s.position, roots) == 0) return answer;
    answer.move = roots.moves[0];
    for (int i = 0; i < roots.count && s.limits.searchMoveCount > 0; i++)
        if (root_move_allowed(s, roots.moves[i])) {
            answer.move = roots.moves[i];
            break;
        }
    int wanted = s.limits.lines > 1 ? s.limits.lines : 1;
    if (wanted > MAX_LINES) wanted = MAX_LINES;
    if (wanted > 1 && wanted > allowed_roots(s, roots)) wanted = allowed_roots(s, roots);
    int last[MAX_LINES] = {};
    int most = s.limits.depth > 0 && s.limits.depth < MAX_PLY ? s.limits.depth : MAX_PLY - 1;
    for (int depth = 1; depth <= most; depth++) {
        s.rootDepth = depth;
        // A depth cut short still counts when its line is there: the first move was done.
        int found = search_lines(s, depth, wanted, last);
        if (found == 0) break;
        const ChessLine& best = s.lines[0];
        answer.move = best.moves[0];
        answer.ponder = best.length > 1 ? best.moves[1] : NO_CHESS_MOVE;
        answer.score = best.score;
        answer.lines = found;
        for (int k = 0; k < found && s.hooks.iteration != nullptr; k++)
            s.hooks.iteration(s, depth, k, s.lines[k].score, s.lines[k].moves, s.lines[k].length);
        // The answer may come from a depth cut short: its lines are the ones shown last.
        if (s.stopped) break;
        for (int k = 0; k < found; k++) last[k] = s.lines[k].score;
        if (s.limits.mate > 0 && mate_moves(best.score) > 0 && mate_moves(best.score) <= s.limits.mate) break;
        if (!s.limits.infinite && chess_search_elapsed(s) * 2 >= s.limits.optimum) break;
    }
    return answer;
}
