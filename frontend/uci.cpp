// frontend/uci.cpp: the UCI command loop: each line's command handed to the file that does
// its job (uci_options, uci_position, uci_go), and the mode's start-up.
#include "frontend/uci.h"

#include <cstdio>
#include <cstring>

#include "board/hashing.h"
#include "frontend/input.h"
#include "frontend/session.h"
#include "frontend/uci_book.h"
#include "frontend/uci_during_search.h"
#include "frontend/uci_go.h"
#include "frontend/uci_options.h"
#include "frontend/uci_position.h"
#include "frontend/uci_report.h"
#include "frontend/uci_words.h"
#include "search/report.h"

static char line[INPUT_BUFFER_SIZE + 1];  // the command being handled
static UciWords words;                    // its words

static void handle(char* text) {
    if (!split_words(text, words)) {
        uci_say("line has too many words; ignored");
        return;
    }
    int i = 0;
    while (i < words.count && !is_uci_command(words.words[i])) i++;
    if (i == words.count) {
        if (uciDebug && words.count > 0) uci_say("unknown command");
        return;
    }
    const char* command = words.words[i++];
    if (std::strcmp(command, "uci") == 0) {
        answer_uci();
    } else if (std::strcmp(command, "debug") == 0) {
        if (i < words.count) uciDebug = std::strcmp(words.words[i], "on") == 0;
    } else if (std::strcmp(command, "isready") == 0) {
        uci_send("readyok");
    } else if (std::strcmp(command, "setoption") == 0) {
        set_option(words, i);
    } else if (std::strcmp(command, "ucinewgame") == 0) {
        new_game(chess960);
    } else if (std::strcmp(command, "position") == 0) {
        set_position(words, i, chess960);
    } else if (std::strcmp(command, "go") == 0) {
        go(words, i);
    } else if (std::strcmp(command, "quit") == 0) {
        quitRequested = true;
    }
    // "stop" and "ponderhit" with no search running, and "register", need nothing.
}

void start_uci(bool loadBook) {
    init_hash_keys();
    bookEnabled = loadBook && load_default_book() ? 1 : 0;
}

void run_uci(bool answerUci) {
    std::fflush(stdout);
    searchReporter = &uciReports;
    note_book_loaded(bookEnabled != 0);
    new_game(chess960);
    if (answerUci) answer_uci();
    while (!quitRequested && input_read_line(line)) handle(line);
}
