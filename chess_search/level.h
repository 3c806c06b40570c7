// chess_search/level.h: playing strength below the search's full strength, for players who
// want a game they can win. A level is an Elo figure; it becomes a shallower search on a node
// budget that looks at several root moves and may play one that is a little worse than the
// best, by a margin that narrows as the level rises, as a weaker player overlooks more.
#pragma once
#include <cstdint>

#include "chess_search/search.h"

// The figures are Elo on the scale of Stockfish's UCI_Elo levels, measured here at 10+0.1 (see
// level.cpp); full strength measured about HIGHEST_ELO on the same scale.
constexpr int LOWEST_ELO = 800;
constexpr int HIGHEST_ELO = 1950;  // at and above it the search plays at full strength
constexpr int LEVEL_LINES = 4;     // root moves a limited search compares

struct ChessLevel {
    int depth;        // at most this many plies
    long long nodes;  // at most about this many nodes
    int margin;       // centipawns a chosen move may lie below the best
};

// The limits of a level; elo is clamped to LOWEST_ELO .. HIGHEST_ELO.
ChessLevel level_for_elo(int elo);

// Skill Level 0 .. 20 as an Elo figure: 0 the lowest level, 20 full strength.
int elo_for_skill(int skill);

// The rank of one of the lines of the last depth (best first) for a limited search: a line
// whose score is within margin centipawns of the best, the better ones likelier; *seed (not
// zero) moves on with each draw.
int choose_line(const ChessLine lines[], int count, int margin, std::uint64_t* seed);
