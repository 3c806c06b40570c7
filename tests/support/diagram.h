// tests/support/diagram.h: the console diagram of a position, built from a FEN-like
// placement ("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR"), so process tests can say
// which board the engine must draw without writing out 11 lines each time.
#pragma once
#include <cctype>
#include <string>

inline std::string diagram(const std::string& placement) {
    std::string out;
    int rank = 8;
    auto end_rank = [&] { out += ' ' + std::to_string(rank) + '\n'; };
    for (char c : placement) {
        if (c == '/') {
            end_rank();
            rank--;
        } else if (std::isdigit((unsigned char)c)) {
            for (int i = 0; i < c - '0'; i++) out += ". ";
        } else {
            out += c;
            out += ' ';
        }
    }
    end_rank();
    return out + "\na b c d e f g h\n\n";
}

// The placement of the start position.
inline const char* const START_PLACEMENT = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
