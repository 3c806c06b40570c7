// tests/unit/transposition_test.cpp: the store rule and probe of the transposition table, and
// what the search writes into it.
#include <gtest/gtest.h>

#include <cstring>

#include "board/hashing.h"
#include "eval/evaluate.h"
#include "search/alpha_beta.h"
#include "search/transposition.h"
#include "tests/support/board_setup.h"
#include "tests/support/hash_values.h"

namespace {

// Gives each test the start position and an empty table, so an entry left by an earlier test
// cannot pass for one that the test itself should have stored.
class TranspositionTable : public testing::Test {
protected:
    void SetUp() override {
        reset_engine_state();
        // The size covers the whole table only while transpositionTable is declared as an array;
        // for a pointer, sizeof would give just the pointer's size.
        std::memset(transpositionTable, 0, sizeof transpositionTable);
    }
};

// Split into halves, this key is 0x01234567 high and 0x89abcdef low. The two keys below each
// change one half, so a comparison that skips either half is caught.
constexpr std::uint64_t KEY_A = 0x0123456789abcdefULL;
constexpr std::uint64_t KEY_B = 0x0123456789abcdeeULL;  // differs from A in the low half only
constexpr std::uint64_t KEY_C = 0x1123456789abcdefULL;  // differs from A in the high half only

}  // namespace

TEST_F(TranspositionTable, StoreRule) {
    // Both stores of a case go to the same slot. Their from values, 11 and 12, tell which of them
    // the slot holds at the end.
    struct Store { std::uint64_t key; int depth; int from; };
    struct Case {
        const char* name;
        Store first, second;
        std::uint64_t keyAfter;
        int depthAfter, fromAfter;
    };
    const Case cases[] = {
        {"a shallower result for the same position is ignored", {KEY_A, 40, 11}, {KEY_A, 30, 12},
         KEY_A, 40, 11},
        {"an equal depth for the same position overwrites", {KEY_A, 40, 11}, {KEY_A, 40, 12},
         KEY_A, 40, 12},
        {"a deeper result for the same position overwrites", {KEY_A, 30, 11}, {KEY_A, 40, 12},
         KEY_A, 40, 12},
        {"another position replaces a deeper one (low half differs)", {KEY_A, 100, 11},
         {KEY_B, 10, 12}, KEY_B, 10, 12},
        {"another position replaces a deeper one (high half differs)", {KEY_A, 100, 11},
         {KEY_C, -190, 12}, KEY_C, -190, 12},
        {"beyond the horizon the depth is negative and still ordered", {KEY_A, -170, 11},
         {KEY_A, -180, 12}, KEY_A, -170, 11},
    };
    for (const auto& c : cases) {
        // The slot is emptied for each case, because an entry left by the one before could refuse
        // the first store: the third case starts with KEY_A at depth 30, and the second leaves
        // KEY_A at depth 40. A zeroed slot has key 0, so even a first store at depth -170 counts
        // as another position and goes in.
        std::memset(&transpositionTable[777], 0, sizeof transpositionTable[777]);
        tt_store(777, c.first.depth, c.first.key, c.first.from, 27);
        tt_store(777, c.second.depth, c.second.key, c.second.from, 28);
        const TranspositionEntry& e = transpositionTable[777];
        EXPECT_EQ(e.keyLow, std::uint32_t(c.keyAfter)) << c.name;
        EXPECT_EQ(e.keyHigh, std::uint32_t(c.keyAfter >> 32)) << c.name;
        EXPECT_EQ(e.depth, c.depthAfter) << c.name;
        EXPECT_EQ(e.from, c.fromAfter) << c.name;
        // The to square must come from the same store as from, so an entry mixing the two moves
        // fails.
        bool second = c.fromAfter == c.second.from;
        EXPECT_EQ(e.to, second ? 28 : 27) << c.name;
    }
}

TEST_F(TranspositionTable, StoreWritesEveryField) {
    // Values far above 63 show that from and to are kept whole: cut to one byte, 10000 would read
    // back as 16.
    tt_store(31, 20, KEY_A, 10000, 30000);
    const TranspositionEntry& e = transpositionTable[31];
    EXPECT_EQ(e.keyLow, 0x89abcdefu);
    EXPECT_EQ(e.keyHigh, 0x01234567u);
    EXPECT_EQ(e.depth, 20);
    EXPECT_EQ(e.from, 10000);
    EXPECT_EQ(e.to, 30000);
    // Neighbouring slots are untouched.
    EXPECT_EQ(transpositionTable[30].keyLow, 0u);
    EXPECT_EQ(transpositionTable[32].keyLow, 0u);
}

