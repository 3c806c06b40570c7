// frontend/uci.cpp: the UCI command loop and its commands. While a search runs, the input is
// looked at where the search looks at its clock: "isready" is answered at once, "stop",
// "ponderhit" and "quit" are acted on, and every other line waits until the search is over.
#include "frontend/uci.h"

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <strings.h>
#ifdef __linux__
#include <unistd.h>
#endif

#include "board/fen.h"
#include "board/hashing.h"
#include "board/make_move.h"
#include "book/book.h"
#include "frontend/input.h"
#include "frontend/new_game.h"
#include "frontend/notation.h"
#include "frontend/session.h"
#include "chess_search/level.h"
#include "chess_search/search.h"
#include "frontend/uci_chess_search.h"
#include "frontend/uci_game.h"
#include "frontend/uci_report.h"
#include "movegen/check.h"
#include "movegen/chess_moves.h"
#include "movegen/chess_perft.h"
#include "movegen/chess_text.h"
#include "movegen/legal.h"
#include "search/alpha_beta.h"
#include "search/driver.h"
#include "search/limits.h"
#include "search/report.h"
#include "search/transposition.h"

#ifndef ZEMUR_VERSION
#define ZEMUR_VERSION "1.0.0"
#endif

static constexpr int MAX_TOKENS = INPUT_BUFFER_SIZE / 2 + 1;
static constexpr int BOOK_FILE_SIZE = 1024;

static char line[INPUT_BUFFER_SIZE + 1];      // the command being handled
static char pollLine[INPUT_BUFFER_SIZE + 1];  // a line that arrives during a search
static char* tokens[MAX_TOKENS];
static int tokenCount;

// The book: the file asked for, whether it loaded, and whether the engine may use it.
static char bookFile[BOOK_FILE_SIZE] = "zemurbook.txt";
static bool bookLoaded;
static bool ownBook = true;

// The game as the GUI last gave it: its starting position and the moves made from there,
// each with the side that made it and the steps it took on the board (2 for en passant).
struct GameMoveText {
    char text[6];
    int side;
    int steps;
};
static char baseText[INPUT_BUFFER_SIZE + 1] = "startpos";
static FenPosition basePosition;
static GameMoveText gameMoves[GAME_PLY_LIMIT];
static int gameMoveCount;
static GameMoveText earlierMoves[GAME_PLY_LIMIT];  // the game kept while another is tried

// The options beside the book's.
// The UCI mode's own search has a table of Hash MiB, 16 unless set. The classic search keeps
// the table it always had (32,768 slots, what Hash 1 gives it, so that its output is as it
// always was) until Hash is set, and takes at most its whole table, TT_MEGABYTES (40 MiB).
static constexpr int DEFAULT_HASH_MB = 16;
static constexpr int MOST_HASH_MB = 4096;
static constexpr int MOST_CLASSIC_HASH_MB = TT_MEGABYTES;
static constexpr int DEFAULT_MOVE_OVERHEAD = 10;
static constexpr int MOST_MOVE_OVERHEAD = 5000;
static TimeOptions timeOptions{DEFAULT_MOVE_OVERHEAD, false, false};
static bool chess960;  // UCI_Chess960: positions read, and castlings written, as Chess960
// Classic Search: the xboard mode's search answers go; otherwise the UCI mode's own.
static constexpr bool CLASSIC_SEARCH_DEFAULT = false;
static bool classicSearch = CLASSIC_SEARCH_DEFAULT;
// The root moves of "go searchmoves" on the game's record, for the UCI mode's own search.
static ChessMove searchMovesOfGame[MAX_CHESS_MOVES];
static int searchMovesOfGameCount;

// The search in progress.
static bool stopRequested;
static bool quitRequested;
static bool infiniteSearch;  // "go infinite": the answer waits for "stop"
static bool endlessSearch;   // a search only "stop" or the end of input can end: "go mate N" alone
static bool ponderSearch;    // "go ponder" before its "ponderhit": the answer waits too

static const char* const COMMANDS[] = {"uci",     "debug",      "isready",  "setoption",
                                       "register", "ucinewgame", "position", "go",
                                       "stop",    "ponderhit",  "quit"};

static bool is_command(const char* word) {
    for (const char* c : COMMANDS)
        if (std::strcmp(word, c) == 0) return true;
    return false;
}

