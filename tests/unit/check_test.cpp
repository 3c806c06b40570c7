// tests/unit/check_test.cpp: in_check and no_legal_moves over the pseudo-legal lists.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "board/history.h"
#include "board/make_move.h"
#include "board/position.h"
#include "frontend/face.h"
#include "movegen/check.h"
#include "movegen/move_count.h"
#include "movegen/movelist.h"
#include "tests/support/board_setup.h"
#include "tests/support/snapshot.h"

namespace {

// place_pieces leaves a rook field at its home square when that rook is missing (only its
// count says "moved"); in play a field always follows its rook or holds a complement, and
// undo_move relies on that. Make the fields of missing rooks say "captured at home".
void untrack_missing_rooks() {
    if (board.currBoard[7] != ROOK) wQRookSq = ~7;
    if (board.currBoard[0] != ROOK) wKRookSq = ~0;
    if (board.currBoard[63] != -ROOK) bQRookSq = ~63;
    if (board.currBoard[56] != -ROOK) bKRookSq = ~56;
}

// The definition the direct test must agree with: some entry of the opponent's list lands on
// a king.
int in_check_by_list(int side) {
    MoveList list = get_moves(1 - side);
    for (int i = 0; i < list.count; i++) {
        int t = target_square(list.moves[i].from, list.moves[i].to);
        if (t >= 0 && std::abs(board.currBoard[t]) == KING) return -1;
    }
    return 0;
}

// The count by the definition: every entry made, the king looked at, the move taken back.
int legal_count_by_making(int side) {
    MoveList list = get_moves(side);
    int count = 0;
    for (int i = 0; i < list.count; i++) {
        if (!make_move(side, list.moves[i].from, list.moves[i].to)) continue;
        count += in_check(side) == 0;
        unmake_move(side);
    }
    return count;
}

// A random placement: each square empty or holding a random piece with probability
// `density`, pawns kept off the first and last ranks unless `edgePawns`.
std::string random_placement(std::mt19937& rng, double density, bool edgePawns) {
    static const char pieces[] = "PRNBQKprnbqk";
    std::string out;
    for (int rank = 7; rank >= 0; rank--) {
        int empty = 0;
        for (int file = 0; file < 8; file++) {
            char c = 0;
            if (std::uniform_real_distribution<double>(0, 1)(rng) < density) {
                c = pieces[rng() % 12];
                if ((c == 'P' || c == 'p') && (rank == 0 || rank == 7) && !edgePawns) c = 0;
            }
            if (c == 0) {
                empty++;
                continue;
            }
            if (empty) out += char('0' + empty);
            empty = 0;
            out += c;
        }
        if (empty) out += char('0' + empty);
        if (rank) out += '/';
    }
    return out;
}

}  // namespace

TEST(Check, StartPosition) {
    reset_engine_state();
    Snapshot before = Snapshot::take();
    EXPECT_EQ(in_check(0), 0);
    EXPECT_EQ(in_check(1), 0);
    EXPECT_EQ(no_legal_moves(0), 0);
    EXPECT_EQ(no_legal_moves(1), 0);
    EXPECT_EQ(Snapshot::take().diff(before), "");
}

TEST(Check, PawnChecksFoldPromotionTargets) {
    struct PawnCheck { const char* placement; int expected; };
    const PawnCheck cases[] = {
        {"4k3/8/8/8/8/8/3p4/4K3", -1},  // d2 takes e1 as four promotion entries
        {"4k3/8/8/8/8/8/5p2/4K3", -1},
        {"4k3/8/8/8/8/8/4p3/4K3", 0},   // straight in front of the king
        {"4k3/8/8/8/8/8/8/p3K3", 0},
        {"4k3/3P4/8/8/8/8/8/4K3", 0},   // a white pawn checking e8 says nothing of white
    };
    for (const auto& c : cases) {
        place_pieces(c.placement);
        EXPECT_EQ(in_check(0), c.expected) << c.placement;
    }
    place_pieces("4k3/3P4/8/8/8/8/8/4K3");
    EXPECT_EQ(in_check(1), -1) << "d7 takes e8 promoting";
}

