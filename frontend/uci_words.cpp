// frontend/uci_words.cpp: the words of a UCI line.
#include "frontend/uci_words.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

static const char* const COMMANDS[] = {"uci",     "debug",      "isready",  "setoption",
                                       "register", "ucinewgame", "position", "go",
                                       "stop",    "ponderhit",  "quit"};

bool is_uci_command(const char* word) {
    for (const char* c : COMMANDS)
        if (std::strcmp(word, c) == 0) return true;
    return false;
}

static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool split_words(char* text, UciWords& out) {
    out.count = 0;
    char* p = text;
    for (;;) {
        while (is_space(*p)) p++;
        if (*p == '\0') return true;
        if (out.count == MOST_WORDS) return false;
        out.words[out.count++] = p;
        while (*p && !is_space(*p)) p++;
        if (*p) *p++ = '\0';
    }
}

void command_word(const char* text, char word[16]) {
    word[0] = '\0';
    const char* p = text;
    for (;;) {
        while (is_space(*p)) p++;
        if (*p == '\0') return;
        const char* start = p;
        while (*p && !is_space(*p)) p++;
        std::size_t length = std::size_t(p - start);
        if (length < 16) {
            std::memcpy(word, start, length);
            word[length] = '\0';
            if (is_uci_command(word)) return;
        }
        word[0] = '\0';
    }
}

bool read_number(const char* text, long long* value) {
    char* end;
    long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0') return false;
    *value = v;
    return true;
}

int clamp_int(long long v, int low, int high) {
    return v < low ? low : v > high ? high : int(v);
}

bool is_true(const char* value) { return strcasecmp(value, "true") == 0; }

bool move_text_of(const char* text, char out[6]) {
    std::size_t length = std::strlen(text);
    if (length > 5) return false;
    std::memcpy(out, text, length + 1);
    if (length == 5) out[4] = char(std::tolower((unsigned char)out[4]));
    return true;
}
