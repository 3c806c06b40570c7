// frontend/uci_go.cpp: go's words read into one record, the search that answers it, and the
// answer as the game's rules write it.
#include "frontend/uci_go.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "board/hashing.h"
#include "board/make_move.h"
#include "book/book.h"
#include "frontend/notation.h"
#include "frontend/session.h"
#include "frontend/uci_book.h"
#include "frontend/uci_chess_search.h"
#include "frontend/uci_during_search.h"
#include "frontend/uci_game.h"
#include "frontend/uci_options.h"
#include "frontend/uci_report.h"
#include "movegen/check.h"
#include "movegen/chess_moves.h"
#include "movegen/chess_perft.h"
#include "movegen/chess_text.h"
#include "movegen/legal.h"
#include "search/alpha_beta.h"
#include "search/driver.h"
#include "search/limits.h"
#include "search/transposition.h"

// The root moves of "go searchmoves" on the game's record, for the UCI mode's own search.
static ChessMove searchMovesOfGame[MAX_CHESS_MOVES];
static int searchMovesOfGameCount;

// A move text of the board the search plays on as the game writes it: the same text, but for a
// castling under Chess960, which the game writes as the king taking its rook. False when the
// game has no such legal move; *move is then left alone.
static bool game_move_text(const ChessPosition& p, const char* boardText, char out[6], ChessMove* move) {
    ChessMoveList list;
    list_chess_moves(p, list);
    for (int i = 0; i < list.count; i++) {
        ChessMove m = list.moves[i];
        char text[6];
        write_chess_move(p, m, text);
        if (move_kind(m) == MOVE_CASTLING && p.chess960) {
            char kingMove[6];
            write_king_move(p, m, kingMove);
            if (std::strcmp(kingMove, boardText) != 0) continue;
        } else if (std::strcmp(text, boardText) != 0) {
            continue;
        }
        std::memcpy(out, text, 6);
        *move = m;
        return true;
    }
    return false;
}

// The answer and its ponder move as the game writes them. An answer the game's rules do not
// allow (the search's board knows no en-passant capture, and refuses a long castling while
// b1 or b8 is attacked, so it can find no move where the game has one) gives way to the
// game's first legal move, without a ponder move; with no legal move at all it is "0000".
static void answer_by_game_rules(char answer[6], char ponder[6]) {
    const ChessPosition& p = uciGame.position;
    ChessMove played;
    if (!game_move_text(p, answer, answer, &played)) {
        ChessMoveList list;
        if (list_chess_moves(p, list) > 0) write_chess_move(p, list.moves[0], answer);
        else std::strcpy(answer, "0000");
        ponder[0] = '\0';
        return;
    }
    if (ponder[0] == '\0') return;
    ChessPosition after = p;
    make_chess_move(after, played);
    ChessMove reply;
    if (!game_move_text(after, ponder, ponder, &reply)) ponder[0] = '\0';
}

// A Chess960 castling, the king taking its rook, in the text of the search's board: the
// king's move. Any other text is left as it is.
static void board_move_text(char text[6]) {
    const ChessPosition& p = uciGame.position;
    ChessMove m = read_chess_move(p, text);
    if (m == NO_CHESS_MOVE || move_kind(m) != MOVE_CASTLING || !p.chess960) return;
    write_king_move(p, m, text);
}

static const char* const GO_WORDS[] = {"wtime", "btime", "winc",  "binc",   "movestogo", "movetime",
                                       "depth", "nodes", "mate", "infinite", "ponder", "searchmoves"};

static bool is_go_word(const char* word) {
    for (const char* w : GO_WORDS)
        if (std::strcmp(word, w) == 0) return true;
    return false;
}

