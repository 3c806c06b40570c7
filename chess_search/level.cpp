// chess_search/level.cpp: the limits of each level and the choice among its lines.
#include "chess_search/level.h"

ChessLevel level_for_elo(int elo) {
    if (elo < LOWEST_ELO) elo = LOWEST_ELO;
    if (elo > HIGHEST_ELO) elo = HIGHEST_ELO;
    int steps = (elo - LOWEST_ELO) / 100;  // 0 .. 18
    ChessLevel level;
    level.depth = 1 + steps;
    // The budget doubles every 150 Elo: 64 nodes at the lowest level, millions at the top.
    level.nodes = 64LL << ((elo - LOWEST_ELO) / 150);
    // Up to a minor piece at the lowest level, nothing from 2,000 on.
    level.margin = elo >= 2000 ? 0 : (2000 - elo) / 4;
    return level;
}

int elo_for_skill(int skill) {
    if (skill < 0) skill = 0;
    if (skill > 20) skill = 20;
    return LOWEST_ELO + skill * (HIGHEST_ELO - LOWEST_ELO) / 20;
}

static std::uint64_t next_random(std::uint64_t* seed) {
    *seed ^= *seed << 13;
    *seed ^= *seed >> 7;
    *seed ^= *seed << 17;
    return *seed;
}

int choose_line(const ChessLine lines[], int count, int margin, std::uint64_t* seed) {
    // Each line within the margin weighs what it lies above the margin's floor, plus one: the
    // best is likeliest, and one at the floor is rarely played.
    int floor = lines[0].score - margin * PAWN_SCORE / 100;
    long long total = 0;
    for (int k = 0; k < count && lines[k].score >= floor; k++) total += lines[k].score - floor + 1;
    long long draw = total > 0 ? (long long)(next_random(seed) % std::uint64_t(total)) : 0;
    for (int k = 0; k < count && lines[k].score >= floor; k++) {
        draw -= lines[k].score - floor + 1;
        if (draw < 0) return k;
    }
    return 0;
}
