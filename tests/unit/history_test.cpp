// tests/unit/history_test.cpp: the position history, its linear probing over HISTORY_SLOTS
// slots and the consistency stop of history_remove.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "board/hashing.h"
#include "board/history.h"
#include "board/make_move.h"
#include "board/position.h"
#include "movegen/movelist.h"
#include "tests/support/board_setup.h"
#include "tests/support/hash_values.h"

namespace {

int stored_entries() {
    int n = 0;
    for (const auto& e : positionHistory) n += e.home != HISTORY_EMPTY;
    return n;
}

bool slot_is_empty(int i) { return positionHistory[i].home == HISTORY_EMPTY && positionHistory[i].key == 0; }

}  // namespace

TEST(History, SizedForTheLongestLine) {
    reset_engine_state();
    EXPECT_EQ(HISTORY_HOMES, 2087);
    EXPECT_EQ(HISTORY_EMPTY, 2087);
    // Less than half full even with every record of the undo stack made through make_move.
    EXPECT_GT(HISTORY_SLOTS, 2 * UNDO_CAPACITY);
    EXPECT_GT(HISTORY_SLOTS, HISTORY_HOMES);
}

TEST(History, FirstMoveAddedAndRemoved) {
    reset_engine_state();
    ASSERT_TRUE(make_move(0, sq("e2"), sq("e4")));
    EXPECT_EQ(lastHistoryIndex, history_index(0));
    EXPECT_EQ(lastHashKey, hash_key());
    EXPECT_EQ(history_count(lastHistoryIndex, lastHashKey), 1);
    EXPECT_EQ(stored_entries(), 1);
    unmake_move(0);
    EXPECT_EQ(history_count(lastHistoryIndex, lastHashKey), 0);
    EXPECT_EQ(stored_entries(), 0);
}

TEST(History, KnightDanceCountsRepetitions) {
    reset_engine_state();
    int startBlack = history_index(1);
    std::uint64_t startKey = hash_key();
    play_moves({"g1f3"});
    int afterFirst = lastHistoryIndex;
    std::uint64_t afterFirstKey = lastHashKey;
    play_moves({"g8f6", "f3g1", "f6g8"}, 1);
    // The start placement after a black move: stored now for the first time.
    EXPECT_EQ(lastHistoryIndex, startBlack);
    EXPECT_EQ(lastHashKey, startKey);
    EXPECT_EQ(history_count(startBlack, startKey), 1);
    EXPECT_EQ(history_count(history_index(0), startKey), 0) << "the start itself is not stored";
    play_moves({"g1f3"});
    EXPECT_EQ(lastHistoryIndex, afterFirst);
    EXPECT_EQ(lastHashKey, afterFirstKey);
    EXPECT_EQ(history_count(afterFirst, afterFirstKey), 2);
    EXPECT_EQ(stored_entries(), 4);
    for (int side : {0, 1, 0, 1, 0}) unmake_move(side);
    EXPECT_EQ(stored_entries(), 0);
}

TEST(History, SamePlacementDifferentSidesCountedApart) {
    reset_engine_state();
    std::uint64_t k = hash_key();
    int byWhite = history_index(0), byBlack = history_index(1);
    ASSERT_NE(byWhite, byBlack);
    history_add(byWhite, k);
    history_add(byWhite, k);
    history_add(byBlack, k);
    EXPECT_EQ(history_count(byWhite, k), 2);
    EXPECT_EQ(history_count(byBlack, k), 1);
    EXPECT_EQ(stored_entries(), 2);
    history_remove(byBlack, k);
    EXPECT_EQ(history_count(byWhite, k), 2);
    EXPECT_EQ(history_count(byBlack, k), 0);
}

