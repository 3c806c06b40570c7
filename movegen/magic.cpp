// movegen/magic.cpp: finds the multipliers and fills the sliding attack tables.
#include "movegen/magic.h"

#include <cstdio>
#include <cstdlib>

Magic rookMagics[64];
Magic bishopMagics[64];

// Every square's slice, back to back: 2 to the number of mask bits entries each (10 to 12
// bits for a rook, 5 to 9 for a bishop), which add up to these totals.
static constexpr int ROOK_TABLE_SIZE = 102400;
static constexpr int BISHOP_TABLE_SIZE = 5248;
static Bitboard rookTable[ROOK_TABLE_SIZE];
static Bitboard bishopTable[BISHOP_TABLE_SIZE];

struct Direction { int rank, col; };
static constexpr Direction rookDirections[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
static constexpr Direction bishopDirections[4] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

static Bitboard ray_walk(int s, Bitboard occupied, const Direction* directions) {
    Bitboard result = 0;
    for (int d = 0; d < 4; d++) {
        int r = s / 8 + directions[d].rank, c = s % 8 + directions[d].col;
        while (r >= 0 && r <= 7 && c >= 0 && c <= 7) {
            Bitboard bit = Bitboard(1) << (r * 8 + c);
            result |= bit;
            if (occupied & bit) break;
            r += directions[d].rank, c += directions[d].col;
        }
    }
    return result;
}

Bitboard rook_ray_walk(int s, Bitboard occupied) { return ray_walk(s, occupied, rookDirections); }
Bitboard bishop_ray_walk(int s, Bitboard occupied) {
    return ray_walk(s, occupied, bishopDirections);
}

// The squares of each ray except the last one before the edge: a piece there or not, the
// ray stops at the edge all the same.
static Bitboard relevant_mask(int s, const Direction* directions) {
    Bitboard mask = 0;
    for (int d = 0; d < 4; d++) {
        int r = s / 8 + directions[d].rank, c = s % 8 + directions[d].col;
        for (;;) {
            int nr = r + directions[d].rank, nc = c + directions[d].col;
            if (r < 0 || r > 7 || c < 0 || c > 7) break;
            if (nr < 0 || nr > 7 || nc < 0 || nc > 7) break;
            mask |= Bitboard(1) << (r * 8 + c);
            r = nr, c = nc;
        }
    }
    return mask;
}

// Every subset of square s's mask with the ray walk's answer for it, by the carry-rippler
// walk over the mask's bits; returns the number of subsets.
static int list_subsets(int s, const Direction* directions, Bitboard mask, Bitboard* occupancies,
                        Bitboard* references) {
    int size = 0;
    Bitboard subset = 0;
    do {
        occupancies[size] = subset;
        references[size] = ray_walk(s, subset, directions);
        size++;
        subset = (subset - mask) & mask;
    } while (subset != 0);
    return size;
}

// Writes each subset's attack set where factor sends it; false when two subsets with
// different attack sets meet in one entry. `attempt` marks the entries written this time.
static bool place_subsets(const Bitboard* occupancies, const Bitboard* references, int size,
                          Bitboard factor, int shift, Bitboard* slice, int* stamp, int attempt) {
    for (int i = 0; i < size; i++) {
        int index = int((occupancies[i] * factor) >> shift);
        if (stamp[index] != attempt) {
            stamp[index] = attempt;
            slice[index] = references[i];
        } else if (slice[index] != references[i]) {
            return false;
        }
    }
    return true;
}

static Bitboard occupancies[4096], references[4096];
static int stamp[4096];
static int attempts;

static bool fill_square(Magic& m, int s, const Direction* directions, Bitboard factor,
                        Bitboard* slice) {
    m.mask = relevant_mask(s, directions);
    m.shift = 64 - count_bits(m.mask);
    m.factor = factor;
    m.attacks = slice;
    int size = list_subsets(s, directions, m.mask, occupancies, references);
    return place_subsets(occupancies, references, size, factor, m.shift, slice, stamp, ++attempts);
}

// Multipliers found by find_rook_factor and find_bishop_factor with the seed below.
static constexpr Bitboard rookFactors[64] = {
    0x0980008011400020ull, 0x8340004410002000ull, 0x0880200090008268ull, 0x0080080080100004ull,
    0x8100110004020800ull, 0x0300010004000822ull, 0x08801a0029000080ull, 0x8100050001204882ull,
    0x0844800081400320ull, 0x0804402010004000ull, 0x0108802003100480ull, 0x0004808008001000ull,
    0x0003001801001014ull, 0x0002000200041008ull, 0x0004008108042210ull, 0x0105000100009042ull,
    0x0400808000400021ull, 0xc100404010002000ull, 0x0060008010002088ull, 0x0400808008001000ull,
    0x4440808008000400ull, 0x1002008004000280ull, 0x40024400300d1248ull, 0x0010020000408104ull,
    0x0101008200204200ull, 0x8020002040005000ull, 0x4100100080802000ull, 0x4008006a80100280ull,
    0x1020080080040080ull, 0x0004010040020040ull, 0x0018a12400080290ull, 0x6140004200008104ull,
    0x4000400020800090ull, 0x2020002080804000ull, 0x0000408202002010ull, 0x0080100501000820ull,
    0x0000800400800800ull, 0x000a200408014010ull, 0x0100800200800100ull, 0xa00800570200008cull,
    0x008000406000c010ull, 0x1040100028002000ull, 0x0048200100110040ull, 0x0068490210030020ull,
    0x1009080005010010ull, 0x2142000804010100ull, 0x1001080110840002ull, 0x1801004400820001ull,
    0x010440208d020200ull, 0x0000400020008080ull, 0x0200200080100280ull, 0x0000100020090100ull,
    0x0204008008020480ull, 0x8104010040020040ull, 0x78000201b0080400ull, 0x0040800051002880ull,
    0x0050108001002041ull, 0x208a801100614003ull, 0x0006002042089082ull, 0x0011090004201001ull,
    0x1002001004200802ull, 0x0005000208040001ull, 0x0002002701ac0822ull, 0x000010250184004aull,
};
static constexpr Bitboard bishopFactors[64] = {
    0xc0a0012206040ea0ull, 0x8010228200420001ull, 0x0110008220400400ull, 0x02445c0080106000ull,
    0x0044042004008100ull, 0x0880900420408c05ull, 0x0201080110080002ull, 0x0000108094202000ull,
    0x0000042002040108ull, 0x0000623024110042ull, 0x0086100094811002ull, 0x0000044502002080ull,
    0x0100460211400040ull, 0x0008109004200004ull, 0x0202320084844000ull, 0x8040042421041009ull,
    0x201010c05102008cull, 0x1020888208024080ull, 0x0108000c80290200ull, 0x8048000420425203ull,
    0x0005000090402000ull, 0x2080400201104100ull, 0x8820420111101000ull, 0x4ac0302208821802ull,
    0x000440001002a840ull, 0x2002200010041080ull, 0x1012080201004400ull, 0x8440040002410120ull,
    0x1090820084010400ull, 0x2084852012021000ull, 0x12040062c1011003ull, 0x02008205e1090080ull,
    0x088c102808042080ull, 0x0802102200904280ull, 0x8020209002080020ull, 0x2200080800060a00ull,
    0x20c0004010010100ull, 0x0802004100821003ull, 0x0008024400008080ull, 0x0000840102008090ull,
    0x0030a40420244007ull, 0x0a19084210011282ull, 0x0004082090019806ull, 0x6108004208020080ull,
    0x0081200410110100ull, 0x1040810701010208ull, 0x0282047832012080ull, 0x0010020099000020ull,
    0x000e010422400840ull, 0x10204208b0089090ull, 0x081004440c048000ull, 0x88c0180084040001ull,
    0x3100020803040080ull, 0x890070a041210c00ull, 0x0020200101010a09ull, 0x0004100240410400ull,
    0x0006004402080200ull, 0x0801062484042000ull, 0x00010002d7441004ull, 0x0810080000208800ull,
    0x0000020808030411ull, 0x1450001020014440ull, 0x004060081081a288ull, 0x0044011404108a00ull,
};

void init_magics() {
    int rookUsed = 0, bishopUsed = 0;
    for (int s = 0; s < 64; s++) {
        bool fits = fill_square(rookMagics[s], s, rookDirections, rookFactors[s],
                                rookTable + rookUsed) &&
                    fill_square(bishopMagics[s], s, bishopDirections, bishopFactors[s],
                                bishopTable + bishopUsed);
        if (!fits) {
            std::printf("error: the sliding table multipliers for square %d collide\n", s);
            std::abort();
        }
        rookUsed += 1 << (64 - rookMagics[s].shift);
        bishopUsed += 1 << (64 - bishopMagics[s].shift);
    }
}

// xorshift64: the candidates only need to be varied, and the fixed seed makes every search
// find the same numbers.
static Bitboard randomState = 0x2545F4914F6CDD1Dull;
static Bitboard next_candidate_bits() {
    randomState ^= randomState << 13;
    randomState ^= randomState >> 7;
    randomState ^= randomState << 17;
    return randomState;
}

// Tries sparse random numbers, good multipliers having few bits set, until one fits.
static Bitboard find_factor(int s, const Direction* directions) {
    static Bitboard scratch[4096];
    Bitboard mask = relevant_mask(s, directions);
    int shift = 64 - count_bits(mask);
    int size = list_subsets(s, directions, mask, occupancies, references);
    for (;;) {
        Bitboard factor = next_candidate_bits() & next_candidate_bits() & next_candidate_bits();
        // A product with a thin top byte cannot spread the mask over the whole index.
        if (count_bits((mask * factor) & 0xFF00000000000000ull) < 6) continue;
        if (place_subsets(occupancies, references, size, factor, shift, scratch, stamp, ++attempts))
            return factor;
    }
}

Bitboard find_rook_factor(int s) { return find_factor(s, rookDirections); }
Bitboard find_bishop_factor(int s) { return find_factor(s, bishopDirections); }
