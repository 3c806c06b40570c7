// tools/perft.cpp: counts the leaves of the legal-move tree, as a test of the move generator.
// Usage: zemur-perft DEPTH [MOVE ...]; moves in coordinate text from the start position.
//        zemur-perft --fen "FEN" DEPTH [MOVE ...]; moves from that position, each one legal
//        (an en-passant capture among them is made as the engine's front ends make it).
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
#include "movegen/movelist.h"
#include "movegen/tables.h"

static std::uint64_t perft(int side, int depth) {
    if (depth == 0) return 1;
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
    "       zemur-perft --version | --help\n";

static int usage() {
    std::fputs(USAGE, stderr);
    return 2;
}

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(USAGE, stdout);
        std::fputs("Counts the leaves of the legal-move tree DEPTH plies below the start position\n"
                   "(or FEN) after the MOVEs, in coordinate text (e2e4): the leaves under each\n"
                   "legal move, their total, the time and the leaves per second.\n",
                   stdout);
        return 0;
    }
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
        for (int i = first + 1; i < argc; i++) {
            if (!play_exact_move(argv[i], side)) {
                std::fprintf(stderr, "zemur-perft: illegal move: %s\n", argv[i]);
                return 2;
            }
            side = 1 - side;
        }
    }
    for (int i = first + 1; fen == nullptr && i < argc; i++) {
        int from, to;
        if (!decode_move_text(argv[i], &from, &to)) return 2;
        map_castling(from, &from, &to);
        if (!make_move(side, from, to)) return 2;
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
    std::printf("perft %d: %" PRIu64 "\n", depth, total);
    auto spent = std::chrono::steady_clock::now() - started;
    std::int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(spent).count();
    std::printf("time %" PRId64 " ms, %" PRIu64 " leaves per second\n", us / 1000,
                total * 1000000 / std::uint64_t(us > 0 ? us : 1));
    return 0;
}