TEST(History, CollidingPositionsTakeTheNextSlot) {
    reset_engine_state();
    const int h = 100;
    history_add(h, 1111);
    history_add(h, 2222);
    EXPECT_EQ(positionHistory[h].home, h);
    EXPECT_EQ(positionHistory[h].key, 1111u);
    EXPECT_EQ(positionHistory[h + 1].home, h);
    EXPECT_EQ(positionHistory[h + 1].key, 2222u);
    EXPECT_EQ(history_count(h, 1111), 1);
    EXPECT_EQ(history_count(h, 2222), 1);
    EXPECT_EQ(history_count(h, 3333), 0);
    // Removing the later one empties only its own slot.
    history_remove(h, 2222);
    EXPECT_TRUE(slot_is_empty(h + 1));
    EXPECT_EQ(history_count(h, 1111), 1);
    history_remove(h, 1111);
    EXPECT_EQ(stored_entries(), 0);
}

TEST(History, ProbePassesOverOccupiedSlots) {
    reset_engine_state();
    history_add(200, 1);  // slot 200
    history_add(201, 2);  // slot 201
    history_add(200, 3);  // 200 and 201 taken: slot 202
    EXPECT_EQ(positionHistory[202].home, 200);
    EXPECT_EQ(positionHistory[202].key, 3u);
    history_add(201, 4);  // slot 203
    EXPECT_EQ(positionHistory[203].home, 201);
    history_add(200, 3);  // a match further along raises its count
    EXPECT_EQ(positionHistory[202].count, 2);
    EXPECT_EQ(history_count(200, 3), 2);
    EXPECT_EQ(history_count(201, 4), 1);
    // Reverse order of insertion.
    const std::pair<int, std::uint64_t> removals[] = {{200, 3}, {201, 4}, {200, 3}, {201, 2}, {200, 1}};
    for (auto [h, k] : removals) history_remove(h, k);
    EXPECT_EQ(stored_entries(), 0);
}

TEST(History, ReverseOrderRemovalRestoresEmptyTable) {
    reset_engine_state();
    const std::pair<int, std::uint64_t> added[] = {{7, 70}, {7, 71}, {8, 80}, {7, 72}, {2086, 5}, {2086, 6}};
    for (auto [h, k] : added) history_add(h, k);
    EXPECT_EQ(positionHistory[2087].home, 2086) << "the probe runs past the last home slot";
    for (int i = 5; i >= 0; i--) history_remove(added[i].first, added[i].second);
    for (int i = 0; i < HISTORY_SLOTS; i++) {
        ASSERT_EQ(positionHistory[i].home, HISTORY_EMPTY) << i;
        ASSERT_EQ(positionHistory[i].key, 0u) << i;
        ASSERT_EQ(positionHistory[i].count, 0) << i;
    }
}

TEST(History, ProbeWrapsAtTheEndOfTheTable) {
    reset_engine_state();
    const int last = HISTORY_SLOTS - 1;
    history_add(last, 10);
    history_add(last, 11);  // the last slot is taken: continues at slot 0
    EXPECT_EQ(positionHistory[last].key, 10u);
    EXPECT_EQ(positionHistory[0].home, last);
    EXPECT_EQ(positionHistory[0].key, 11u);
    EXPECT_EQ(history_count(last, 11), 1);
    history_add(last, 11);
    EXPECT_EQ(positionHistory[0].count, 2);
    history_remove(last, 11);
    history_remove(last, 11);
    EXPECT_TRUE(slot_is_empty(0));
    EXPECT_EQ(history_count(last, 10), 1);
    history_remove(last, 10);
    EXPECT_EQ(stored_entries(), 0);
}

TEST(History, DeletePullsBackAPushedEntry) {
    // Out of nesting order: the first of two colliding entries goes, and the second, which
    // sat one slot past its home, is pulled back silently. Across the wrap.
    reset_engine_state();
    const int last = HISTORY_SLOTS - 1;
    history_add(last, 10);
    history_add(last, 11);
    testing::internal::CaptureStdout();
    history_remove(last, 10);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "");
    EXPECT_EQ(positionHistory[last].home, last);
    EXPECT_EQ(positionHistory[last].key, 11u);
    EXPECT_TRUE(slot_is_empty(0));
    EXPECT_EQ(history_count(last, 11), 1);
}

TEST(History, DeleteStopsAtAnEntryInItsHomeSlot) {
    reset_engine_state();
    history_add(300, 1);
    history_add(301, 2);
    testing::internal::CaptureStdout();
    history_delete(300);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(slot_is_empty(300));
    EXPECT_EQ(history_count(301, 2), 1);
}