static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Splits text in place into tokens; false when it has more than MAX_TOKENS.
static bool split(char* text) {
    tokenCount = 0;
    char* p = text;
    for (;;) {
        while (is_space(*p)) p++;
        if (*p == '\0') return true;
        if (tokenCount == MAX_TOKENS) return false;
        tokens[tokenCount++] = p;
        while (*p && !is_space(*p)) p++;
        if (*p) *p++ = '\0';
    }
}

// The first word of text that is a command (unknown words before it are passed over, as
// the protocol asks), into word; empty when there is none. text is left as it is.
static void command_word(const char* text, char word[16]) {
    word[0] = '\0';
    const char* p = text;
    for (;;) {
        while (is_space(*p)) p++;
        if (*p == '\0') return;
        const char* start = p;
        while (*p && !is_space(*p)) p++;
        std::size_t length = std::size_t(p - start);
        if (length < 16) {
            std::memcpy(word, start, length);
            word[length] = '\0';
            if (is_command(word)) return;
        }
        word[0] = '\0';
    }
}

static void say(const char* text) { uci_send("info string %s", text); }

static void update_book_use() {
    bookWanted = bookLoaded && ownBook ? 1 : 0;
    if (!bookWanted) bookEnabled = 0;
}

// The strength options: UCI_Elo when UCI_LimitStrength is on, else Skill Level below 20.
constexpr int DEFAULT_ELO = 1500;
struct LevelOptions {
    bool limited;
    int elo;
    int skill;
};
static LevelOptions level{false, DEFAULT_ELO, 20};

static int level_elo(const LevelOptions& o) {
    return o.limited ? o.elo : o.skill < 20 ? elo_for_skill(o.skill) : HIGHEST_ELO;
}

static void answer_uci() {
    uci_send("id name Zemur %s", ZEMUR_VERSION);
    uci_send("id author the Zemur developers");
    uci_send("option name OwnBook type check default true");
    uci_send("option name BookFile type string default zemurbook.txt");
    uci_send("option name Hash type spin default %d min 1 max %d", DEFAULT_HASH_MB, MOST_HASH_MB);
    uci_send("option name Clear Hash type button");
    uci_send("option name Threads type spin default 1 min 1 max 1");
    uci_send("option name Ponder type check default false");
    uci_send("option name Move Overhead type spin default %d min 0 max %d", DEFAULT_MOVE_OVERHEAD,
             MOST_MOVE_OVERHEAD);
    uci_send("option name Xboard Clock type check default false");
    uci_send("option name UCI_Chess960 type check default false");
    uci_send("option name Classic Search type check default %s", CLASSIC_SEARCH_DEFAULT ? "true" : "false");
    uci_send("option name MultiPV type spin default 1 min 1 max %d", MAX_LINES);
    uci_send("option name UCI_LimitStrength type check default false");
    uci_send("option name UCI_Elo type spin default %d min %d max %d", DEFAULT_ELO, LOWEST_ELO, HIGHEST_ELO);
    uci_send("option name Skill Level type spin default 20 min 0 max 20");
    uci_send("uciok");
}

static bool read_number(const char* text, long long* value) {
    char* end;
    long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0') return false;
    *value = v;
    return true;
}

static int clamp_int(long long v, int low, int high) {
    return v < low ? low : v > high ? high : int(v);
}

static bool is_true(const char* value) { return strcasecmp(value, "true") == 0; }


