// search/scores.h: the scores that mean more than a position's worth, and the windows and
// limits built on them.
#pragma once

constexpr int ONE_PLY = 10;               // depths and plies count tenths of a ply

constexpr int KING_CAPTURE = 1000000;     // taking the king, less the ply it happens at
constexpr int WIDE_OPEN = 2000000;        // a window bound beyond every score
constexpr int RESIGN_BELOW = -16000;      // a static score this low makes the engine resign

// Deepening goes on only while the score says nothing is decided yet: above NO_DEEPER_LOW and
// below NO_DEEPER_HIGH.
constexpr int NO_DEEPER_LOW = -912345;
constexpr int NO_DEEPER_HIGH = 999900;

// Scores at or past these count as a decided game: the result is announced.
constexpr int DECIDED_LOSS = -999980;
constexpr int DECIDED_WIN = 999970;