TEST(Check, CastlingEntriesNeverGiveCheck) {
    // White may castle both ways; a castling code folded like a promotion would point at h8.
    place_pieces("7k/8/8/8/8/8/7P/R3K2R");
    MoveList list = get_moves(0);
    ASSERT_EQ(list.moves[list.count - 2].to, 20000);
    ASSERT_EQ(list.moves[list.count - 1].to, 30000);
    EXPECT_EQ(in_check(1), 0);
    // The black king on every free square: in check exactly where a white piece attacks it.
    for (int s = 0; s < 64; s++) {
        place_pieces("8/8/8/8/8/8/7P/R3K2R");
        if (board.currBoard[s] != 0) continue;
        board.currBoard[s] = -6;
        board.bK = singleBit[s];
        board.b = singleBit[s];
        board.occupied |= singleBit[s];
        bool attacked = (attacked_squares(1) & singleBit[s]) != 0;
        EXPECT_EQ(in_check(1), attacked ? -1 : 0) << "king on " << s;
    }
}

TEST(Check, InCheckAgreesWithAttackedSquaresInRandomGames) {
    reset_engine_state();
    std::mt19937 rng(4);
    int checks = 0;
    for (int game = 0; game < 30; game++) {
        reset_engine_state();
        int side = 0;
        for (int ply = 0; ply < 100 && board.wK && board.bK; ply++) {
            for (int s = 0; s < 2; s++) {
                Bitboard king = s == 0 ? board.wK : board.bK;
                int expected = (attacked_squares(s) & king) ? -1 : 0;
                ASSERT_EQ(in_check(s), expected) << placement_of_board() << " side " << s;
                checks += expected != 0;
            }
            MoveList list = get_moves(side);
            if (list.count == 0) break;
            const Move& m = list.moves[rng() % list.count];
            ASSERT_EQ(make_move(side, m.from, m.to), -1);
            side = 1 - side;
        }
    }
    EXPECT_GT(checks, 10);
}

// Any number of kings, pieces next to kings, pawns about to promote and boards crowded
// enough that the opponent's list would not fit in the buffer.
TEST(Check, DirectTestAgreesWithTheOpponentsListOnRandomPlacements) {
    reset_engine_state();
    std::mt19937 rng(21);
    int checks = 0;
    for (int i = 0; i < 6000; i++) {
        double density = i % 4 == 0 ? 0.8 : 0.1 + 0.1 * (i % 4);
        place_pieces(random_placement(rng, density, i % 5 == 0));
        for (int side = 0; side < 2; side++) {
            int expected = in_check_by_list(side);
            ASSERT_EQ(in_check(side), expected) << placement_of_board() << " side " << side;
            checks += expected != 0;
        }
    }
    EXPECT_GT(checks, 1000);
}

// Past the 256 entries the list is cut. With 27 queens, whose entries come first, only the
// enemy king next to h1 (h8) reaches the king, and its entries are the ones cut: the king
// is not in check by the list, and the direct test must say the same.
TEST(Check, CrowdedBoardsFollowTheCutList) {
    struct Case { const char* placement; int side; int expected; };
    const Case cases[] = {
        {"QQQQQQQQ/Q6Q/Q6Q/Q6Q/Q2Q3Q/Q6Q/Q5bb/QQQQQQKk", 1, 0},
        {"qqqqqqkK/q5BB/q6q/q2q3q/q6q/q6q/q6q/qqqqqqqq", 0, 0},
        // Fewer queens: the list fits and the king's entry is in it.
        {"8/8/8/8/Q2Q3Q/Q6Q/Q5bb/QQQQQQKk", 1, -1},
        {"qqqqqqkK/q5BB/q6q/q2q3q/8/8/8/8", 0, -1},
        // 28 queens round a king in the centre: the early d1 queen already reaches it.
        {"QQQQQQQQ/Q6Q/Q6Q/Q2k3Q/Q6Q/Q6Q/Q6Q/QQQQQQQQ", 1, -1},
    };
    for (const auto& c : cases) {
        place_pieces(c.placement);
        EXPECT_EQ(in_check_by_list(c.side), c.expected) << c.placement;
        EXPECT_EQ(in_check(c.side), c.expected) << c.placement;
    }
}