// setoption name <name> [value <value>]: the name and the value may hold spaces.
static void set_option(int first) {
    char name[256] = "", value[BOOK_FILE_SIZE] = "";
    char* into = nullptr;
    std::size_t room = 0;
    for (int i = first; i < tokenCount; i++) {
        if (std::strcmp(tokens[i], "name") == 0 && into == nullptr) {
            into = name;
            room = sizeof name;
        } else if (std::strcmp(tokens[i], "value") == 0 && into == name) {
            into = value;
            room = sizeof value;
        } else if (into != nullptr) {
            std::size_t used = std::strlen(into);
            std::snprintf(into + used, room - used, "%s%s", used ? " " : "", tokens[i]);
        }
    }
    long long number = 0;
    bool numeric = read_number(value, &number);
    if (strcasecmp(name, "Hash") == 0 && numeric) {
        tt_resize(clamp_int(number, 1, MOST_CLASSIC_HASH_MB));
        set_chess_table_size(clamp_int(number, 1, MOST_HASH_MB));
        return;
    } else if (strcasecmp(name, "Clear Hash") == 0) {
        tt_clear();
        clear_chess_table();
        return;
    } else if (strcasecmp(name, "Classic Search") == 0) {
        classicSearch = is_true(value);
        return;
    } else if (strcasecmp(name, "UCI_LimitStrength") == 0) {
        level.limited = is_true(value);
        set_chess_level(level_elo(level));
        return;
    } else if (strcasecmp(name, "UCI_Elo") == 0 && numeric) {
        level.elo = clamp_int(number, LOWEST_ELO, HIGHEST_ELO);
        set_chess_level(level_elo(level));
        return;
    } else if (strcasecmp(name, "Skill Level") == 0 && numeric) {
        level.skill = clamp_int(number, 0, 20);
        set_chess_level(level_elo(level));
        return;
    } else if (strcasecmp(name, "MultiPV") == 0 && numeric) {
        set_chess_lines(clamp_int(number, 1, MAX_LINES));
        return;
    } else if (strcasecmp(name, "Threads") == 0 && numeric) {
        return;  // one thread, whatever is asked
    } else if (strcasecmp(name, "Ponder") == 0) {
        timeOptions.ponder = is_true(value);
        return;
    } else if (strcasecmp(name, "Move Overhead") == 0 && numeric) {
        timeOptions.moveOverhead = clamp_int(number, 0, MOST_MOVE_OVERHEAD);
        return;
    } else if (strcasecmp(name, "Xboard Clock") == 0) {
        timeOptions.xboardClock = is_true(value);
        return;
    } else if (strcasecmp(name, "UCI_Chess960") == 0) {
        chess960 = is_true(value);
        return;
    } else if (strcasecmp(name, "OwnBook") == 0) {
        ownBook = strcasecmp(value, "false") != 0;
    } else if (strcasecmp(name, "BookFile") == 0) {
        std::snprintf(bookFile, sizeof bookFile, "%s", value);
        bookLoaded = load_book_quietly(bookFile);
        if (!bookLoaded) say("cannot read the book file; playing without a book");
    } else {
        if (uciDebug) say("no such option");
        return;
    }
    // A change counts at once while the game is still at its start position; otherwise the
    // book stays off until the next new game.
    update_book_use();
    bool atStart = gameMoveCount == 0 && std::strcmp(baseText, "startpos") == 0;
    bookEnabled = bookWanted && atStart ? 1 : 0;
}

static void take_back_moves(int keep) {
    while (gameMoveCount > keep) {
        const GameMoveText& m = gameMoves[--gameMoveCount];
        for (int i = 0; i < m.steps; i++) unmake_move(m.side);
    }
}

static void take_back_game() { take_back_moves(0); }

// A move text as GUIs send it, in the form play_exact_move reads: the promotion letter in
// lower case. False when it is too long to be a move.
static bool move_text_of(const char* text, char out[6]) {
    std::size_t length = std::strlen(text);
    if (length > 5) return false;
    std::memcpy(out, text, length + 1);
    if (length == 5) out[4] = char(std::tolower((unsigned char)out[4]));
    return true;
}

// Plays moves[first ..] after the game's moves; on a move that cannot be played, takes back
// what it played and returns that move's text, with *full set when the reason is that the
// game has used all the steps it may take.
static const char* play_game_moves(char** moves, int count, int first, bool* full) {
    int before = gameMoveCount;
    *full = false;
    for (int i = first; i < count; i++) {
        int side = (basePosition.side + gameMoveCount) % 2;
        char text[6];
        int steps = move_text_of(moves[i], text) ? play_exact_move(text, side) : 0;
        if (steps == 0) {
            *full = undoTop + 1 + 1 > GAME_PLY_LIMIT;
            take_back_moves(before);
            return moves[i];
        }
        GameMoveText& m = gameMoves[gameMoveCount++];
        std::snprintf(m.text, sizeof m.text, "%s", text);
        m.side = side;
        m.steps = steps;
    }
    return nullptr;
}

// The book's path is the game's first moves, as the xboard mode builds it move by move.
static void rebuild_usrpath() {
    std::memset(usrpath, 0, sizeof usrpath);
    for (int i = 0; i < gameMoveCount && i < BOOK_PLIES - 1; i++) extend_usrpath(gameMoves[i].text, gameMoves[i].side);
}

