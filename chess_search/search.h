// chess_search/search.h: the search of the UCI mode, on the record by the rules of chess:
// iterative deepening of a principal-variation search inside an aspiration window, cutoffs
// from the transposition table, a quiescence search of the captures that do not lose material
// (all moves in check), a check extension, null-move pruning, late-move reductions, reverse
// futility and futility pruning near the leaves, killer moves and a history of quiet cutoffs,
// and exact terminal scores: mate in plies from the root, stalemate, repetition, the fifty-move
// rule and bare kings as draws. Every bit of its state is in one ChessSearch record, which its
// owner keeps; the table it shares is the owner's too.
#pragma once
#include <chrono>
#include <cstdint>

#include "board/chess_position.h"
#include "chess_search/table.h"
#include "eval/chess_evaluate.h"
#include "movegen/chess_generator.h"

constexpr int MAX_PLY = 100;
constexpr int MATE_SCORE = 1000000;            // mated at the root; MATE_SCORE - n: mate in n plies
constexpr int MATE_BOUND = MATE_SCORE - 1000;  // beyond it a score is a mate
constexpr int INFINITE_SCORE = MATE_SCORE + 1;
constexpr int HISTORY_KEYS = 13000;            // the game's positions and the search's line
constexpr int MAX_LINES = 256;                 // MultiPV at most
constexpr int PAWN_SCORE = 750;                // 100 centipawns: the evaluation's pawn on its start square

// What one "go" asks: a depth, a node count, times (milliseconds from the start of the
// search, read only when infinite is false), a mate to find, the root moves to search.
struct ChessLimits {
    int depth;              // 0 for none
    long long nodes;        // negative for none
    long long optimum;      // no new depth is started past about half of it
    long long maximum;      // the search stops there (0 or less: after the first depth)
    int mate;               // moves, 0 for none
    bool infinite;          // no time limit: none was given, or the owner holds it back (ponder)
    int searchMoveCount;    // the root searches only these when above 0
    ChessMove searchMoves[MAX_CHESS_MOVES];
    int lines;              // MultiPV: the best this many root moves, each with a line of its own
};

struct ChessSearch;

// How the search tells its owner what it found and asks whether to stop.
struct ChessSearchHooks {
    // one line of a depth done: the depth, the line's rank (0 the best), its score and moves
    void (*iteration)(const ChessSearch& s, int depth, int rank, int score, const ChessMove* line, int length);
    bool (*interrupted)();  // looked at every 2,048 nodes: true stops the search
};

// One root move's line of the last depth, with its score.
struct ChessLine {
    int score;
    int length;
    ChessMove moves[MAX_PLY + 1];
};

struct ChessSearch {
    ChessPosition position;  // the root; the search leaves it as found
    ChessTable* table;
    const ChessTerms* terms;
    ChessLimits limits;
    ChessSearchHooks hooks;
    std::chrono::steady_clock::time_point start;
    // keys[0 .. keyCount - 1]: the game's positions since its last irreversible move, the root
    // last; the search appends its line.
    std::uint64_t keys[HISTORY_KEYS];
    int keyCount;
    long long nodes;
    int selectiveDepth;
    bool stopped;
    ChessMove killers[MAX_PLY][2];
    int history[2][64][64];
    int evals[MAX_PLY + 2];  // evaluate_chess (white's view) of the position at each ply of the line
    ChessMove pv[MAX_PLY + 1][MAX_PLY + 1];
    int pvLength[MAX_PLY + 1];
    int rootDepth;
    // The depth's lines so far, best first once the depth is done; the root passes over the
    // first moves of lines[0 .. excludedCount - 1].
    ChessLine lines[MAX_LINES];
    int excludedCount;
};

// Readies s for a search from its position: the owner has set position, table, limits, hooks
// and the game's keys; the clock starts here.
void start_chess_search(ChessSearch& s);

struct ChessAnswer {
    ChessMove move;    // NO_CHESS_MOVE when the root has no legal move
    ChessMove ponder;  // the expected reply, or NO_CHESS_MOVE
    int score;
    int lines;         // lines of the last depth, in s.lines, best first
};

// Deepens until a limit, the hook or a mate found says stop; the answer of the deepest depth
// done (a depth cut short counts when its first move was searched whole).
ChessAnswer run_chess_search(ChessSearch& s);

long long chess_search_elapsed(const ChessSearch& s);  // milliseconds since the start
