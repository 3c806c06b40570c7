// frontend/genfens.h: opening positions for a testing framework that makes its own openings:
// random legal move sequences from the start position or from an EPD file's positions, each
// kept only when a short search of the engine finds it near balance.
#pragma once
#include <cstdint>

struct GenfensRequest {
    int count;           // positions to print
    std::uint64_t seed;  // the same seed draws the same positions
    char book[512];      // EPD file to start from; empty for the start position
};

constexpr int GENFENS_MAX_COUNT = 100000;
constexpr int GENFENS_WINDOW = 100;       // the kept positions' search score, at most this far from 0
constexpr int GENFENS_SEARCH_DEPTH = 30;  // nominal depth of the filtering search, tenths of a ply

// Reads "genfens N seed S book None|FILE" (the words in this order, separated by spaces).
// Returns nullptr and fills *out, or a short text saying what is wrong.
const char* read_genfens_request(const char* text, GenfensRequest* out);

// Prints request.count different positions as "info string genfens <FEN>" lines, none of
// them the start position. Returns the exit status: 0, or 1 with a message on standard
// error when the book cannot be read or holds no usable position, or when that many
// different positions cannot be found. Installs a silent search reporter for its searches.
int run_genfens(const GenfensRequest& request);
