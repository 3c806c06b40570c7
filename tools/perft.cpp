// tools/perft.cpp: counts the leaves of the legal-move tree, as a test of the move generator.
// Usage: zemur-perft DEPTH [MOVE ...]; moves in coordinate text from the start position.
//        zemur-perft --fen "FEN" DEPTH [MOVE ...]; moves from that position.
//        Either way each move must be legal where it is played (an en-passant capture among
//        them is made as the engine's front ends make it); the first that is not ends the run.
//        These count by the rules of the xboard and console modes, which know no en-passant
//        capture. zemur-perft --standard ... counts by the rules of chess, on the UCI mode's
//        record, and --chess960 ... by them with Chess960 castling (castling written as the
//        king taking its rook, FEN castling fields in X-FEN or Shredder-FEN).
//        zemur-perft --version prints the release's version; --help (or -h) the usage.
// Prints the leaves under each legal move, their total, then the time and leaves per second.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/fault.h"
#include "board/fen.h"
#include "board/hashing.h"
#include "board/make_move.h"
#include "frontend/display.h"
#include "frontend/notation.h"
#include "movegen/check.h"
#include "movegen/chess_moves.h"
#include "movegen/chess_perft.h"
#include "movegen/chess_text.h"
#include "movegen/move_count.h"
#include "movegen/movelist.h"
#include "movegen/tables.h"

static std::uint64_t perft(int side, int depth) {
    if (depth == 0) return 1;
    if (depth == 1) return legal_move_count(side);  // the last ply is counted, not played
    MoveList list;
    list_moves(side, list);
    std::uint64_t total = 0;
    for (int i = 0; i < list.count; i++) {
        make_move(side, list.moves[i].from, list.moves[i].to);
        if (!in_check(side)) total += perft(1 - side, depth - 1);
        unmake_move(side);
    }
    return total;
}

static const char* const USAGE =
    "usage: zemur-perft [--fen FEN] DEPTH [MOVE ...]\n"
    "       zemur-perft --standard | --chess960 [--fen FEN] DEPTH [MOVE ...]\n"
    "       zemur-perft --version | --help\n";

static int usage() {
    std::fputs(USAGE, stderr);
    return 2;
}

static void print_time(int depth, std::uint64_t total, std::chrono::steady_clock::time_point started) {
    std::printf("perft %d: %" PRIu64 "\n", depth, total);
    auto spent = std::chrono::steady_clock::now() - started;
    std::int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(spent).count();
    std::printf("time %" PRId64 " ms, %" PRIu64 " leaves per second\n", us / 1000,
                total * 1000000 / std::uint64_t(us > 0 ? us : 1));
}

// The count by the rules of chess: args are what follows the rules flag.
static int standard_perft(int argc, char** argv, bool chess960) {
    int first = 0;
    const char* fen = START_FEN;
    if (argc > 0 && std::strcmp(argv[0], "--fen") == 0) {
        if (argc < 2) return usage();
        fen = argv[1];
        first = 2;
    }
    if (argc <= first) return usage();
    int depth = std::atoi(argv[first]);
    faultHandler = panic_dump;
    init_tables();
    ChessPosition p;
    if (const char* error = read_chess_fen(fen, chess960, &p)) {
        std::fprintf(stderr, "zemur-perft: bad FEN: %s\n", error);
        return 2;
    }
    for (int i = first + 1; i < argc; i++) {
        ChessMove m = read_chess_move(p, argv[i]);
        if (m == NO_CHESS_MOVE) {
            std::fprintf(stderr, "zemur-perft: illegal move: %s\n", argv[i]);
            return 2;
        }
        make_chess_move(p, m);
    }
    auto started = std::chrono::steady_clock::now();
    PerftSplit split;
    chess_perft_split(p, depth > 0 ? depth : 0, &split);
    std::uint64_t total = 0;
    for (int i = 0; i < split.roots.count; i++) {
        char text[6];
        write_chess_move(p, split.roots.moves[i], text);
        std::uint64_t n = depth > 0 ? split.leaves[i] : 1;
        std::printf("%s: %" PRIu64 "\n", text, n);
        total += n;
    }
    print_time(depth, total, started);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(USAGE, stdout);
        std::fputs("Counts the leaves of the legal-move tree DEPTH plies below the start position\n"
                   "(or FEN) after the MOVEs, in coordinate text (e2e4): the leaves under each\n"
                   "legal move, their total, the time and the leaves per second.\n"
                   "Without a flag by the rules of the xboard and console modes (no en-passant\n"
                   "capture); --standard by the rules of chess, --chess960 with Chess960 castling.\n",
                   stdout);
        return 0;
    }
    if (argc > 1 && (std::strcmp(argv[1], "--standard") == 0 || std::strcmp(argv[1], "--chess960") == 0))
        return standard_perft(argc - 2, argv + 2, argv[1][2] == 'c');
    int first = 1;
    const char* fen = nullptr;
    if (argc > 1 && std::strcmp(argv[1], "--fen") == 0) {
        if (argc < 3) return usage();
        fen = argv[2];
        first = 3;
    }
    if (argc <= first) return usage();
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("zemur-perft (Zemur) %s\n", ZEMUR_VERSION);
        return 0;
    }
    int depth = std::atoi(argv[first]);
    faultHandler = panic_dump;
    init_tables();
    init_hash_keys();
    int side = 0;
    if (fen != nullptr) {
        FenPosition position;
        if (const char* error = read_fen(fen, &position)) {
            std::fprintf(stderr, "zemur-perft: bad FEN: %s\n", error);
            return 2;
        }
        apply_fen(position);
        side = position.side;
    }
    for (int i = first + 1; i < argc; i++) {
        if (!play_exact_move(argv[i], side)) {
            std::fprintf(stderr, "zemur-perft: illegal move: %s\n", argv[i]);
            return 2;
        }
        side = 1 - side;
    }
    auto started = std::chrono::steady_clock::now();
    MoveList list = get_moves(side);
    std::uint64_t total = 0;
    for (int i = 0; i < list.count; i++) {
        const Move& m = list.moves[i];
        make_move(side, m.from, m.to);
        if (!in_check(side)) {
            std::uint64_t n = depth > 0 ? perft(1 - side, depth - 1) : 1;
            char text[6];
            write_move_text(m.from, m.to, text);
            std::printf("%s: %" PRIu64 "\n", text, n);
            total += n;
        }
        unmake_move(side);
    }
    print_time(depth, total, started);
    return 0;
}
