// frontend/commands.cpp: the protocol commands the engine answers, in the order they are
// tested. Command words match by prefix, each with its own number of characters.
#include "frontend/commands.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/position.h"
#include "book/book.h"
#include "frontend/display.h"
#include "frontend/game_record.h"
#include "frontend/new_game.h"
#include "frontend/notation.h"
#include "frontend/session.h"
#include "movegen/check.h"
#include "search/driver.h"
#include "search/settings.h"

// Acts on the line held in inputLine through an ordered chain of prefix tests in which the first
// match wins. From there control goes to the game record, the book and the search, mainly through
// computer_move, which plays a move, records it and passes the turn. sideToMove, forceMode,
// interfaceMode and bookEnabled carry what one command decides into the next. The order of the
// tests is part of the behaviour, because moves are recognised by shape before most command words
// are tried.
static const char* const ENGINE_NAME = "Zemur 0.6.3 Rev 2 QE";

// Text after the digits is ignored. On false, *value is left untouched, which lets ping_number
// keep its preset 0.
bool read_decimal(const char* text, int* value) {
    const char* p = text;
    while (std::isspace((unsigned char)*p)) p++;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!std::isdigit((unsigned char)*p)) return false;
    long long v = 0;
    // Once v passes INT_MAX the remaining digits are skipped, so v cannot overflow: "99999999999"
    // stops at 9999999999 and is clamped to 2147483647 below, while "-2147483648" comes out exact.
    for (; std::isdigit((unsigned char)*p); p++)
        if (v <= INT_MAX) v = v * 10 + (*p - '0');
    if (negative) v = -v;
    *value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
    return true;
}

static bool word(const char* w, int characters) {
    return std::strncmp(inputLine, w, std::size_t(characters)) == 0;
}

static void print_board_in_console() {
    if (interfaceMode == 0) print_board(board.currBoard);
}

// "time" followed by optional white space and a number.
static bool time_command(int* value) {
    return word("time", 4) && read_decimal(inputLine + 4, value);
}

// "ping" reads the number after its first word.
static int ping_number() {
    const char* p = inputLine;
    while (std::isspace((unsigned char)*p)) p++;
    while (*p && !std::isspace((unsigned char)*p)) p++;
    int value = 0;
    read_decimal(p, &value);
    return value;
}

// The count is checked before anything is undone, so a request for two moves with only one
// recorded changes nothing. The side returned by the last step taken back becomes the side to
// move.
static void take_back(int wholeMoves) {
    if (game_move_count() < wholeMoves) {
        std::printf("Error (no move to undo): %s", inputLine);
        return;
    }
    int side = 0;
    for (int i = 0; i < wholeMoves; i++) side = take_back_game_move();
    sideToMove = side;
    print_board_in_console();
}

// setboard <FEN>: a new game from the position, or the reason it is refused.
static void set_board() {
    char text[INPUT_SIZE + 1];
    std::snprintf(text, sizeof text, "%s", inputLine + 8);
    // strcspn gives the full length when neither byte occurs, and the write then only replaces the
    // terminating zero.
    text[std::strcspn(text, "\n\xff")] = '\0';
    FenPosition position;
    if (const char* error = read_fen(text, &position)) {
        std::printf("Error (bad FEN): %s\n", error);
        return;
    }
    // Reached only after the whole FEN was read into the local position, so a refused one leaves
    // the current game as it was.
    start_game_from(position);
    print_board_in_console();
}

// "otim" has to be tested before detect_move, which would take its 'o' for a castling. A command
// whose extra condition fails, such as "time" without a number or "setboard" without
// positionsOption, drops through to the unknown-command reply.
void dispatch_command() {
    int value;
    if (time_command(&value)) {
        timeLeft = value;
        std::printf("z Time left =%d\n", timeLeft);
    } else if (word("otim", 4)) {
        // the opponent's clock is not used
    } else if (detect_move()) {
        if (parse_user_move() && forceMode == 0) computer_move();
    } else if (word("go", 2)) {
        if (game_is_full())
            std::printf("Error (game too long): %s", inputLine);
        else
            computer_move();
    } else if (word("protover", 8)) {
        send_features();
    } else if (word("new", 3)) {
        // Without -fen, one game per process: nothing to reset.
        if (positionsOption) {
            start_new_game();
            forceMode = 0;
            print_board_in_console();
        }
    } else if (word("quit", 4)) {
        if (serverMode) stop_server();
        running = 0;
    } else if (word("force", 5)) {
        forceMode = -1;
    } else if (word("white", 5)) {
        // Only the side and force mode change here; the engine does not start thinking until "go"
        // or a user move.
        forceMode = 0;
        sideToMove = 0;
    } else if (word("black", 5)) {
        forceMode = 0;
        sideToMove = 1;
    } else if (word("remove", 6)) {
        take_back(2);
    } else if (word("undo", 4)) {
        take_back(1);
    } else if (word("hint", 4)) {
        std::printf("Hint: ggTry_minesweeper\n");
    } else if (word("xboard", 6) && verbose == 0) {
        interfaceMode = 1;
        std::printf("\n");
    } else if (word("robofics", 8)) {
        interfaceMode = 2;
        std::printf("\n");
    } else if (word("zemur_no_interface", 14)) {
        interfaceMode = 0;
        std::printf("\n");
    } else if (word("random", 6)) {
        randomMode = -1;
    } else if (word("ping", 4)) {
        std::printf("pong %d\n", ping_number());
    } else if (word("zemur_server", 12)) {
        start_server();
    } else if (word("zemur_client", 12)) {
        connect_to_server();
        running = 0;
    } else if (word("debug", 5)) {
        verbose = -1;
    } else if (positionsOption && word("setboard", 8)) {
        set_board();
    } else if (inputLength == 0) {
        std::printf("blank command\n");
    } else {
        std::printf("Error (unknown command): %s", inputLine);
    }
}

