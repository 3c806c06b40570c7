// frontend/uci_book.cpp: the UCI mode's book: loading it and its answers.
#include "frontend/uci_book.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifdef __linux__
#include <unistd.h>
#endif

#include "book/book.h"
#include "frontend/new_game.h"
#include "frontend/notation.h"
#include "frontend/session.h"
#include "movegen/legal.h"

static char bookFile[BOOK_FILE_SIZE] = "zemurbook.txt";
static bool bookLoaded;
static bool ownBook = true;

// The engine may use the book when it loaded and OwnBook allows it; bookEnabled then says
// whether it still answers in this game.
static void update_book_use() {
    bookWanted = bookLoaded && ownBook ? 1 : 0;
    if (!bookWanted) bookEnabled = 0;
}

void note_book_loaded(bool loaded) {
    bookLoaded = loaded;
    update_book_use();
}

bool set_book_file(const char* path) {
    std::snprintf(bookFile, sizeof bookFile, "%s", path);
    bookLoaded = load_book_quietly(bookFile);
    update_book_use();
    return bookLoaded;
}

void set_own_book(bool wanted) {
    ownBook = wanted;
    update_book_use();
}

bool load_default_book() {
    if (load_book_quietly(bookFile)) return true;
#if defined(ZEMUR_BOOK_DIR) && defined(__linux__)
    char self[BOOK_FILE_SIZE];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return false;
    self[length] = '\0';
    char* installed = realpath(ZEMUR_INSTALLED_ENGINE, nullptr);
    bool isInstalled = installed != nullptr && std::strcmp(installed, self) == 0;
    std::free(installed);
    if (!isInstalled) return false;
    char book[sizeof ZEMUR_BOOK_DIR + BOOK_FILE_SIZE];
    std::snprintf(book, sizeof book, "%s/%s", ZEMUR_BOOK_DIR, bookFile);
    return load_book_quietly(book);
#else
    return false;
#endif
}

bool book_answer(char out[6]) {
    const char* text = book_move(sideToMove);
    if (text != nullptr) {
        char move[5];
        std::memcpy(move, text, 4);
        move[4] = '\0';
        int from, to;
        if (decode_move_text(move, &from, &to)) {
            map_castling(from, &from, &to);
            if (move_is_legal(sideToMove, from, to)) {
                std::memcpy(out, move, 5);
                return true;
            }
        }
    }
    bookEnabled = 0;
    return false;
}