// The moves after "searchmoves", up to the next word of go; those legal here by the rules of
// chess are kept, for each search in its own terms. Any other word is passed over, with an
// info string under "debug on". Returns the index of the last of them.
static int read_search_moves(const UciWords& line, int first, GoLimits& limits) {
    int i = first;
    for (; i < line.count && !is_go_word(line.words[i]); i++) {
        char text[6];
        int from, to;
        ChessMove m = move_text_of(line.words[i], text) ? read_chess_move(uciGame.position, text) : NO_CHESS_MOVE;
        if (m == NO_CHESS_MOVE) {
            char note[UCI_LINE_SIZE];
            std::snprintf(note, sizeof note, "searchmoves: %.100s is not a legal move here; passed over", line.words[i]);
            if (uciDebug) uci_say(note);
            continue;
        }
        bool known = false;
        for (int k = 0; k < searchMovesOfGameCount; k++) known = known || searchMovesOfGame[k] == m;
        if (!known) searchMovesOfGame[searchMovesOfGameCount++] = m;
        // A legal move's text always decodes on the board too.
        board_move_text(text);
        decode_move_text(text, &from, &to);
        map_castling(from, &from, &to);
        if (!move_is_legal(sideToMove, from, to) || limits.searchMoveCount == MAX_MOVES) continue;
        bool listed = false;
        for (int k = 0; k < limits.searchMoveCount; k++)
            listed = listed || (limits.searchMoves[k].from == from && limits.searchMoves[k].to == to);
        if (!listed) limits.searchMoves[limits.searchMoveCount++] = Move{from, to};
    }
    return i - 1;
}

// Times past this (about 31 years in milliseconds) are taken as this, and clocks below its
// negative as that, before any plan works with them: a plan multiplies and adds them.
static constexpr long long MOST_MILLISECONDS = 1000000000000LL;

static long long clamp_milliseconds(long long v) {
    return v < -MOST_MILLISECONDS ? -MOST_MILLISECONDS : v > MOST_MILLISECONDS ? MOST_MILLISECONDS : v;
}

// go's words into one record. Numbers too large for their field are taken as the largest.
static GoLimits read_go(const UciWords& line, int first, bool* searchMovesAsked) {
    GoLimits limits{};
    searchMovesOfGameCount = 0;
    limits.moveTime = NO_LIMIT;
    limits.nodes = NO_LIMIT;
    *searchMovesAsked = false;
    for (int i = first; i < line.count; i++) {
        const char* key = line.words[i];
        if (std::strcmp(key, "infinite") == 0) {
            limits.infinite = true;
            continue;
        }
        if (std::strcmp(key, "ponder") == 0) {
            limits.ponder = true;
            continue;
        }
        if (std::strcmp(key, "searchmoves") == 0) {
            *searchMovesAsked = true;
            i = read_search_moves(line, i + 1, limits);
            continue;
        }
        long long value;
        if (i + 1 >= line.count || !read_number(line.words[i + 1], &value)) continue;
        bool used = true;
        if (std::strcmp(key, "wtime") == 0 || std::strcmp(key, "btime") == 0) {
            int side = key[0] == 'w' ? 0 : 1;
            limits.clockGiven[side] = true;
            limits.clock[side] = clamp_milliseconds(value);
        } else if (std::strcmp(key, "winc") == 0 || std::strcmp(key, "binc") == 0) {
            limits.increment[key[0] == 'w' ? 0 : 1] = clamp_milliseconds(value);
        } else if (std::strcmp(key, "movestogo") == 0) {
            limits.movesToGo = clamp_int(value, 0, 1000000);
        } else if (std::strcmp(key, "movetime") == 0) {
            limits.moveTime = value < 0 ? 0 : clamp_milliseconds(value);
        } else if (std::strcmp(key, "depth") == 0) {
            limits.depth = clamp_int(value, 0, 1000000);
        } else if (std::strcmp(key, "nodes") == 0) {
            limits.nodes = value < 0 ? 0 : value;
        } else if (std::strcmp(key, "mate") == 0) {
            limits.mate = clamp_int(value, 0, 1000000);
        } else {
            used = false;
        }
        if (used) i++;
    }
    // With no limit at all the search goes on until "stop".
    if (!limits.clockGiven[0] && !limits.clockGiven[1] && limits.moveTime == NO_LIMIT &&
        limits.depth < 1 && limits.nodes == NO_LIMIT && limits.mate < 1)
        limits.infinite = true;
    return limits;
}

