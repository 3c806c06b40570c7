// frontend/uci_words.h: a UCI line as words: the split into words (in place), the command
// among them, and the numbers and switches of options and of go.
#pragma once
#include "frontend/input.h"

constexpr int MOST_WORDS = INPUT_BUFFER_SIZE / 2 + 1;

// A line split into words, which point into the line itself.
struct UciWords {
    char* words[MOST_WORDS];
    int count;
};

// Splits text in place into words; false when it has more than MOST_WORDS.
bool split_words(char* text, UciWords& out);

// Whether word is one of the protocol's commands.
bool is_uci_command(const char* word);

// The first word of text that is a command (unknown words before it are passed over, as the
// protocol asks), into word; empty when there is none. text is left as it is.
void command_word(const char* text, char word[16]);

// A whole decimal number, sign and all; false when text is anything else.
bool read_number(const char* text, long long* value);

int clamp_int(long long v, int low, int high);

// A move text as GUIs send it, in the form the board's move reader takes: the promotion
// letter in lower case. False when it is too long to be a move.
bool move_text_of(const char* text, char out[6]);

// "true" in any case.
bool is_true(const char* value);
