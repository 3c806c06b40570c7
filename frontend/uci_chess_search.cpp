// frontend/uci_chess_search.cpp: one search record for the UCI mode, its table, its lines.
#include "frontend/uci_chess_search.h"

#include <cstdio>
#include <cstring>

#include "chess_search/level.h"
#include "chess_search/search.h"
#include "frontend/uci_game.h"
#include "frontend/uci_report.h"
#include "movegen/chess_moves.h"
#include "movegen/chess_text.h"
#include "search/time_plan.h"

static ChessSearch record;  // the search of the UCI mode's "go"
static ChessTable table;
static int tableMegabytes = 16;
static bool pondering;          // a "go ponder" before its "ponderhit"
static TimePlan plan;           // what the clock allows once pondering is over
static bool planned;            // the go had a clock or a move time
static int lineCount = 1;       // MultiPV
static int levelElo = HIGHEST_ELO;  // the level asked for: UCI_Elo or Skill Level; HIGHEST_ELO is full strength
static std::uint64_t levelSeed;     // the random draws of a level's choice

void set_chess_table_size(int megabytes) {
    if (megabytes == tableMegabytes && table.buckets != nullptr) return;
    if (resize_table(table, megabytes)) tableMegabytes = megabytes;
}

void clear_chess_table() { clear_table(table); }

void set_chess_level(int elo) { levelElo = elo; }

void set_chess_lines(int lines) { lineCount = lines < 1 ? 1 : lines > MAX_LINES ? MAX_LINES : lines; }

// A score as UCI shows it: centipawns (the start square's pawn is 100) or mate in moves.
static void write_score(int score, char* out, std::size_t size) {
    if (score > MATE_BOUND) std::snprintf(out, size, "mate %d", (MATE_SCORE - score + 1) / 2);
    else if (score < -MATE_BOUND) std::snprintf(out, size, "mate %d", -(MATE_SCORE + score) / 2);
    else std::snprintf(out, size, "cp %d", score * 100 / PAWN_SCORE);
}

static void report_iteration(const ChessSearch& s, int depth, int rank, int score, const ChessMove* line, int length) {
    char text[UCI_LINE_SIZE];
    long long ms = chess_search_elapsed(s);
    char scoreText[32];
    write_score(score, scoreText, sizeof scoreText);
    // A single line is shown without its rank, as the UCI mode always has.
    char rankText[24] = "";
    if (s.limits.lines > 1) std::snprintf(rankText, sizeof rankText, " multipv %d", rank + 1);
    int n = std::snprintf(text, sizeof text, "info depth %d%s score %s nodes %lld time %lld", depth, rankText,
                          scoreText, s.nodes, ms);
    if (ms > 0) n += std::snprintf(text + n, sizeof text - std::size_t(n), " nps %lld", s.nodes * 1000 / ms);
    n += std::snprintf(text + n, sizeof text - std::size_t(n), " hashfull %d", table_fill(*s.table));
    // The line is written as the game's rules write it, along the positions it passes.
    ChessPosition p = s.position;
    for (int i = 0; i < length && n < int(sizeof text) - 16; i++) {
        char move[6];
        write_chess_move(p, line[i], move);
        n += std::snprintf(text + n, sizeof text - std::size_t(n), "%s%s", i == 0 ? " pv " : " ", move);
        make_chess_move(p, line[i]);
    }
    uci_send("%s", text);
}

// The go's clock or move time as the search's two times.
static void plan_limits(const GoLimits& limits, const TimeOptions& options, ChessLimits& out) {
    int side = uciGame.position.side;
    planned = false;
    if (limits.clockGiven[side]) {
        plan = plan_clock(limits.clock[side], limits.increment[side], limits.movesToGo, options);
        planned = true;
    }
    if (limits.moveTime != NO_LIMIT) {
        TimePlan fixed = plan_move_time(limits.moveTime, options);
        if (!planned || fixed.maximum < plan.maximum) plan = TimePlan{fixed.maximum * 2, fixed.maximum, true};
        planned = true;
    }
    out.optimum = planned ? plan.optimum : 0;
    out.maximum = planned ? plan.maximum : 0;
}

// A level's limits on top of the go's: its depth and node budget, and lines to choose from.
static void limit_to_level(ChessLimits& l, const ChessLevel& level) {
    if (l.depth <= 0 || l.depth > level.depth) l.depth = level.depth;
    if (l.nodes < 0 || l.nodes > level.nodes) l.nodes = level.nodes;
    if (l.lines < LEVEL_LINES) l.lines = LEVEL_LINES;
}

static void set_limits(const GoLimits& limits, const TimeOptions& options) {
    ChessLimits& l = record.limits;
    l.depth = limits.depth;
    l.nodes = limits.nodes == NO_LIMIT ? -1 : limits.nodes;
    l.mate = limits.mate;
    plan_limits(limits, options, l);
    pondering = limits.ponder;
    l.infinite = limits.infinite || limits.ponder || !planned;
}

void chess_ponder_hit() {
    if (!pondering) return;
    pondering = false;
    record.start = std::chrono::steady_clock::now();
    record.limits.infinite = !planned;
    record.limits.optimum = planned ? plan.optimum : 0;
    record.limits.maximum = planned ? plan.maximum : 0;
}

void chess_go(const GoLimits& limits, const ChessMove* searchMoves, int searchMoveCount, const TimeOptions& options,
              bool (*interrupted)(), char answer[6], char ponder[6]) {
    if (table.buckets == nullptr) set_chess_table_size(tableMegabytes);
    record.position = uciGame.position;
    record.table = &table;
    record.terms = &chess_terms(chess_endgame(uciGame.position));
    set_limits(limits, options);
    record.limits.lines = lineCount;
    bool limited = levelElo < HIGHEST_ELO;
    ChessLevel level = level_for_elo(levelElo);
    if (limited) limit_to_level(record.limits, level);
    record.limits.searchMoveCount = searchMoveCount;
    std::memcpy(record.limits.searchMoves, searchMoves, sizeof(ChessMove) * std::size_t(searchMoveCount));
    record.hooks = ChessSearchHooks{report_iteration, interrupted};
    // The game's positions back to its last irreversible move, the root last.
    int back = uciGame.position.halfMoves < uciGame.moveCount ? uciGame.position.halfMoves : uciGame.moveCount;
    record.keyCount = back + 1;
    std::memcpy(record.keys, uciGame.keys + uciGame.moveCount - back, sizeof(std::uint64_t) * std::size_t(back + 1));
    start_chess_search(record);
    ChessAnswer found = run_chess_search(record);
    std::strcpy(answer, "0000");
    ponder[0] = '\0';
    if (found.move == NO_CHESS_MOVE) return;
    if (limited && found.lines > 1) {
        if (levelSeed == 0) levelSeed = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) | 1;
        const ChessLine& chosen = record.lines[choose_line(record.lines, found.lines, level.margin, &levelSeed)];
        found.move = chosen.moves[0];
        found.ponder = chosen.length > 1 ? chosen.moves[1] : NO_CHESS_MOVE;
    }
    write_chess_move(uciGame.position, found.move, answer);
    // The reply to ponder on: the line's, else the table's move after the answer.
    ChessPosition after = uciGame.position;
    make_chess_move(after, found.move);
    ChessMove reply = found.ponder;
    if (reply == NO_CHESS_MOVE) {
        const TableEntry* entry = probe_table(table, after.key);
        if (entry != nullptr && chess_move_is_legal(after, entry->move)) reply = entry->move;
    }
    if (reply != NO_CHESS_MOVE) write_chess_move(after, reply, ponder);
}