// The bitmap of taken slots, which the leaves' repetition test reads first, says of every
// slot what the slot itself says, through collisions, the wrap at the end of the table, an
// entry pulled back by a deletion and a count that only goes up and down.
TEST(History, TakenSlotsBitmapFollowsTheSlots) {
    struct Step {
        bool add;
        int home;
        std::uint64_t key;
    };
    const int last = HISTORY_SLOTS - 1;
    const Step steps[] = {
        {true, 100, 1}, {true, 100, 2}, {true, 101, 3},  // slots 100, 101, 102
        {true, 100, 1}, {false, 100, 1},                  // a count up and down: no change
        {false, 101, 3}, {false, 100, 2}, {false, 100, 1},
        {true, last, 10}, {true, last, 11}, {true, 63, 5}, {true, 64, 6},  // across the wrap
        {false, last, 10},  // out of order: 11 is pulled back from slot 0 to the last slot
        {false, 64, 6}, {false, 63, 5}, {false, last, 11},
    };
    reset_engine_state();
    for (const Step& step : steps) {
        if (step.add) history_add(step.home, step.key);
        else history_remove(step.home, step.key);
        for (int i = 0; i < HISTORY_SLOTS; i++)
            ASSERT_EQ(history_may_hold(i), !slot_is_empty(i))
                << "slot " << i << " after " << (step.add ? "adding " : "removing ") << step.key;
    }
    EXPECT_EQ(stored_entries(), 0);
    history_add(7, 70);
    init_hash_keys();  // empties the history, the bitmap with it
    EXPECT_FALSE(history_may_hold(7));
}

TEST(History, NestedMakeUnmakeNeverShifts) {
    // Through the wrappers nothing is ever pulled back and nothing is printed.
    reset_engine_state();
    testing::internal::CaptureStdout();
    play_moves({"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "f3g1", "c6b8", "g1f3", "b8c6"});
    EXPECT_EQ(history_count(lastHistoryIndex, lastHashKey), 2);
    for (int i = 0; i < 10; i++) unmake_move(i % 2 == 0 ? 1 : 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(stored_entries(), 0);
}

TEST(HistoryDeathTest, RemovingAnUnknownPositionStops) {
    reset_engine_state();
    EXPECT_EXIT(history_remove(5, 12345), ::testing::ExitedWithCode(1), "");
}

TEST(HistoryDeathTest, StopMessageAndPanicDumpOnStdout) {
    reset_engine_state();
    history_add(5, 1);
    // Standard output goes to the death test's captured stream so the text can be matched.
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(2, 1);
            history_remove(5, 12345);
        },
        ::testing::ExitedWithCode(1),
        "Er I'm unvisiting somewhere I've never been I'm confused\nPANIC FIXME");
}

TEST(HistoryDeathTest, UnmakeWithoutMakeStops) {
    reset_engine_state();
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(2, 1);
            unmake_move(0);
        },
        ::testing::ExitedWithCode(1), "I'm unvisiting somewhere");
}

