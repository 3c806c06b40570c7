// chess_search/level.cpp: the limits of each level and the choice among its lines.
#include "chess_search/level.h"

#include <iterator>

// A budget step is the one knob the limits turn on: 0 is the weakest search, BUDGET_STEPS
// about the full one at 10+0.1. The anchors come from games: the search held to a step
// played Stockfish's UCI_Elo levels at 10+0.1 from balanced openings, and the Elo it scored
// is that step's figure; the last anchor is the unlimited search's own score, where a level
// becomes full strength. Between two anchors the figure is drawn on a straight line.
struct LevelAnchor { int elo; int step; };
constexpr int BUDGET_STEPS = 2100;
constexpr LevelAnchor ANCHORS[] = {
    {LOWEST_ELO, 130}, {910, 400}, {1210, 800}, {1640, 1400}, {1690, 1600}, {HIGHEST_ELO, BUDGET_STEPS},
};

static int budget_step(int elo) {
    if (elo <= ANCHORS[0].elo) return ANCHORS[0].step;
    for (const LevelAnchor* a = ANCHORS; a + 1 < std::end(ANCHORS); a++)
        if (elo <= a[1].elo) return a->step + (elo - a->elo) * (a[1].step - a->step) / (a[1].elo - a->elo);
    return BUDGET_STEPS;
}

ChessLevel level_for_elo(int elo) {
    int step = budget_step(elo);
    ChessLevel level;
    level.depth = 1 + step / 100;
    // The budget doubles every 150 steps: 64 nodes at step 0, about a million at the top.
    level.nodes = 64LL << (step / 150);
    // Up to a minor piece at step 0, nothing from step 1,200 on.
    level.margin = step >= 1200 ? 0 : (1200 - step) / 4;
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
