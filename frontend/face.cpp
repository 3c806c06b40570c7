// frontend/face.cpp: options, start-up and the command loop.
#include "frontend/face.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include "board/fault.h"
#include "board/hashing.h"
#include "board/make_move.h"
#include "board/position.h"
#include "book/book.h"
#include "book/builder.h"
#include "frontend/commands.h"
#include "frontend/display.h"
#include "frontend/new_game.h"
#include "frontend/search_output.h"
#include "frontend/session.h"
#include "frontend/uci.h"
#include "frontend/uci_book.h"
#include "frontend/worker_commands.h"
#include "movegen/tables.h"
#include "search/report.h"
#include "search/settings.h"

int bookStartLine;
bool buildBook;
bool uciOption;
static bool bookAsked;  // no -xbook: the engine is to play from its book

static void set_server_name(const char* name) {
    std::snprintf(serverName, sizeof serverName, "%s", name);
}

// Every option is matched by a prefix of fixed length, and all six tests are applied to
// each argument in turn; an option that takes a value hands the value to the later tests.
// The two words after them are matched whole.
void parse_options(int argc, char** argv) {
    set_server_name("localhost");
    randomMode = serverMode = clientMode = verbose = 0;
    bookEnabled = -1;
    buildBook = false;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (std::strncmp(arg, "-b", 2) == 0) preciseClock = -1;
        if (std::strncmp(arg, "-c", 2) == 0) {
            clientMode = -1;
            std::printf("client mode\n");
            if (i + 1 < argc && argv[i + 1][0] != '-') {
                arg = argv[++i];
                set_server_name(arg);
            } else {
                std::printf("No server specified.\n");
            }
        }
        if (std::strncmp(arg, "-d", 2) == 0) verbose = -1;
        if (std::strncmp(arg, "-makebook", 3) == 0) {
            if (i + 1 < argc) {
                arg = argv[++i];
                read_decimal(arg, &bookStartLine);
            }
            buildBook = true;
        }
        if (std::strncmp(arg, "-s", 2) == 0) serverMode = -1;
        if (std::strncmp(arg, "-xbook", 3) == 0) bookEnabled = 0;
        if (std::strcmp(arg, "-uci") == 0) uciOption = true;
        if (std::strcmp(arg, "-fen") == 0) positionsOption = -1;
    }
}

int engine_main(int argc, char** argv) {
    // A testing framework's "bench" and "genfens" come as the first argument and end the run.
    int workerStatus;
    if (run_worker_command(argc, argv, &workerStatus)) return workerStatus;
    faultHandler = panic_dump;
    searchReporter = &printedReports;
    parse_options(argc, argv);
    bookAsked = bookEnabled != 0;
    init_tables();
    if (uciOption) {
        start_uci(bookEnabled != 0);
        run_uci(false);
        return 0;
    }
    if (buildBook) {
        make_book("../bookstuff/book.txt", "mbook.txt", bookStartLine);
        std::printf("donemakebook\n");
    }
    if (bookEnabled) bookEnabled = load_book("zemurbook.txt") ? 1 : 0;
    bookWanted = bookEnabled;
    start_interface();
    return 0;
}

// "uci" alone on the line, however the line ends.
static bool is_uci_line() {
    if (std::strncmp(inputLine, "uci", 3) != 0) return false;
    const char* rest = inputLine + 3;
    if (*rest == '\r') rest++;
    return *rest == '\n' || *rest == char(0xFF) || *rest == '\0';
}

void start_interface() {
    forceMode = 0;
    interfaceMode = 0;
    timeLeft = DEFAULT_CLOCK;
    gamePly = 1;
    std::signal(SIGINT, SIG_IGN);
    std::fflush(stdout);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // Nothing is read ahead of the line asked for, so that the UCI mode, which reads standard
    // input with its own buffer, finds every line after its "uci".
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    init_hash_keys();
    if (interfaceMode == 0) print_board(board.currBoard);
    if (clientMode) {
        connect_to_server();
        return;
    }
    if (serverMode) start_server();
    bool firstLine = true;
    while (running) {
        read_command();
        // End of input before any character of a line: nothing more to act on.
        if (inputEnded && inputLength == 0) break;
        if (firstLine && is_uci_line()) {
            // The start-up above read the working folder's book only; an installed engine
            // without one there has the book installed with it, as under -uci.
            if (bookAsked && !bookEnabled) bookEnabled = load_default_book() ? 1 : 0;
            run_uci(true);
            return;
        }
        firstLine = false;
        dispatch_command();
        if (inputEnded) break;
    }
}

// The end of input is stored as the byte 0xFF and ends the line like a newline.
void read_command() {
    std::memset(inputLine, 0, INPUT_SIZE);
    int n = 0;
    inputEnded = 0;
    while (n < INPUT_SIZE) {
        int c = std::getchar();
        if (c == EOF) {
            inputLine[n++] = char(0xFF);
            inputEnded = -1;
            break;
        }
        inputLine[n++] = char(c);
        if (c == '\n') break;
    }
    inputLength = n - 1;
}