TEST(Check, FoolsMate) {
    reset_engine_state();
    play_moves({"f2f3", "e7e5", "g2g4", "d8h4"});
    Snapshot before = Snapshot::take();
    EXPECT_EQ(in_check(0), -1);
    EXPECT_EQ(no_legal_moves(0), -1);
    EXPECT_EQ(in_check(1), 0);
    EXPECT_EQ(no_legal_moves(1), 0);
    EXPECT_EQ(Snapshot::take().diff(before), "");
}

TEST(Check, Stalemate) {
    place_pieces("k7/2K5/1Q6/8/8/8/8/8");
    Snapshot before = Snapshot::take();
    EXPECT_EQ(in_check(1), 0);
    EXPECT_EQ(no_legal_moves(1), -1);
    EXPECT_EQ(no_legal_moves(0), 0);
    EXPECT_EQ(Snapshot::take().diff(before), "");
}

TEST(Check, NoEntriesAtAllMeansNoLegalMove) {
    place_pieces("8/8/8/8/8/8/8/K7");
    EXPECT_EQ(get_moves(1).count, 0);
    EXPECT_EQ(no_legal_moves(1), -1);
    EXPECT_EQ(in_check(0), 0);
}

TEST(Check, KingCaptureCountsAsLegal) {
    // White is mated on h1, but its rook can take the black king on f3: that entry is legal
    // at once, without being made.
    place_pieces("8/8/8/8/8/R4k2/6q1/7K");
    untrack_missing_rooks();  // the rook on a3 tries a3-a1 first
    EXPECT_EQ(in_check(0), -1);
    Snapshot before = Snapshot::take();
    EXPECT_EQ(no_legal_moves(0), 0);
    EXPECT_EQ(Snapshot::take().diff(before), "");
    // Without the rook it is mate.
    place_pieces("8/8/8/8/8/5k2/6q1/7K");
    EXPECT_EQ(no_legal_moves(0), -1);
}

TEST(Check, PinnedAndInCheckMovesAreTested) {
    // The only legal move is the king's; every other entry is made and refused.
    place_pieces("4r1k1/8/8/8/8/8/4B3/R3K3");
    EXPECT_EQ(in_check(0), 0);
    EXPECT_EQ(no_legal_moves(0), 0);
    place_pieces("k3r3/8/8/8/8/8/8/4K3");
    EXPECT_EQ(in_check(0), -1);
    EXPECT_EQ(no_legal_moves(0), 0);
    place_pieces("k3r3/8/8/8/8/8/8/3rK3");
    EXPECT_EQ(no_legal_moves(0), 0) << "Kxd1";
    place_pieces("k7/8/8/8/8/8/3PPP2/r3K3");
    EXPECT_EQ(in_check(0), -1);
    EXPECT_EQ(no_legal_moves(0), -1) << "back-rank mate";
}

TEST(Check, PredicatesLeaveEverythingAsFound) {
    reset_engine_state();
    play_moves({"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "f3g5", "d7d5", "e4d5", "f6d5",
                "g5f7"});
    Snapshot before = Snapshot::take();
    for (int side = 0; side < 2; side++) {
        in_check(side);
        no_legal_moves(side);
    }
    EXPECT_EQ(Snapshot::take().diff(before), "");
    EXPECT_EQ(gamePly, 12);
}

