// frontend/uci.cpp: the UCI command loop and its commands. While a search runs, the input is
// looked at where the search looks at its clock: "isready" is answered at once, "stop" and
// "quit" end the search, and every other line waits until the search is over.
#include "frontend/uci.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "board/fen.h"
#include "board/hashing.h"
#include "board/make_move.h"
#include "book/book.h"
#include "frontend/commands.h"
#include "frontend/input.h"
#include "frontend/new_game.h"
#include "frontend/notation.h"
#include "frontend/session.h"
#include "frontend/uci_report.h"
#include "movegen/check.h"
#include "search/alpha_beta.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/report.h"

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

// The search in progress.
static bool stopRequested;
static bool quitRequested;
static bool infiniteSearch;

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

static void say(const char* text) { std::printf("info string %s\n", text); }

static void update_book_use() {
    bookWanted = bookLoaded && ownBook ? 1 : 0;
    if (!bookWanted) bookEnabled = 0;
}

static void answer_uci() {
    std::printf("id name Zemur %s\n", ZEMUR_VERSION);
    std::printf("id author the Zemur developers\n");
    std::printf("option name OwnBook type check default true\n");
    std::printf("option name BookFile type string default zemurbook.txt\n");
    std::printf("uciok\n");
}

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
    if (strcasecmp(name, "OwnBook") == 0) {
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

static void take_back_game() {
    while (gameMoveCount > 0) {
        const GameMoveText& m = gameMoves[--gameMoveCount];
        for (int i = 0; i < m.steps; i++) unmake_move(m.side);
    }
}

// Plays moves[first ..] after the game's moves; on a move that is not legal, takes back what
// it played and returns that move's text.
static const char* play_game_moves(char** moves, int count, int first) {
    int before = gameMoveCount;
    for (int i = first; i < count; i++) {
        int side = (basePosition.side + gameMoveCount) % 2;
        int steps = std::strlen(moves[i]) < 6 ? play_exact_move(moves[i], side) : 0;
        if (steps == 0) {
            while (gameMoveCount > before) {
                const GameMoveText& m = gameMoves[--gameMoveCount];
                for (int k = 0; k < m.steps; k++) unmake_move(m.side);
            }
            return moves[i];
        }
        GameMoveText& m = gameMoves[gameMoveCount++];
        std::snprintf(m.text, sizeof m.text, "%s", moves[i]);
        m.side = side;
        m.steps = steps;
    }
    return nullptr;
}

// The book's path is the game's first moves, as the xboard mode builds it move by move.
static void rebuild_usrpath() {
    std::memset(usrpath, 0, sizeof usrpath);
    for (int i = 0; i < gameMoveCount && i < 9; i++) extend_usrpath(gameMoves[i].text, gameMoves[i].side);
}

static bool same_moves(char** moves, int count) {
    if (count < gameMoveCount) return false;
    for (int i = 0; i < gameMoveCount; i++)
        if (std::strcmp(moves[i], gameMoves[i].text) != 0) return false;
    return true;
}

static void refuse_position(const char* reason, const char* detail) {
    char text[300];
    std::snprintf(text, sizeof text, "position refused: %s%s%.100s", reason, detail ? " " : "",
                  detail ? detail : "");
    say(text);
}

// position startpos|fen <fields> [moves ...]. A game that goes on from the one before plays
// only the new moves; any other starts a new game. A bad FEN or a move that is not legal
// refuses the whole command, and the position stays as it was.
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
    FenPosition position;
    const char* error = read_fen(std::strcmp(text, "startpos") == 0 ? START_FEN : text, &position);
    if (error != nullptr) return refuse_position("bad FEN:", error);
    char** moves = tokens + tokenCount;
    int count = 0;
    if (i < tokenCount && std::strcmp(tokens[i], "moves") == 0) {
        moves = tokens + i + 1;
        count = tokenCount - i - 1;
    }
    if (count > GAME_PLY_LIMIT - 2) return refuse_position("too many moves", nullptr);

    if (std::strcmp(text, baseText) == 0 && same_moves(moves, count)) {
        if (const char* bad = play_game_moves(moves, count, gameMoveCount))
            return refuse_position("illegal move", bad);
    } else {
        // Tried on the board first; the game before is put back if the new one fails.
        int earlierCount = gameMoveCount;
        std::memcpy(earlierMoves, gameMoves, sizeof(GameMoveText) * std::size_t(earlierCount));
        FenPosition earlierBase = basePosition;
        take_back_game();
        apply_fen(position);
        basePosition = position;
        const char* bad = play_game_moves(moves, count, 0);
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
            return refuse_position("illegal move", badText);
        }
        take_back_game();
        start_game_from(position);
        play_game_moves(moves, count, 0);
        std::strcpy(baseText, text);
    }
    sideToMove = (basePosition.side + gameMoveCount) % 2;
    if (bookEnabled) rebuild_usrpath();
}

static void new_game() {
    start_new_game();
    FenPosition start;
    read_fen(START_FEN, &start);
    basePosition = start;
    std::strcpy(baseText, "startpos");
    gameMoveCount = 0;
}

