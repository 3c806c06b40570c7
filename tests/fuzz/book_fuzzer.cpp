// tests/fuzz/book_fuzzer.cpp: a libFuzzer target for the opening-book reader and lookup.
// The input is taken as a book file; its lines are loaded and shuffled, then the engine asks
// the book for a move in a few positions, playing whatever it offers. A book move must never
// corrupt the board: every lookup is taken back and the start position must come back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/hashing.h"
#include "board/make_move.h"
#include "board/position.h"
#include "book/book.h"
#include "frontend/face.h"
#include "frontend/notation.h"
#include "movegen/tables.h"

static void start_once() {
    static bool started = false;
    if (started) return;
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "r", stdin);
    init_tables();
    init_hash_keys();
    started = true;
}

static void forget_book() {
    for (int i = 0; i < bookLineCount; i++) std::free(bookLines[i].text);
    bookLineCount = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    start_once();
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (file == nullptr || size == 0) {
        if (file) std::fclose(file);
        return 0;
    }
    bookLineCount = read_book_lines(file);
    std::fclose(file);

    Board before = board;
    static const char* const paths[] = {"", "e2e4", "e2e4e7e5 ", "d2d4d7d5 c2c4"};
    for (const char* path : paths) {
        std::snprintf(usrpath, sizeof usrpath, "%s", path);
        sideToMove = int(std::strlen(path) % 9 == 4);
        int made = undoTop;
        const char* text = book_move(sideToMove);
        if (text != nullptr) play_book_move(text);
        while (undoTop > made) unmake_move(sideToMove);
        if (std::memcmp(&board, &before, sizeof board) != 0) std::abort();
    }
    forget_book();
    return 0;
}
