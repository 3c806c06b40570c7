// book/book.cpp: loading, shuffling and looking up book lines.
#include "book/book.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "board/random.h"

// Keeps opening lines in memory and finds the next move of the game among them. Loading gives each
// line a random key and sorts by it, so the first line that matches is a random choice. usrpath
// holds the moves played so far in the same text form as the lines, and a lookup compares it with
// the start of each line. Moves from elsewhere must therefore be added with extend_usrpath or
// add_to_usrpath, while book_move adds its own.
BookLine bookLines[BOOK_CAPACITY];
int bookLineCount;
char usrpath[USRPATH_SIZE];

bool load_book(const char* fileName) {
    std::FILE* file = std::fopen(fileName, "r");
    if (file == nullptr) {
        std::printf("Error: Can't Find the opening book\n");
        return false;
    }
    std::memset(usrpath, 0, sizeof usrpath);
    std::printf("building book...");
    std::fflush(stdout);
    bookLineCount = read_book_lines(file);
    std::printf("done\n");
    return true;
}

bool load_book_quietly(const char* fileName) {
    std::FILE* file = std::fopen(fileName, "r");
    if (file == nullptr) return false;
    // Reached only once the file is open, so a failed open leaves the old book and usrpath intact.
    for (int i = 0; i < bookLineCount; i++) std::free(bookLines[i].text);
    std::memset(usrpath, 0, sizeof usrpath);
    bookLineCount = read_book_lines(file);
    std::fclose(file);
    return true;
}

// Keys are drawn in file order right after seeding with the time, so the order depends
// only on the second the program started.
int read_book_lines(std::FILE* file) {
    seed_random(std::uint32_t(std::time(nullptr)));
    char buffer[256];
    int count = 0;
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        if (count >= BOOK_CAPACITY) continue;  // lines past the capacity are ignored
        bookLines[count].text = strdup(buffer);
        bookLines[count].key = next_random() * 1000;
        count++;
    }
    sort_book(0, count - 1);
    return count;
}

// Keys are dealt in the present array order, so the result depends on that order as well as on the
// seed.
void shuffle_book(std::uint32_t seed) {
    seed_random(seed);
    for (int i = 0; i < bookLineCount; i++) bookLines[i].key = next_random() * 1000;
    sort_book(0, bookLineCount - 1);
}

// Exchange sort, ascending by key; an empty range (last = first - 1) does nothing.
void sort_book(int first, int last) {
    for (int i = first; i <= last; i++) {
        for (int j = i + 1; j <= last; j++) {
            if (bookLines[i].key > bookLines[j].key) {
                BookLine t = bookLines[i];
                bookLines[i] = bookLines[j];
                bookLines[j] = t;
            }
        }
    }
}

// Appends text (and a space after a black move) unless usrpath would pass its size.
static void append_to_usrpath(const char* move, std::size_t length, int side) {
    std::size_t used = std::strlen(usrpath);
    std::size_t extra = length + (side == 1 ? 1 : 0);
    // A move that does not fit is dropped whole. From an empty path, white's e2e4 takes 4
    // characters and black's e7e5 takes 5 with its space, giving 9.
    if (used + extra > USRPATH_SIZE - 1) return;
    std::memcpy(usrpath + used, move, length);
    if (side == 1) usrpath[used + length] = ' ';
    usrpath[used + extra] = '\0';
}

void add_to_usrpath(const char* moveText, int side) {
    std::printf("\nadding '%s' to usrpath '%s' \n", moveText, usrpath);
    extend_usrpath(moveText, side);
    std::printf("\n'%s'\n", usrpath);
}

void extend_usrpath(const char* moveText, int side) {
    // Characters after the fourth are cut off, matching the four that book_move appends.
    append_to_usrpath(moveText, strnlen(moveText, 4), side);
}

static bool is_line_end(char c) { return c == '\n' || c == '\r' || c == '\0'; }

// A line fits when its moves begin with usrpath and four move characters follow.
static const char* next_book_move(const char* text, std::size_t pathLength) {
    if (text[0] == '\0') return nullptr;
    // The first character of a line is not part of its moves.
    const char* rest = text + 1;
    if (std::strncmp(rest, usrpath, pathLength) != 0) return nullptr;
    const char* move = rest + pathLength;
    for (int i = 0; i < 4; i++)
        if (is_line_end(move[i])) return nullptr;
    return move;
}

// The result lives in a static buffer that the next call overwrites; its fifth byte stays zero and
// ends the string. With an empty usrpath, the first line long enough supplies the move.
const char* book_move(int side) {
    static char text[5];
    std::size_t pathLength = std::strlen(usrpath);
    for (int line = 0; line < bookLineCount; line++) {
        const char* move = next_book_move(bookLines[line].text, pathLength);
        if (move == nullptr) continue;
        append_to_usrpath(move, 4, side);
        std::memcpy(text, move, 4);
        return text;
    }
    return nullptr;
}

void book_move_played(bool played) {
    std::printf(played ? "zthat was a book move\n" : "leaving book\n");
}
