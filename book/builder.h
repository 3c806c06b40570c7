// book/builder.h: turns recorded games in algebraic notation into book lines. Each game's
// first ten move pairs are replayed on the real board (basic do_move/undo_move) to find
// their coordinates, then one line is written: result digit and twenty 4-character moves.
#pragma once
#include <cstdio>

#include "movegen/movelist.h"

extern int lineNumber;        // newlines read so far from the game file
extern int builderMoves;      // moves made on the board for the current game
extern int lastFrom, lastTo;  // the move find_and_make made, -1 when none fitted

// Reads games from line startLine of gameFile on (the whole file for 1 or less) and writes
// the book lines to outputFile. 0 when a file cannot be opened, 1 after a run; a move text
// it cannot read ends the program.
int make_book(const char* gameFile, const char* outputFile, int startLine);

int next_char(std::FILE* file);
int skip_space(std::FILE* file);
int read_token(std::FILE* file, char* dest);  // 1 token read, 0 end of input, -1 input cut short
// Makes the first of moves that is an ordinary move of piece (a code 1..6) to the square
// (toFile, toRank), from the file fromFile unless that is -1.
void find_and_make(const MoveList& moves, int piece, int fromFile, int toFile, int toRank);
void unmake_all();

int file_index(int c);      // 7 for 'a' ... 0 for 'h', -1 otherwise
int digit_value(int c);
int rank_number(int square);  // 1..8, -1 off the board
int piece_from_letter(int c);
int move_number(const char* text);
