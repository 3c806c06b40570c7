// book/book.h: the opening book. Lines are shuffled at load time and matched by prefix
// against usrpath, the moves played so far in the book's own text format ("e2e4e7e5 g1f3").
#pragma once
#include <cstdint>
#include <cstdio>

struct BookLine {
    char* text;  // the line as read, newline included; kept for the whole run
    int key;     // random sort key, a multiple of 1000
};

constexpr int BOOK_CAPACITY = 8360;
constexpr int USRPATH_SIZE = 256;  // 255 characters and the terminating zero

extern BookLine bookLines[BOOK_CAPACITY];
extern int bookLineCount;
extern char usrpath[USRPATH_SIZE];

bool load_book(const char* fileName);  // false (after saying so) when the file is missing
// The same without a word of output, replacing any book loaded before; the file is closed.
bool load_book_quietly(const char* fileName);
int read_book_lines(std::FILE* file);
void sort_book(int first, int last);
// Draws the keys of the loaded lines afresh from seed and sorts them again: another order,
// each line as likely to come first as at load time.
void shuffle_book(std::uint32_t seed);
// Adds the first four characters of the text of a move side made (fewer if it is shorter),
// printing the path before and after.
void add_to_usrpath(const char* moveText, int side);
void extend_usrpath(const char* moveText, int side);  // the same without printing
// The four characters of the first shuffled line's move after usrpath, already added to
// usrpath as side's move; nullptr when no line has one. The caller plays it if it can and
// then tells the book whether it did: a move that is not played ends the book for the game.
const char* book_move(int side);
void book_move_played(bool played);