// The repetition count a leaf looks up without making its move, against making it, along
// random games that shuffle pieces back and forth so that positions recur.
TEST(History, CountAfterAMoveEqualsMakingIt) {
    reset_engine_state();
    std::mt19937 rng(17);
    int repeated = 0;
    for (int game = 0; game < 30; game++) {
        reset_engine_state();
        if (game % 2) place_pieces("r3k2r/pp3ppp/2n5/8/8/2N5/PP3PPP/R3K2R");
        int side = 0;
        for (int ply = 0; ply < 80; ply++) {
            MoveList list = get_moves(side);
            for (int i = 0; i < list.count; i++) {
                int from = list.moves[i].from, to = list.moves[i].to;
                int t = target_square(from, to);
                if (!can_look_ahead(from, to) || std::abs(board.currBoard[t]) == KING) continue;
                int looked = history_count_after(side, from, to);
                ASSERT_EQ(make_move(side, from, to), -1);
                int made = history_count(lastHistoryIndex, lastHashKey);
                unmake_move(side);
                ASSERT_EQ(looked, made) << placement_of_board() << " " << from << "-" << to;
                repeated += made >= 2;
            }
            // Mostly quiet knight and king moves, so that the line returns to earlier positions.
            std::vector<Move> quiet;
            for (int i = 0; i < list.count; i++) {
                const Move& m = list.moves[i];
                if (m.from == CASTLING) continue;
                int code = std::abs(board.currBoard[m.from]);  // knights and kings land in 0..63
                if ((code == KNIGHT || code == KING) && board.currBoard[m.to] == EMPTY) quiet.push_back(m);
            }
            const Move& m = quiet.empty() || rng() % 5 == 0 ? list.moves[rng() % list.count]
                                                             : quiet[rng() % quiet.size()];
            int t = target_square(m.from, m.to);
            if (t >= 0 && std::abs(board.currBoard[t]) == KING) break;
            ASSERT_EQ(make_move(side, m.from, m.to), -1);
            side = 1 - side;
        }
    }
    EXPECT_GT(repeated, 100);
}

// Lines the generator never makes, as the front ends may enter them: a colour moving twice
// in a row, a pawn moving back. The look without making must still find each repetition.
TEST(History, CountAfterAMoveFollowsLinesOutsideTheRules) {
    struct Step {
        int side;
        const char* from;
        const char* to;
    };
    struct Case {
        const char* name;
        std::vector<Step> line;
        Step next;
        int count;
    };
    const Case cases[] = {
        {"four knight moves after a pawn's advance",
         {{0, "e2", "e4"}, {1, "g8", "f6"}, {0, "g1", "f3"}, {1, "f6", "g8"}}, {0, "f3", "g1"}, 2},
        {"three knight moves after a pawn's advance",
         {{0, "e2", "e4"}, {1, "g8", "f6"}, {0, "g1", "f3"}}, {1, "f6", "g8"}, 1},
        {"black moves twice in a row",
         {{0, "e2", "e4"}, {1, "g8", "f6"}, {1, "f6", "g8"}}, {1, "g8", "f6"}, 2},
        {"a pawn moved back, then forward again",
         {{0, "e2", "e4"}, {1, "g8", "f6"}, {0, "e4", "e2"}, {1, "f6", "g8"}}, {0, "e2", "e4"}, 2},
        {"a black pawn moved back one rank",
         {{1, "e7", "e5"}, {0, "g1", "f3"}, {1, "e5", "e6"}, {0, "f3", "g1"}}, {1, "e6", "e5"}, 2},
        {"a capture after a pawn moved back",
         {{0, "e2", "e4"}, {1, "d7", "d5"}, {0, "e4", "e3"}, {1, "d5", "d4"}}, {0, "e3", "d4"}, 1},
    };
    for (const Case& c : cases) {
        reset_engine_state();
        for (const Step& s : c.line) ASSERT_EQ(make_move(s.side, sq(s.from), sq(s.to)), -1) << c.name;
        int from = sq(c.next.from), to = sq(c.next.to);
        int looked = history_count_after(c.next.side, from, to);
        ASSERT_EQ(make_move(c.next.side, from, to), -1);
        int made = history_count(lastHistoryIndex, lastHashKey);
        unmake_move(c.next.side);
        EXPECT_EQ(made, c.count) << c.name;
        EXPECT_EQ(looked, c.count) << c.name;
    }
}

// A move the look cannot describe, a castling (whose from-square is a code) or a move from an
// empty square, stops the program rather than reading past the board.
TEST(History, CountAfterAMoveRefusesWhatItCannotLookAt) {
    reset_engine_state();
    place_pieces("r3k2r/8/8/8/8/8/8/R3K2R");
    EXPECT_DEATH(history_count_after(0, CASTLING, WHITE_SHORT_CASTLE), "");
    EXPECT_DEATH(history_count_after(1, CASTLING, BLACK_LONG_CASTLE), "");
    EXPECT_DEATH(history_count_after(0, sq("e4"), sq("e5")), "");
}
