// frontend/main.cpp: the zemur program. Three words are answered here and end the run at
// once: --help (or -h) with a summary of the options, --version with the release. No option
// of the engine begins with "--" or "-h", so these change nothing else: every other argument,
// "--" words included, goes to the engine as before.
#include <cstdio>
#include <cstring>

#include "frontend/face.h"

static const char* const USAGE =
    "usage: zemur [-b] [-c [server]] [-d] [-makebook N] [-s] [-xbook] [-uci] [-fen]\n"
    "       zemur --help | -h | --version\n"
    "A chess engine for xboard (protocol 2) and UCI interfaces, on standard input and\n"
    "output; started by hand, it plays in the terminal (type moves such as e2e4, quit to end).\n"
    "  -b           charge thinking time by the millisecond clock, not whole seconds\n"
    "  -c [server]  client mode: prints the server's name and ends (no connection is made)\n"
    "  -d           debugging output\n"
    "  -makebook N  build mbook.txt from ../bookstuff/book.txt, from its line N, then play\n"
    "  -s           server mode (a placeholder)\n"
    "  -xbook       play without the opening book, zemurbook.txt in the working folder\n"
    "  -uci         speak UCI from the start (a first line \"uci\" does the same)\n"
    "  -fen         xboard mode with setboard and a new game on \"new\"\n"
    "Options are matched by their first two or three characters (-xb is -xbook);\n"
    "-uci and -fen whole. The manual page zemur(6) tells the rest.\n";

int main(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("zemur (Zemur) %s\n", ZEMUR_VERSION);
            return 0;
        }
    }
    return engine_main(argc, argv);
}
