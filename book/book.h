// book/book.h: the opening book. Lines are shuffled at load time and matched by prefix
// against usrpath, the moves played so far in the book's own text format ("e2e4e7e5 g1f3").
#pragma once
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

void load_book(const char* fileName);
int read_book_lines(std::FILE* file);
void sort_book(int first, int last);
void add_to_usrpath(int side);
int book_move(int side);  // 1 after playing a book move, 0 when the book has none
