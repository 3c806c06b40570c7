// tests/unit/ordering_test.cpp: move ordering: best first with its tie rule, the king-capture
// cut, the hash move, and the legality filter of the two top plies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "board/make_move.h"
#include "search/alpha_beta.h"
#include "search/ordering.h"
#include "search/transposition.h"
#include "tests/support/board_setup.h"

namespace {

// The entries as the generator writes them in the position on the board.
MoveList list_of(std::initializer_list<std::pair<const char*, const char*>> moves) {
    MoveList list{};
    for (const auto& [from, to] : moves) {
        int fromSquare = sq(from), toSquare = sq(to);
        if (!can_look_ahead(fromSquare, toSquare)) std::abort();  // the fixtures name only ordinary moves
        const LookAhead m = look_ahead(fromSquare, toSquare);
        list.moves[list.count++] = Move{m.from, m.to, std::int8_t(m.target), std::int8_t(m.moved),
                                        std::int8_t(m.captured), std::int8_t(m.placed)};
    }
    return list;
}

// A sorted copy of moves.
MoveList ordered(int side, int ply, MoveList moves, int ttFrom, int ttTo) {
    order_moves(side, ply, moves, ttFrom, ttTo);
    return moves;
}

std::string text_of(const MoveList& list) {
    std::string out;
    for (int i = 0; i < list.count; i++) {
        if (i) out += ' ';
        const Move& m = list.moves[i];
        if (m.from == 10000) {
            out += "castle" + std::to_string(m.to);
            continue;
        }
        out += char('h' - m.from % 8);
        out += char('1' + m.from / 8);
        out += char('h' - m.to % 8);
        out += char('1' + m.to / 8);
    }
    return out;
}

class MoveOrdering : public testing::Test {
protected:
    void SetUp() override {
        reset_engine_state();
        std::memset(transpositionTable, 0, sizeof transpositionTable);
        searchDepth = 10;
        nodeCount = 0;
    }
};

}  // namespace

// Among equal scores the last comes first and the others keep their order: a, b, c gives
// c, a, b. With kings only and no endgame mode every king move scores the same.
TEST_F(MoveOrdering, EqualScoresTieRule) {
    struct Case { int ply; int moves; const char* expected; };
    const Case cases[] = {
        {20, 3, "e1e2 e1d1 e1f1"},
        {20, 5, "e1f2 e1d1 e1f1 e1e2 e1d2"},
        {10, 3, "e1e2 e1d1 e1f1"},
        {0, 3, "e1e2 e1d1 e1f1"},
    };
    for (const auto& c : cases) {
        place_pieces("4k3/8/8/8/8/8/8/4K3");
        MoveList all = list_of({{"e1", "d1"}, {"e1", "f1"}, {"e1", "e2"}, {"e1", "d2"}, {"e1", "f2"}});
        all.count = c.moves;
        MoveList sorted = ordered(0, c.ply, all, NO_HASH_MOVE, 0);
        EXPECT_EQ(text_of(sorted), c.expected) << "ply " << c.ply << ", " << c.moves << " moves";
    }
}

TEST_F(MoveOrdering, DeepPliesSortByStaticScore) {
    // The queen on d4 can take a rook, a knight or a pawn, or step aside.
    place_pieces("3rk3/p5n1/8/8/3Q4/8/8/4K3");
    MoveList moves = list_of({{"d4", "d5"}, {"d4", "a7"}, {"d4", "g7"}, {"d4", "d8"}});
    MoveList sorted = ordered(0, 20, moves, NO_HASH_MOVE, 0);
    EXPECT_EQ(text_of(sorted), "d4d8 d4g7 d4a7 d4d5");
}

TEST_F(MoveOrdering, TopPliesScoreByTheBestReply) {
    // Qe5 stands better than Qd2 by the table, but the pawn on f6 takes it.
    struct Case { int ply; const char* expected; };
    const Case cases[] = {{20, "d4e5 d4d2"}, {30, "d4e5 d4d2"}, {10, "d4d2 d4e5"}, {0, "d4d2 d4e5"}};
    for (const auto& c : cases) {
        place_pieces("4k3/8/5p2/8/3Q4/8/8/4K3");
        MoveList sorted = ordered(0, c.ply, list_of({{"d4", "e5"}, {"d4", "d2"}}), NO_HASH_MOVE, 0);
        EXPECT_EQ(text_of(sorted), c.expected) << "ply " << c.ply;
    }
}