// The reply the last iteration's line expects after the answer, or else the table's move for
// the position after it; false when neither is a legal move there.
static bool ponder_reply(const Decision& decision, char out[6]) {
    Move line[PV_PLIES];
    int length = last_reported_line(line, PV_PLIES);
    make_move(sideToMove, decision.from, decision.to);
    int from = NO_HASH_MOVE, to = 0;
    if (length >= 2 && line[0].from == decision.from && line[0].to == decision.to) {
        from = line[1].from;
        to = line[1].to;
    } else {
        PlacementHashes here = current_placement_hashes();
        tt_probe(tt_slot(here.indexSum, here.key), here.key, from, to);
    }
    bool found = from != NO_HASH_MOVE && move_is_legal(1 - sideToMove, from, to);
    if (found) write_move_text(from, to, out);
    unmake_move(sideToMove);
    return found;
}

// go perft N: the leaves N plies below the game's position under each legal move, then their
// total, in the form perft tools read. False when the words hold no perft.
static bool count_perft(const UciWords& line, int first) {
    int at = first;
    while (at < line.count && std::strcmp(line.words[at], "perft") != 0) at++;
    long long depth;
    if (at + 1 >= line.count || !read_number(line.words[at + 1], &depth)) return false;
    ChessPosition p = uciGame.position;
    static PerftSplit split;
    std::uint64_t total = 1;
    if (depth >= 1) {
        chess_perft_split(p, clamp_int(depth, 1, 60), &split);
        for (int i = 0; i < split.roots.count; i++) {
            char text[6];
            write_chess_move(p, split.roots.moves[i], text);
            uci_send("%s: %llu", text, (unsigned long long)split.leaves[i]);
        }
        total = split.total;
    }
    uci_send("\nNodes searched: %llu\n", (unsigned long long)total);
    return true;
}

void go(const UciWords& line, int first) {
    if (count_perft(line, first)) return;
    bool searchMovesAsked;
    GoLimits limits = read_go(line, first, &searchMovesAsked);
    stopRequested = false;
    infiniteSearch = limits.infinite;
    // The UCI mode's own search looks for the mate until it finds one or is told to stop.
    endlessSearch = !classicSearch && limits.mate > 0 && !limits.clockGiven[sideToMove] &&
                    limits.moveTime == NO_LIMIT && limits.depth < 1 && limits.nodes == NO_LIMIT;
    ponderSearch = limits.ponder;
    char answer[6] = "0000";
    char ponder[6] = "";
    bool bookMayAnswer = !limits.infinite && !limits.ponder && !searchMovesAsked;
    bool byGameRules = !classicSearch;
    if (!classicSearch) {
        // The book's lines are those of the xboard-rules board; its answer is checked there.
        if (!(bookMayAnswer && bookEnabled && gamePly <= BOOK_PLIES && book_answer(answer)))
            chess_go(limits, searchMovesOfGame, searchMovesOfGameCount, timeOptions, input_interrupts, answer, ponder);
        else byGameRules = false;
    } else if (no_legal_moves(sideToMove)) {
        // the game's own rules may still have a move: answer_by_game_rules finds it
    } else if (bookMayAnswer && bookEnabled && gamePly <= BOOK_PLIES && book_answer(answer)) {
        // Under the xboard clock the book's move counts as a move choice for the budget.
        if (limits.clockGiven[sideToMove] && timeOptions.xboardClock)
            budget_for_book_move(clamp_int(limits.clock[sideToMove] / 10, 0, 2000000000));
    } else {
        // With none of the moves asked for legal on the board, every move is searched.
        Decision decision =
            choose_move_for(sideToMove, limits, timeOptions, half_move_clock(), input_interrupts);
        if (move_is_legal(sideToMove, decision.from, decision.to)) {
            write_move_text(decision.from, decision.to, answer);
            ponder_reply(decision, ponder);
        }
    }
    wait_for_stop();
    infiniteSearch = ponderSearch = endlessSearch = false;
    if (quitRequested) return;  // nothing is written after "quit"
    if (!byGameRules) answer_by_game_rules(answer, ponder);
    if (ponder[0] != '\0')
        uci_send("bestmove %s ponder %s", answer, ponder);
    else
        uci_send("bestmove %s", answer);
}
