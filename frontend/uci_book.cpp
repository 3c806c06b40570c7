// frontend/uci_book.cpp: the UCI mode's book: loading it and its answers.
#include "frontend/uci_book.h"

#include <cstdio>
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

#if defined(ZEMUR_BOOK_FROM_ENGINE) && defined(__linux__)
// The book an install put beside the engine: ZEMUR_BOOK_FROM_ENGINE (such as
// "../share/games/zemur") from the engine's own folder, whatever the prefix was. Only an engine
// in a folder named as the install's games folder looks there, so a build's own engine, and
// with it every test of a build, never reads an installed book.
static bool load_installed_book() {
    char folder[BOOK_FILE_SIZE];
    ssize_t length = readlink("/proc/self/exe", folder, sizeof folder - 1);
    if (length <= 0) return false;
    folder[length] = '\0';
    char* slash = std::strrchr(folder, '/');
    if (slash == nullptr) return false;
    *slash = '\0';
    const char* name = std::strrchr(folder, '/');
    if (std::strcmp(name != nullptr ? name + 1 : folder, ZEMUR_ENGINE_FOLDER_NAME) != 0) return false;
    char book[2 * BOOK_FILE_SIZE + sizeof ZEMUR_BOOK_FROM_ENGINE];
    std::snprintf(book, sizeof book, "%s/%s/%s", folder, ZEMUR_BOOK_FROM_ENGINE, bookFile);
    return load_book_quietly(book);
}
#else
static bool load_installed_book() { return false; }
#endif

bool load_default_book() { return load_book_quietly(bookFile) || load_installed_book(); }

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