// Returns -1 for a move and 0 otherwise. "e2e4" passes on its second and third characters, '2' and
// 'e'; the first and fourth are not checked here. This test also has a side effect: a castling is
// rewritten inside inputLine as the king's coordinates for sideToMove.
int detect_move() {
    if (is_rank_digit(inputLine[1]) && is_file_letter(inputLine[2])) return -1;
    if (inputLine[0] == 'o') {
        // "o-..." is the queen-side castling, "o" followed by anything else the king-side.
        const char* text = inputLine[1] == '-' ? (sideToMove == 1 ? "e8c8" : "e1c1")
                                               : (sideToMove == 1 ? "e8g8" : "e1g1");
        std::memcpy(inputLine, text, 4);
        return -1;
    }
    return 0;
}

// The book's move when it has one that can be played here. A move that does not decode, is
// not generated here or leaves the king attacked (the book may be out of step after undo)
// ends the book like a missing line.
static bool play_from_book() {
    const char* text = book_move(sideToMove);
    bool played = text != nullptr && play_book_move(text);
    if (played)
        budget_for_book_move(timeLeft);
    else
        bookEnabled = 0;
    // Reported on both outcomes, because book_move has already added its text to usrpath and must
    // learn whether the move stands.
    book_move_played(played);
    return played;
}

// Asking for a move also ends force mode, so after "go" the engine keeps answering user moves.
void computer_move() {
    forceMode = 0;
    if (interfaceMode == 0) std::printf(sideToMove == 0 ? "WHITE computer_move()\n" : "BLACK computer_move()\n");
    if (serverMode) {
        server_move(sideToMove);
    } else {
        int before = game_steps_made();
        // A book move that fails falls through to the search within the same turn, so sideToMove
        // must stay unchanged until both have had their chance.
        if (!(bookEnabled && gamePly <= BOOK_PLIES && play_from_book())) play_engine_move(sideToMove);
        // The difference in steps shows whether a move was made at all; if none was, nothing is
        // recorded, so a later undo has no empty entry to take back.
        if (game_steps_made() > before) record_game_move(sideToMove, game_steps_made() - before);
        sideToMove = 1 - sideToMove;
    }
    print_board_in_console();
}

void send_features() {
    // Reads a single digit at index 9, just after "protover ": "protover 2" prints 2.
    std::printf("protover = %d\n\n", inputLine[9] - '0');
    // done=0 asks the interface to wait for the rest of the list, and the closing done=1 ends that
    // wait, so these two must stay first and last.
    std::printf("feature done=0\n");
    std::printf("feature ping=1\n");
    std::printf("feature setboard=%d\n", positionsOption ? 1 : 0);
    std::printf("feature playother=0\n");
    std::printf("feature san=0\n");
    std::printf("feature time=1\n");
    std::printf("feature draw=0\n");
    std::printf("feature sigint=0 sigterm=0\n");
    // Without positionsOption "new" resets nothing, so reuse=0 tells the interface to start a
    // fresh process for each game.
    std::printf("feature reuse=%d\n", positionsOption ? 1 : 0);
    std::printf("feature analyse=0\n");
    std::printf("feature myname=\"%s\"\n", ENGINE_NAME);
    std::printf("feature variants=\"normal\"\n");
    std::printf("feature colors=1\n");
    std::printf("feature ics=0\n");
    std::printf("feature name=0\n");
    std::printf("feature pause=0\n");
    std::printf("feature done=1\n");
}

void connect_to_server() {
    char name[SERVER_NAME_SIZE];
    // sscanf counts conversions only, so the trailing "ok" may be absent. When no name is given,
    // serverName keeps its earlier value and is used below.
    if (std::sscanf(inputLine, "zemur_client %255s ok", name) == 1)
        std::snprintf(serverName, sizeof serverName, "%s", name);
    else
        std::printf("No server specified.\n");
    std::printf("Connecting to %s\n", serverName);
    network_connect(serverName, SERVER_PORT);
}

void start_server() {
    // From here on computer_move takes its server branch, which neither records a move nor
    // switches sideToMove.
    serverMode = -1;
    network_listen(SERVER_PORT);
}

void stop_server() {}
int server_move(int side) {
    (void)side;
    return 0;
}
void network_listen(int port) { (void)port; }
void network_connect(const char* name, int port) {
    (void)name;
    (void)port;
}
