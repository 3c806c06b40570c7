// frontend/uci_during_search.cpp: the lines that arrive during a search.
#include "frontend/uci_during_search.h"

#include <cstring>

#include "frontend/input.h"
#include "frontend/uci_chess_search.h"
#include "frontend/uci_options.h"
#include "frontend/uci_report.h"
#include "frontend/uci_words.h"
#include "search/driver.h"

bool stopRequested;
bool quitRequested;
bool infiniteSearch;
bool endlessSearch;
bool ponderSearch;

static char pollLine[INPUT_BUFFER_SIZE + 1];  // a line that arrives during a search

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

bool input_interrupts() {
    while (!quitRequested && input_poll_line(pollLine)) handle_during_search(pollLine);
    if ((infiniteSearch || ponderSearch || endlessSearch) && input_ended()) stopRequested = true;
    return stopRequested;
}

void wait_for_stop() {
    while (!stopRequested && (infiniteSearch || ponderSearch)) {
        if (!input_wait_line(pollLine)) return;
        handle_during_search(pollLine);
    }
}
