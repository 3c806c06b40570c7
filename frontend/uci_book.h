// frontend/uci_book.h: the book in the UCI mode: the file the BookFile option names (first
// looked for in the working folder), whether it loaded, whether OwnBook lets the engine use
// it, and the book's answer to a go.
#pragma once

constexpr int BOOK_FILE_SIZE = 1024;

// The default book, zemurbook.txt, at start-up: from the working folder, or else, for an
// installed engine, from the book's folder of the same install (<engine's folder>/../share/
// games/zemur/ in the default layout). True when it loaded.
bool load_default_book();

// Marks the book as loaded or not, as start-up found it, and applies OwnBook.
void note_book_loaded(bool loaded);

// BookFile: loads the file; false, and no book, when it cannot be read.
bool set_book_file(const char* path);
// OwnBook: off only for "false".
void set_own_book(bool wanted);

// The book's move for sideToMove when it has one that is legal here, into out; a move that
// is not ends the book for the game, as in the xboard mode.
bool book_answer(char out[6]);