TEST(Check, NoLegalMovesWithAFullStack) {
    // At the stack's limit make_move refuses; no_legal_moves must not take back a move it did
    // not make, and must not call a side without a legal move.
    reset_engine_state();
    const char* dance[4][2] = {{"g1", "f3"}, {"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"}};
    for (int i = 0; i < UNDO_CAPACITY; i++)
        ASSERT_EQ(make_move(i % 2, sq(dance[i % 4][0]), sq(dance[i % 4][1])), -1) << i;
    Snapshot before = Snapshot::take();
    testing::internal::CaptureStdout();
    int result = no_legal_moves(0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Snapshot::take().diff(before), "");
    EXPECT_NE(out.find("ERROR: move stack full"), std::string::npos);
    for (int i = UNDO_CAPACITY - 1; i >= 0; i--) unmake_move(i % 2);
    EXPECT_EQ(undoTop, -1);
}

TEST(Check, LegalMoveCountsOfKnownPositions) {
    struct Case {
        const char* placement;
        int side;
        int legal;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 0, 20},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8", 0, 14},
        // The rook pinned on the file may only move along it: e3, xe4, and four king moves.
        {"4k3/8/8/8/4r3/8/4R3/4K3", 0, 6},
        // A knight pinned on the diagonal has no move; the king has four.
        {"4k3/8/8/b7/8/8/3N4/4K3", 0, 4},
        // In check from a queen: Kxd2 and Kf1 only.
        {"4k3/8/8/8/8/8/3q4/4K3", 0, 2},
        // Double check from a rook and a knight: the rook on a2 cannot help; Kd1, Kd2, Kf1.
        {"4k3/8/8/8/4r3/3n4/R7/4K3", 0, 3},
        // Two white pieces between the king and the rook: neither is pinned.
        {"4r1k1/8/8/8/8/4N3/4B3/4K3", 0, 21},
        // A rook behind a piece on the king's diagonal pins nothing.
        {"4k3/8/8/r7/8/8/3N4/4K3", 0, 10},
        {"4k3/8/8/8/8/8/4q3/4K3", 1, 27},
    };
    for (const Case& c : cases) {
        place_pieces(c.placement);
        untrack_missing_rooks();
        Snapshot before = Snapshot::take();
        EXPECT_EQ(legal_move_count(c.side), c.legal) << c.placement;
        EXPECT_EQ(Snapshot::take().diff(before), "") << c.placement;
        EXPECT_EQ(legal_count_by_making(c.side), c.legal) << c.placement;
    }
}

// Any number of kings, kings in check or capturable, pins and crowded boards: the count
// without making agrees with the count by making.
TEST(Check, LegalMoveCountAgreesWithMakingEveryMove) {
    reset_engine_state();
    std::mt19937 rng(58);
    int pinnedSeen = 0;
    for (int i = 0; i < 4000; i++) {
        double density = i % 4 == 0 ? 0.8 : 0.1 + 0.1 * (i % 4);
        place_pieces(random_placement(rng, density, i % 5 == 0));
        untrack_missing_rooks();
        for (int side = 0; side < 2; side++) {
            int expected = legal_count_by_making(side);
            ASSERT_EQ(legal_move_count(side), expected) << placement_of_board() << " side " << side;
            pinnedSeen += get_moves(side).count > expected && in_check(side) == 0;
        }
    }
    EXPECT_GT(pinnedSeen, 500);
    // And along games from the start, castling included.
    for (int game = 0; game < 20; game++) {
        reset_engine_state();
        int side = 0;
        for (int ply = 0; ply < 80 && board.wK && board.bK; ply++) {
            ASSERT_EQ(legal_move_count(side), legal_count_by_making(side))
                << placement_of_board() << " game " << game << " ply " << ply;
            MoveList list = get_moves(side);
            if (list.count == 0) break;
            const Move& m = list.moves[rng() % list.count];
            ASSERT_EQ(make_move(side, m.from, m.to), -1);
            side = 1 - side;
        }
    }
}
