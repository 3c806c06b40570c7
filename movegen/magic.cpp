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

// The multipliers find_rook_factor and find_bishop_factor give, as tools/find_magics prints them.
static constexpr Bitboard rookFactors[64] = {
    0x8280008220400210ull, 0x0140001000200041ull, 0x9080200010008008ull, 0x2100050061100048ull,
    0x2200082002000411ull, 0x1280040011800a00ull, 0x0c80020021003080ull, 0x0200010400804022ull,
    0x0c0080004003f880ull, 0x0020802000400080ull, 0x0082001200208040ull, 0x5101001000082100ull,
    0x0008802400806800ull, 0x0042001002010804ull, 0x0201000200010004ull, 0x8601000100004082ull,
    0xa040908000204004ull, 0x0890004000200054ull, 0x0420024010004801ull, 0x0093010010040821ull,
    0x0010110008010004ull, 0x0020808004000200ull, 0x0004040001081002ull, 0x600402002840810cull,
    0x0000400080008020ull, 0x0010004840082000ull, 0x0020002080100080ull, 0x0008080080100680ull,
    0x0006001200048820ull, 0x00d6008081000400ull, 0x8000100400020108ull, 0x9001000100004082ull,
    0x40808140028001a0ull, 0x04a0804010802004ull, 0x4410002000801084ull, 0x35000a0042002010ull,
    0x0004028004800800ull, 0x0000800401800600ull, 0x80020004c2000128ull, 0x0a50050082000c44ull,
    0x0400400082218000ull, 0x0010002000484000ull, 0x4012024082120022ull, 0x00002200420a0010ull,
    0xc400080004008080ull, 0x1092001004020008ull, 0x0001080210040001ull, 0x0008043282420003ull,
    0x2008408102003600ull, 0x00004d0426048200ull, 0x0108200100104100ull, 0x8010014008040140ull,
    0x0118040008008080ull, 0x8c02040080020080ull, 0x0000d00102280400ull, 0x004804098102e200ull,
    0x0800800020401101ull, 0x1001851061084001ull, 0x0121001408200041ull, 0x0091008608201001ull,
    0x0042000820041002ull, 0x0401000400080201ull, 0x0100008110020844ull, 0x001d0c0700224882ull,
};
static constexpr Bitboard bishopFactors[64] = {
    0x2108100400440a20ull, 0x10210401004b0080ull, 0x0004580081010010ull, 0x00042402801d1080ull,
    0x0202021002430401ull, 0x0008410820008013ull, 0x02040c4404042000ull, 0x0002020104214400ull,
    0x006010208822c482ull, 0x0008082880840440ull, 0x2801040104010480ull, 0x1800088a06002010ull,
    0x60202202100202c0ull, 0x0020020242210000ull, 0x0810040158025008ull, 0x411080814c0a6008ull,
    0x00409108280800a0ull, 0x2043102048020084ull, 0x00900820410220a0ull, 0x4002002048110010ull,
    0x9001004490400080ull, 0x0000810410140100ull, 0x00020200885c0201ull, 0x0483008821211001ull,
    0x1005202344202420ull, 0x0010448088214402ull, 0x1002010402080600ull, 0x0010040000440008ull,
    0x0006808030082004ull, 0x1102002002101004ull, 0x0282141d10440202ull, 0x0840504009042600ull,
    0x520c300808401290ull, 0x2304012002c40400ull, 0x0000109000420402ull, 0x3000100820040400ull,
    0xc810020200102008ull, 0x1060910102021000ull, 0x3044008410120100ull, 0x002453c481014401ull,
    0x4024100908000410ull, 0x04048c0420000210ull, 0x0000802801100800ull, 0x0440006124008800ull,
    0x0000600410410400ull, 0x006a249021000080ull, 0xa020010210811a08ull, 0x2998088080805210ull,
    0x1002020120080100ull, 0x1442008401a80108ull, 0x0000084414040233ull, 0x0040e40120a80000ull,
    0x2208001002088080ull, 0x0c01741042021410ull, 0x0040106182008001ull, 0x00b41040c10b0003ull,
    0x0000202210042048ull, 0x0928010308320202ull, 0x000180008404a820ull, 0x8000000008420208ull,
    0x0104010012820202ull, 0x002a0048a048008aull, 0xa20a100288180080ull, 0x5144011404041042ull,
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

// xorshift64: the candidates only need to be varied. Each search starts from a seed of its
// own square and kind, so it finds the same number whenever and in whatever order it runs.
static Bitboard randomState;
static Bitboard next_candidate_bits() {
    randomState ^= randomState << 13;
    randomState ^= randomState >> 7;
    randomState ^= randomState << 17;
    return randomState;
}

// Tries sparse random numbers, good multipliers having few bits set, until one fits.
static Bitboard find_factor(int s, const Direction* directions, Bitboard seed) {
    static Bitboard scratch[4096];
    randomState = seed + 0x9E3779B97F4A7C15ull * Bitboard(s + 1);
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

Bitboard find_rook_factor(int s) { return find_factor(s, rookDirections, 0x2545F4914F6CDD1Dull); }
Bitboard find_bishop_factor(int s) {
    return find_factor(s, bishopDirections, 0x5851F42D4C957F2Dull);
}