TEST_F(TranspositionTable, ProbeNeedsBothKeyHalves) {
    tt_store(1000, 40, KEY_A, 12, 28);
    struct Case { const char* name; int index; std::uint64_t key; int from, to; };
    const Case cases[] = {
        {"same position", 1000, KEY_A, 12, 28},
        {"low half differs", 1000, KEY_B, NO_HASH_MOVE, 0},
        {"high half differs", 1000, KEY_C, NO_HASH_MOVE, 0},
        {"empty slot, nonzero key", 1001, KEY_A, NO_HASH_MOVE, 0},
        {"empty slot, key 0 matches with move (0, 0)", 1001, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // 99 appears in no stored move, so a hit has to write both outputs to pass.
        int from = 99, to = 99;
        tt_probe(c.index, c.key, from, to);
        EXPECT_EQ(from, c.from) << c.name;
        // After a miss only from carries the answer, NO_HASH_MOVE; the value of to is left
        // unchecked.
        if (c.from != NO_HASH_MOVE) {
            EXPECT_EQ(to, c.to) << c.name;
        }
    }
}

// The root of a search that raised alpha stores its best move with the iteration's depth,
// a cut-off included; a root where nothing raised alpha stores nothing.
TEST_F(TranspositionTable, RootSearchStores) {
    struct Case { const char* name; int alpha, beta; bool stored; bool cuts; };
    const Case cases[] = {
        {"full window", -2000000, 2000000, true, false},
        {"window below every score: the first move cuts", -1600000, -1500000, true, true},
        {"window above every score: nothing raises alpha", 1500000, 1600000, false, false},
    };
    for (const auto& c : cases) {
        // All windows search the same position and so use the same slot and key. Without clearing,
        // the entry of one window would look like a store by the next.
        std::memset(transpositionTable, 0, sizeof transpositionTable);
        reset_engine_state();
        // Three plies are played, so Black is to move and the search below is called for side 1.
        play_moves({"e2e4", "e7e5", "g1f3"});
        // Index and key follow the position on the board, so they are taken after the moves and
        // before the search.
        int index = hash_index();
        std::uint64_t key = hash_key();
        // The test calls alpha_beta directly, so it sets searchDepth itself, to the same 20 tenths
        // of a ply (two plies) that it passes as the depth.
        searchDepth = 20;
        nodeCount = 0;
        int score = alpha_beta(1, 0, c.alpha, c.beta, 20);
        const TranspositionEntry& e = transpositionTable[index];
        bool stored = e.keyLow == std::uint32_t(key) && e.keyHigh == std::uint32_t(key >> 32);
        EXPECT_EQ(stored, c.stored) << c.name;
        if (!c.stored) {
            // When no move raises alpha the score is exactly alpha, here 1500000, and not some
            // lower value. The best move is not compared, since this search chose none.
            EXPECT_EQ(score, c.alpha) << c.name;
            continue;
        }
        EXPECT_EQ(e.depth, 20) << c.name;
        // The search leaves its root choice in bestFrom and bestTo, and the entry must hold that
        // same move.
        EXPECT_EQ(e.from, bestFrom) << c.name;
        EXPECT_EQ(e.to, bestTo) << c.name;
        if (c.cuts) {
            EXPECT_GE(score, c.beta) << c.name;
        }
    }
}

// Entries outlive the move choice that wrote them: after a move and its answer that bring the
// same placement back, the root's stored move is offered again.
TEST_F(TranspositionTable, EntriesSurviveLaterMoveChoices) {
    play_moves({"e2e4", "e7e5"});
    int index = hash_index();
    std::uint64_t key = hash_key();
    searchDepth = 20;
    alpha_beta(0, 0, -2000000, 2000000, 20);
    // Copied now because the second search may overwrite both globals.
    int from = bestFrom, to = bestTo;
    // Both knights go out and return, four plies in all, so the placement and the side to move are
    // those of the first search.
    play_moves({"g1f3", "g8f6", "f3g1", "f6g8"});
    // Stops here if the position maps to another slot, as the probe below would then say nothing
    // about the first entry.
    ASSERT_EQ(hash_index(), index);
    searchDepth = 10;
    alpha_beta(0, 0, -2000000, 2000000, 10);  // a shallower search does not replace it
    int probedFrom, probedTo;
    tt_probe(index, key, probedFrom, probedTo);
    EXPECT_EQ(probedFrom, from);
    EXPECT_EQ(probedTo, to);
    // The two searches might pick the same move, so the depth is what proves that the entry is
    // still the first one.
    EXPECT_EQ(transpositionTable[index].depth, 20);
}

// The Hash option's sizes: the most slots that fit, a power of two, from the default 32,768
// up to the whole table, which 40 MB fill; more megabytes give no more.
TEST_F(TranspositionTable, ResizeTakesTheMostSlotsThatFit) {
    EXPECT_EQ(TT_MEGABYTES, 40);
    struct Case { int megabytes, slots; };
    const Case cases[] = {{1, 32768}, {2, 65536}, {10, 524288}, {16, 524288}, {39, 1048576},
                          {40, TT_SIZE}, {64, TT_SIZE}, {4096, TT_SIZE}};
    for (const Case& c : cases) {
        tt_resize(c.megabytes);
        EXPECT_EQ(tt_reachable(), c.slots) << c.megabytes << " MB";
    }
    tt_resize(1);
    EXPECT_EQ(tt_reachable(), TT_REACHABLE);
}