static bool same_moves(char** moves, int count) {
    if (count < gameMoveCount) return false;
    for (int i = 0; i < gameMoveCount; i++) {
        char text[6];
        if (!move_text_of(moves[i], text) || std::strcmp(text, gameMoves[i].text) != 0) return false;
    }
    return true;
}

// A seed for the book's order that differs from game to game and between processes started
// at the same moment.
static std::uint32_t fresh_seed() {
    static std::uint32_t games;
    std::uint32_t seed = std::uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
    seed ^= std::uint32_t(std::chrono::system_clock::now().time_since_epoch().count() >> 10);
    try {
        std::random_device device;
        seed ^= device();
    } catch (...) {
        // no device: the clocks alone
    }
    return seed + 0x9E3779B9u * ++games;
}

static void refuse_position(const char* reason, const char* detail) {
    char text[300];
    std::snprintf(text, sizeof text, "position refused: %s%s%.100s", reason, detail ? " " : "",
                  detail ? detail : "");
    say(text);
}

static bool refuse_moves(bool full, const char* bad) {
    if (full) refuse_position("too many moves", nullptr);
    else refuse_position("illegal move", bad);
    return false;
}

// The game on the board of the xboard rules, which the search plays on: text is "startpos"
// or the FEN read into position. A game that goes on from the one before plays only the new
// moves; any other starts a new game. False, with the reason said, when a move cannot be
// played there; the board is then as it was.
static bool follow_on_board(const char* text, const FenPosition& position, char** moves, int count) {
    bool full;
    if (std::strcmp(text, baseText) == 0 && same_moves(moves, count)) {
        if (const char* bad = play_game_moves(moves, count, gameMoveCount, &full))
            return refuse_moves(full, bad);
    } else {
        // Tried on the board first; the game before is put back if the new one fails.
        int earlierCount = gameMoveCount;
        std::memcpy(earlierMoves, gameMoves, sizeof(GameMoveText) * std::size_t(earlierCount));
        FenPosition earlierBase = basePosition;
        take_back_game();
        apply_fen(position);
        basePosition = position;
        const char* bad = play_game_moves(moves, count, 0, &full);
        if (bad != nullptr) {
            char badText[6];
            std::snprintf(badText, sizeof badText, "%s", bad);
            basePosition = earlierBase;
            apply_fen(earlierBase);
            for (int k = 0; k < earlierCount; k++) {
                const GameMoveText& m = earlierMoves[k];
                play_exact_move(m.text, m.side);
                gameMoves[gameMoveCount++] = m;
            }
            return refuse_moves(full, badText);
        }
        take_back_game();
        start_game_from(position);
        shuffle_book(fresh_seed());
        play_game_moves(moves, count, 0, &full);
        std::snprintf(baseText, sizeof baseText, "%s", text);
    }
    sideToMove = (basePosition.side + gameMoveCount) % 2;
    if (bookEnabled) rebuild_usrpath();
    return true;
}


// position startpos|fen <fields> [moves ...]: the game by the rules of chess, and beside it the
// same game on the board the search plays on (under Chess960 its position now, with the
// castlings that board knows). A bad FEN or a move that is not legal refuses the whole
// command, and the position stays as it was.
static void set_position(int first) {
    if (first >= tokenCount) return refuse_position("startpos or fen expected", nullptr);
    static char text[INPUT_BUFFER_SIZE + 1];
    int i = first + 1;
    if (std::strcmp(tokens[first], "startpos") == 0) {
        std::strcpy(text, "startpos");
    } else if (std::strcmp(tokens[first], "fen") == 0) {
        text[0] = '\0';
        std::size_t used = 0;
        for (; i < tokenCount && std::strcmp(tokens[i], "moves") != 0; i++)
            used += std::size_t(std::snprintf(text + used, sizeof text - used, "%s%s",
                                              used ? " " : "", tokens[i]));
    } else {
        return refuse_position("startpos or fen expected", nullptr);
    }
    const char* fenText = std::strcmp(text, "startpos") == 0 ? START_FEN : text;
    ChessPosition start;
    if (const char* error = read_chess_fen(fenText, chess960, &start)) return refuse_position("bad FEN:", error);
    char** moves = tokens + tokenCount;
    int count = 0;
    if (i < tokenCount && std::strcmp(tokens[i], "moves") == 0) {
        moves = tokens + i + 1;
        count = tokenCount - i - 1;
    }
    if (count > GAME_PLY_LIMIT - 2) return refuse_position("too many moves", nullptr);
    const char* detail = nullptr;
    if (const char* reason = read_uci_game(fenText, chess960, moves, count, &detail))
        return refuse_position(reason, detail);

    const char* boardText = text;
    static char boardFen[CHESS_FEN_SIZE];
    if (chess960) {
        xboard_rules_fen(read_game_position(), boardFen);
        boardText = boardFen;
        count = 0;
    }
    FenPosition position;
    read_fen(boardText == text ? fenText : boardText, &position);
    if (follow_on_board(boardText, position, moves, count)) keep_uci_game();
}