// A move that captures a king ends the scoring: the list comes back holding only it, and the
// moves behind it are never scored (at the top plies scoring them would search replies).
TEST_F(MoveOrdering, KingCaptureCutsTheList) {
    for (int ply : {0, 10, 20}) {
        place_pieces("4k3/8/8/8/4Q3/8/8/4K3");
        MoveList three = list_of({{"e1", "d1"}, {"e1", "f1"}, {"e4", "e8"}});
        MoveList five = list_of({{"e1", "d1"}, {"e1", "f1"}, {"e4", "e8"}, {"e4", "a4"}, {"e1", "e2"}});
        nodeCount = 0;
        MoveList fromThree = ordered(0, ply, three, NO_HASH_MOVE, 0);
        std::int64_t nodesForThree = nodeCount;
        nodeCount = 0;
        MoveList fromFive = ordered(0, ply, five, NO_HASH_MOVE, 0);
        EXPECT_EQ(text_of(fromFive), "e4e8") << "ply " << ply;
        EXPECT_EQ(text_of(fromThree), "e4e8") << "ply " << ply;
        EXPECT_EQ(nodeCount, nodesForThree) << "ply " << ply;
    }
    // Moves dropped before the king capture do not shorten the list below one.
    place_pieces("4k3/8/8/8/4Q3/8/8/r3K3");
    MoveList sorted = ordered(0, 0, list_of({{"e1", "d1"}, {"e1", "f1"}, {"e4", "e8"}}),
                                  NO_HASH_MOVE, 0);
    EXPECT_EQ(text_of(sorted), "e4e8");
}

// A castling has no target square: with the enemy king anywhere it is an ordinary move.
TEST_F(MoveOrdering, CastlingIsNeverAKingCapture) {
    struct Case { const char* placement; int code; };
    const Case cases[] = {
        {"7k/8/8/8/8/8/8/4K2R", 30000},
        {"8/7k/8/8/8/8/8/4K2R", 30000},  // h7 is square 30000 mod 64
        {"8/8/8/7k/8/8/8/R3K3", 20000},  // h5 is square 20000 mod 64
    };
    for (const auto& c : cases) {
        for (int ply : {0, 20}) {
            place_pieces(c.placement);
            MoveList moves = list_of({{"e1", "e2"}});
            moves.moves[moves.count++] = Move{10000, c.code, 0, 0, 0, 0};
            MoveList sorted = ordered(0, ply, moves, NO_HASH_MOVE, 0);
            EXPECT_EQ(sorted.count, 2) << c.placement << " ply " << ply;
        }
    }
}

// The hash move goes first. Only at the root is it tested for legality; at ply 10 the other
// moves are tested but it is not.
TEST_F(MoveOrdering, HashMovePlacement) {
    struct Case { const char* name; int ply; const char* hashFrom; const char* hashTo; const char* expected; };
    const Case cases[] = {
        {"root, illegal hash move dropped", 0, "e2", "d2", "e2e5 e1d1 e1f1"},
        {"root, legal hash move first", 0, "e1", "f1", "e1f1 e2e5 e1d1"},
        {"ply 10, illegal hash move first untested", 10, "e2", "d2", "e2d2 e2e5 e1d1 e1f1"},
        {"ply 20, illegal hash move first", 20, "e2", "d2", "e2d2 e2e5 e1d1 e1f1"},
        {"ply 20, no hash move", 20, nullptr, nullptr, "e2e5 e1d1 e2d2 e1f1"},
        {"ply 10, no hash move: the pinned rook is dropped", 10, nullptr, nullptr, "e2e5 e1d1 e1f1"},
    };
    for (const auto& c : cases) {
        // The rook on e2 is pinned by the rook on e8.
        place_pieces("k3r3/8/8/8/8/8/4R3/4K3");
        MoveList moves = list_of({{"e1", "d1"}, {"e2", "d2"}, {"e1", "f1"}, {"e2", "e5"}});
        int ttFrom = c.hashFrom ? sq(c.hashFrom) : NO_HASH_MOVE;
        int ttTo = c.hashTo ? sq(c.hashTo) : 0;
        MoveList sorted = ordered(0, c.ply, moves, ttFrom, ttTo);
        EXPECT_EQ(text_of(sorted), c.expected) << c.name;
    }
}

TEST_F(MoveOrdering, ListWithoutMovesReportsTheError) {
    struct Case { const char* name; const char* placement; int ply; bool generated; };
    const Case cases[] = {
        {"empty list", "4k3/8/8/8/8/8/8/4K3", 20, false},
        // Fool's mate: every white move leaves the king attacked.
        {"every move dropped at the root", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR", 0, true},
    };
    for (const auto& c : cases) {
        place_pieces(c.placement);
        MoveList moves = c.generated ? get_moves(0) : MoveList{};
        testing::internal::CaptureStdout();
        MoveList sorted = ordered(0, c.ply, moves, NO_HASH_MOVE, 0);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(sorted.count, 0) << c.name;
        EXPECT_EQ(out, "error: I've encountered a dodgy (0) number of posible moves FIX_ME") << c.name;
    }
}