// During a search: answers "isready", notes "stop" and "quit", keeps every other line for
// later. The end of input ends only a search that would otherwise never end.
static bool input_interrupts() {
    char word[16];
    while (!quitRequested && input_poll_line(pollLine)) {
        command_word(pollLine, word);
        if (std::strcmp(word, "isready") == 0) {
            std::printf("readyok\n");
        } else if (std::strcmp(word, "stop") == 0) {
            stopRequested = true;
        } else if (std::strcmp(word, "quit") == 0) {
            stopRequested = quitRequested = true;
        } else {
            input_hold(pollLine);
        }
    }
    if (infiniteSearch && input_ended()) stopRequested = true;
    return stopRequested;
}

// After "go infinite" the answer waits for "stop", even when the search is over.
static void wait_for_stop() {
    char word[16];
    while (!stopRequested) {
        if (!input_wait_line(pollLine)) return;
        command_word(pollLine, word);
        if (std::strcmp(word, "isready") == 0) std::printf("readyok\n");
        else if (std::strcmp(word, "stop") == 0) stopRequested = true;
        else if (std::strcmp(word, "quit") == 0) stopRequested = quitRequested = true;
        else input_hold(pollLine);
    }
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

// The book's move when it has one that is legal here; a move that is not ends the book for
// the game, as in the xboard mode.
static bool book_answer(char out[6]) {
    const char* text = book_move(sideToMove);
    if (text != nullptr) {
        char move[5];
        std::memcpy(move, text, 4);
        move[4] = '\0';
        int steps = play_exact_move(move, sideToMove);
        for (int i = 0; i < steps; i++) unmake_move(sideToMove);
        if (steps == 1) {
            std::memcpy(out, move, 5);
            return true;
        }
    }
    bookEnabled = 0;
    return false;
}

static void go(int first) {
    long long wtime = -1, btime = -1, movetime = -1, depth = -1, nodes = -1, mate = -1;
    bool infinite = false;
    for (int i = first; i < tokenCount; i++) {
        const char* key = tokens[i];
        long long* into = std::strcmp(key, "wtime") == 0       ? &wtime
                          : std::strcmp(key, "btime") == 0     ? &btime
                          : std::strcmp(key, "movetime") == 0  ? &movetime
                          : std::strcmp(key, "depth") == 0     ? &depth
                          : std::strcmp(key, "nodes") == 0     ? &nodes
                          : std::strcmp(key, "mate") == 0      ? &mate
                                                                : nullptr;
        if (std::strcmp(key, "infinite") == 0) infinite = true;
        long long value;
        if (into != nullptr && i + 1 < tokenCount && read_number(tokens[i + 1], &value)) {
            *into = value;
            i++;
        }
    }
    long long clock = sideToMove == 0 ? wtime : btime;
    SearchLimits limits{clock >= 0, clamp_int(clock / 10, 0, 2000000000), MAX_DEPTH, NO_MOVE_TIME};
    if (depth >= 1) limits.maxDepth = clamp_int((depth - 1) * 10, 0, MAX_DEPTH);
    if (mate >= 1) limits.maxDepth = clamp_int((2 * mate - 1) * 10, 0, MAX_DEPTH);
    if (movetime >= 0) limits.moveTime = clamp_int(movetime, 1, 2000000000);
    if (!limits.clockGiven && depth < 1 && mate < 1 && movetime < 0 && nodes < 0) infinite = true;

    stopRequested = false;
    infiniteSearch = infinite;
    char answer[6] = "0000";
    if (no_legal_moves(sideToMove)) {
        // nothing to search
    } else if (!infinite && bookEnabled && gamePly <= 10 && book_answer(answer)) {
        // The book's move counts as a move choice for the budget, as in the xboard mode.
        if (limits.clockGiven) budget_for_book_move(limits.clockLeft);
    } else {
        nodeLimit = nodes >= 0 ? nodes : NO_NODE_LIMIT;
        uciRootSide = sideToMove;
        searchInterrupted = input_interrupts;
        Decision decision = choose_move_within(sideToMove, limits);
        searchInterrupted = nullptr;
        nodeLimit = NO_NODE_LIMIT;
        write_move_text(decision.from, decision.to, answer);
        int steps = play_exact_move(answer, sideToMove);
        for (int i = 0; i < steps; i++) unmake_move(sideToMove);
        if (steps != 1) std::strcpy(answer, "0000");  // cannot happen: the driver's move is legal
    }
    if (infinite) wait_for_stop();
    std::printf("bestmove %s\n", answer);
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
        std::printf("readyok\n");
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

void start_uci(bool loadBook) {
    init_hash_keys();
    bookEnabled = loadBook && load_book_quietly(bookFile) ? 1 : 0;
}

void run_uci(bool answerUci) {
    std::fflush(stdout);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    searchReporter = &uciReports;
    bookLoaded = bookEnabled != 0;
    update_book_use();
    new_game();
    if (answerUci) answer_uci();
    while (!quitRequested && input_read_line(line)) handle(line);
}