static void new_game() {
    start_new_game();
    clear_chess_table();
    shuffle_book(fresh_seed());
    FenPosition start;
    read_fen(START_FEN, &start);
    basePosition = start;
    std::strcpy(baseText, "startpos");
    gameMoveCount = 0;
    const char* detail;
    read_uci_game(START_FEN, chess960, nullptr, 0, &detail);
    keep_uci_game();
}

// A line that arrives while a search runs or its answer waits: "isready" is answered,
// "stop", "quit" and "ponderhit" are noted, and every other line is kept for later.
static void handle_during_search(const char* text) {
    char word[16];
    command_word(text, word);
    if (std::strcmp(word, "isready") == 0) {
        uci_send("readyok");
    } else if (std::strcmp(word, "stop") == 0) {
        stopRequested = true;
    } else if (std::strcmp(word, "quit") == 0) {
        stopRequested = quitRequested = true;
    } else if (std::strcmp(word, "ponderhit") == 0) {
        if (ponderSearch) {
            ponderSearch = false;
            if (classicSearch) ponder_hit();
            else chess_ponder_hit();
        }
    } else {
        input_hold(text);
    }
}

// Asked by the search at its clock readings. The end of input ends only a search that would
// otherwise never end.
static bool input_interrupts() {
    while (!quitRequested && input_poll_line(pollLine)) handle_during_search(pollLine);
    if ((infiniteSearch || ponderSearch || endlessSearch) && input_ended()) stopRequested = true;
    return stopRequested;
}

// After "go infinite", and after "go ponder" until "ponderhit", the answer waits for "stop"
// even when the search is over.
static void wait_for_stop() {
    while (!stopRequested && (infiniteSearch || ponderSearch)) {
        if (!input_wait_line(pollLine)) return;
        handle_during_search(pollLine);
    }
}

// The book's move when it has one that is legal here; a move that is not ends the book for
// the game, as in the xboard mode.
static bool book_answer(char out[6]) {
    const char* text = book_move(sideToMove);
    if (text != nullptr) {
        char move[5];
        std::memcpy(move, text, 4);
        move[4] = '\0';
        int from, to;
        if (decode_move_text(move, &from, &to)) {
            map_castling(from, &from, &to);
            if (move_is_legal(sideToMove, from, to)) {
                std::memcpy(out, move, 5);
                return true;
            }
        }
    }
    bookEnabled = 0;
    return false;
}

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

// The moves after "searchmoves", up to the next word of go; those legal here are kept.
// Returns the index of the last of them.
static int read_search_moves(int first, GoLimits& limits) {
    int i = first;
    for (; i < tokenCount && !is_go_word(tokens[i]); i++) {
        char text[6];
        int from, to;
        if (!move_text_of(tokens[i], text)) continue;
        ChessMove m = read_chess_move(uciGame.position, text);
        bool known = false;
        for (int k = 0; k < searchMovesOfGameCount; k++) known = known || searchMovesOfGame[k] == m;
        if (m != NO_CHESS_MOVE && !known) searchMovesOfGame[searchMovesOfGameCount++] = m;
        board_move_text(text);
        if (!decode_move_text(text, &from, &to)) continue;
        map_castling(from, &from, &to);
        if (!move_is_legal(sideToMove, from, to) || limits.searchMoveCount == MAX_MOVES) continue;
        bool listed = false;
        for (int k = 0; k < limits.searchMoveCount; k++)
            listed = listed || (limits.searchMoves[k].from == from && limits.searchMoves[k].to == to);
        if (!listed) limits.searchMoves[limits.searchMoveCount++] = Move{from, to};
    }
    return i - 1;
}

