// movegen/magic.h: rook and bishop attack sets by one table lookup each ("magic bitboards").
// A slider's attack set from square s depends only on the occupied squares of its rays
// short of the board's edge, the square's relevant mask. Multiplying the occupancy within
// that mask by a number chosen for s moves those bits, without destructive collisions,
// into the top bits of the product; those 64 - shift bits index the square's slice of a
// shared table, filled at start-up by walking the rays for every subset of the mask. The
// numbers are constants, found once by a random search (tools/find_magics prints them);
// init_magics stops the program if they ever fail to separate two different attack sets.
// Attack sets include the first piece met in each direction, whatever its colour.
#pragma once
#include "board/bitboard.h"

struct Magic {
    Bitboard mask;            // relevant occupancy: the rays less their last square
    Bitboard factor;          // the multiplier found for this square
    const Bitboard* attacks;  // this square's slice of the shared table
    int shift;                // 64 less the number of mask bits
};

extern Magic rookMagics[64];
extern Magic bishopMagics[64];

void init_magics();

// The attack set of a rook or bishop on square s when `occupied` is the set of pieces.
inline Bitboard rook_attacks_from(int s, Bitboard occupied) {
    const Magic& m = rookMagics[s];
    return m.attacks[((occupied & m.mask) * m.factor) >> m.shift];
}
inline Bitboard bishop_attacks_from(int s, Bitboard occupied) {
    const Magic& m = bishopMagics[s];
    return m.attacks[((occupied & m.mask) * m.factor) >> m.shift];
}

// The same sets by walking each ray square by square, as the tables are built; the engine
// plays with the lookups, and these stay as the tests' reference for them.
Bitboard rook_ray_walk(int s, Bitboard occupied);
Bitboard bishop_ray_walk(int s, Bitboard occupied);

// A multiplier for square s by a seeded random search: what tools/find_magics prints.
Bitboard find_rook_factor(int s);
Bitboard find_bishop_factor(int s);
