// frontend/uci_options.cpp: the UCI options and their effects.
#include "frontend/uci_options.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "chess_search/level.h"
#include "chess_search/search.h"
#include "frontend/new_game.h"
#include "frontend/session.h"
#include "frontend/uci_book.h"
#include "frontend/uci_chess_search.h"
#include "frontend/uci_position.h"
#include "frontend/uci_report.h"
#include "search/transposition.h"

#ifndef ZEMUR_VERSION
#define ZEMUR_VERSION "1.0.0"
#endif

// The options beside the book's.
// The UCI mode's own search has a table of Hash MiB, 16 unless set. The classic search keeps
// the table it always had (32,768 slots, what Hash 1 gives it, so that its output is as it
// always was) until Hash is set, and takes at most its whole table, TT_MEGABYTES (40 MiB).
static constexpr int DEFAULT_HASH_MB = 16;
static constexpr int MOST_HASH_MB = 4096;
static constexpr int MOST_CLASSIC_HASH_MB = TT_MEGABYTES;
static constexpr int DEFAULT_MOVE_OVERHEAD = 10;
static constexpr int MOST_MOVE_OVERHEAD = 5000;
TimeOptions timeOptions{DEFAULT_MOVE_OVERHEAD, false, false};
bool chess960;    // UCI_Chess960: positions read, and castlings written, as Chess960
// Classic Search: the xboard mode's search answers go; otherwise the UCI mode's own.
static constexpr bool CLASSIC_SEARCH_DEFAULT = false;
bool classicSearch = CLASSIC_SEARCH_DEFAULT;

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

void answer_uci() {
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

// The name and the value of a setoption line; both may hold spaces.
static void read_name_and_value(const UciWords& line, int first, char name[256], char value[BOOK_FILE_SIZE]) {
    name[0] = value[0] = '\0';
    char* into = nullptr;
    std::size_t room = 0;
    for (int i = first; i < line.count; i++) {
        if (std::strcmp(line.words[i], "name") == 0 && into == nullptr) {
            into = name;
            room = 256;
        } else if (std::strcmp(line.words[i], "value") == 0 && into == name) {
            into = value;
            room = BOOK_FILE_SIZE;
        } else if (into != nullptr) {
            std::size_t used = std::strlen(into);
            std::snprintf(into + used, room - used, "%s%s", used ? " " : "", line.words[i]);
        }
    }
}

// The options of the searches: false when name is none of them (or wants a number and the
// value is none).
static bool set_search_option(const char* name, const char* value) {
    long long number = 0;
    bool numeric = read_number(value, &number);
    if (strcasecmp(name, "Hash") == 0 && numeric) {
        tt_resize(clamp_int(number, 1, MOST_CLASSIC_HASH_MB));
        set_chess_table_size(clamp_int(number, 1, MOST_HASH_MB));
    } else if (strcasecmp(name, "Clear Hash") == 0) {
        tt_clear();
        clear_chess_table();
    } else if (strcasecmp(name, "Classic Search") == 0) {
        classicSearch = is_true(value);
    } else if (strcasecmp(name, "UCI_LimitStrength") == 0) {
        level.limited = is_true(value);
        set_chess_level(level_elo(level));
    } else if (strcasecmp(name, "UCI_Elo") == 0 && numeric) {
        level.elo = clamp_int(number, LOWEST_ELO, HIGHEST_ELO);
        set_chess_level(level_elo(level));
    } else if (strcasecmp(name, "Skill Level") == 0 && numeric) {
        level.skill = clamp_int(number, 0, 20);
        set_chess_level(level_elo(level));
    } else if (strcasecmp(name, "MultiPV") == 0 && numeric) {
        set_chess_lines(clamp_int(number, 1, MAX_LINES));
    } else if (strcasecmp(name, "Threads") == 0 && numeric) {
        // one thread, whatever is asked
    } else if (strcasecmp(name, "Ponder") == 0) {
        timeOptions.ponder = is_true(value);
    } else if (strcasecmp(name, "Move Overhead") == 0 && numeric) {
        timeOptions.moveOverhead = clamp_int(number, 0, MOST_MOVE_OVERHEAD);
    } else if (strcasecmp(name, "Xboard Clock") == 0) {
        timeOptions.xboardClock = is_true(value);
    } else if (strcasecmp(name, "UCI_Chess960") == 0) {
        chess960 = is_true(value);
    } else {
        return false;
    }
    return true;
}

void set_option(const UciWords& line, int first) {
    char name[256], value[BOOK_FILE_SIZE];
    read_name_and_value(line, first, name, value);
    if (set_search_option(name, value)) return;
    if (strcasecmp(name, "OwnBook") == 0) {
        set_own_book(strcasecmp(value, "false") != 0);
    } else if (strcasecmp(name, "BookFile") == 0) {
        if (!set_book_file(value)) uci_say("cannot read the book file; playing without a book");
    } else {
        if (uciDebug) uci_say("no such option");
        return;
    }
    // A change counts at once while the game is still at its start position; otherwise the
    // book stays off until the next new game.
    bookEnabled = bookWanted && game_at_start() ? 1 : 0;
}