// go's words into one record. Numbers too large for their field are taken as the largest.
static GoLimits read_go(int first, bool* searchMovesAsked) {
    GoLimits limits{};
    searchMovesOfGameCount = 0;
    limits.moveTime = NO_LIMIT;
    limits.nodes = NO_LIMIT;
    *searchMovesAsked = false;
    for (int i = first; i < tokenCount; i++) {
        const char* key = tokens[i];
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
            i = read_search_moves(i + 1, limits);
            continue;
        }
        long long value;
        if (i + 1 >= tokenCount || !read_number(tokens[i + 1], &value)) continue;
        bool used = true;
        if (std::strcmp(key, "wtime") == 0 || std::strcmp(key, "btime") == 0) {
            int side = key[0] == 'w' ? 0 : 1;
            limits.clockGiven[side] = true;
            limits.clock[side] = value;
        } else if (std::strcmp(key, "winc") == 0 || std::strcmp(key, "binc") == 0) {
            limits.increment[key[0] == 'w' ? 0 : 1] = value;
        } else if (std::strcmp(key, "movestogo") == 0) {
            limits.movesToGo = clamp_int(value, 0, 1000000);
        } else if (std::strcmp(key, "movetime") == 0) {
            limits.moveTime = value < 0 ? 0 : value;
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
static bool count_perft(int first) {
    int at = first;
    while (at < tokenCount && std::strcmp(tokens[at], "perft") != 0) at++;
    long long depth;
    if (at + 1 >= tokenCount || !read_number(tokens[at + 1], &depth)) return false;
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

static void go(int first) {
    if (count_perft(first)) return;
    bool searchMovesAsked;
    GoLimits limits = read_go(first, &searchMovesAsked);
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
    } else if (searchMovesAsked && limits.searchMoveCount == 0) {
        // None of the moves asked for is legal: the first legal move, unsearched.
        Move m{0, 0};
        first_legal_move(sideToMove, &m);
        write_move_text(m.from, m.to, answer);
    } else {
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

static void handle(char* text) {
    if (!split(text)) {
        say("line has too many words; ignored");
        return;
    }
    int i = 0;
    while (i < tokenCount && !is_command(tokens[i])) i++;
    if (i == tokenCount) {
        if (uciDebug && tokenCount > 0) say("unknown command");
        return;
    }
    const char* command = tokens[i++];
    if (std::strcmp(command, "uci") == 0) {
        answer_uci();
    } else if (std::strcmp(command, "debug") == 0) {
        if (i < tokenCount) uciDebug = std::strcmp(tokens[i], "on") == 0;
    } else if (std::strcmp(command, "isready") == 0) {
        uci_send("readyok");
    } else if (std::strcmp(command, "setoption") == 0) {
        set_option(i);
    } else if (std::strcmp(command, "ucinewgame") == 0) {
        new_game();
    } else if (std::strcmp(command, "position") == 0) {
        set_position(i);
    } else if (std::strcmp(command, "go") == 0) {
        go(i);
    } else if (std::strcmp(command, "quit") == 0) {
        quitRequested = true;
    }
    // "stop" and "ponderhit" with no search running, and "register", need nothing.
}

// The default book from the working folder; for the installed engine, else from the folder
// the book is installed in.
static bool load_default_book() {
    if (load_book_quietly(bookFile)) return true;
#if defined(ZEMUR_BOOK_DIR) && defined(__linux__)
    char self[BOOK_FILE_SIZE];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return false;
    self[length] = '\0';
    char* installed = realpath(ZEMUR_INSTALLED_ENGINE, nullptr);
    bool isInstalled = installed != nullptr && std::strcmp(installed, self) == 0;
    std::free(installed);
    if (!isInstalled) return false;
    char book[sizeof ZEMUR_BOOK_DIR + BOOK_FILE_SIZE];
    std::snprintf(book, sizeof book, "%s/%s", ZEMUR_BOOK_DIR, bookFile);
    return load_book_quietly(book);
#else
    return false;
#endif
}

void start_uci(bool loadBook) {
    init_hash_keys();
    bookEnabled = loadBook && load_default_book() ? 1 : 0;
}

void run_uci(bool answerUci) {
    std::fflush(stdout);
    searchReporter = &uciReports;
    bookLoaded = bookEnabled != 0;
    update_book_use();
    new_game();
    if (answerUci) answer_uci();
    while (!quitRequested && input_read_line(line)) handle(line);
}
