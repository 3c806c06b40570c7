// tests/unit/chess_search_test.cpp: the UCI mode's own search: exact mates with lines that
// end in mate, the draws it must see, en passant and the fifty-move rule in play, the limits,
// and the static exchange it prunes captures by. Mate distances are the referee's (Debian's
// stockfish 15.1, "go depth 16").
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chess_search/exchange.h"
#include "chess_search/search.h"
#include "movegen/chess_moves.h"
#include "movegen/chess_text.h"
#include "tests/support/board_setup.h"

namespace {

ChessSearch record;  // large: kept out of the stack
ChessTable table;

struct Found {
    ChessAnswer answer;
    std::string move;
    ChessPosition root;
};

Found search_position(const char* fen, std::initializer_list<const char*> moves, int depth, long long nodes = -1) {
    reset_engine_state();
    if (table.buckets == nullptr) resize_table(table, 4);
    clear_table(table);
    ChessPosition p;
    EXPECT_EQ(read_chess_fen(fen, false, &p), nullptr) << fen;
    record.keyCount = 0;
    record.keys[record.keyCount++] = p.key;
    for (const char* text : moves) {
        make_chess_move(p, read_chess_move(p, text));
        record.keys[record.keyCount++] = p.key;
    }
    record.position = p;
    record.table = &table;
    record.terms = &chess_terms(chess_endgame(p));
    record.limits = ChessLimits{};
    record.limits.depth = depth;
    record.limits.nodes = nodes;
    record.limits.optimum = record.limits.maximum = 0;
    record.limits.infinite = true;
    record.hooks = ChessSearchHooks{nullptr, nullptr};
    start_chess_search(record);
    Found found{run_chess_search(record), "", p};
    char text[6] = "0000";
    if (found.answer.move != NO_CHESS_MOVE) write_chess_move(p, found.answer.move, text);
    found.move = text;
    EXPECT_EQ(std::memcmp(&record.position, &p, sizeof p), 0) << "the root is left as found: " << fen;
    return found;
}

int mate_in(int score) {
    if (score > MATE_BOUND) return (MATE_SCORE - score + 1) / 2;
    if (score < -MATE_BOUND) return -(MATE_SCORE + score) / 2;
    return 0;
}

// Plays the search's principal variation from the root; true when it ends in checkmate.
bool line_ends_in_mate(const ChessPosition& root) {
    ChessPosition p = root;
    for (int i = 0; i < record.pvLength[0]; i++) {
        ChessMove m = record.pv[0][i];
        if (!chess_move_is_legal(p, m)) return false;
        make_chess_move(p, m);
    }
    ChessMoveList list;
    return list_chess_moves(p, list) == 0 && checkers_of(p) != 0;
}

TEST(ChessSearch, MatesAreExactAndTheLineEndsInMate) {
    const struct {
        const char* fen;
        int mate;  // moves, negative when the side to move is mated
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1},
        {"r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 1},
        {"k7/8/1K6/8/8/8/8/7R w - - 0 1", 1},
        {"8/6Q1/8/7k/5p2/5K2/6P1/4B3 w - - 0 1", 2},  // g2g4 is no mate: fxg3 e.p.
        {"6k1/8/6K1/8/8/8/8/R7 b - - 0 1", -2},
        {"8/8/8/8/8/5k2/8/4QK2 w - - 0 1", 4},
        {"7k/8/3K1Q2/8/4Q3/8/8/8 b - - 0 1", -1},  // one legal move, searched all the same
    };
    for (const auto& c : cases) {
        Found found = search_position(c.fen, {}, 12);
        EXPECT_EQ(mate_in(found.answer.score), c.mate) << c.fen;
        if (c.mate > 0) {
            EXPECT_TRUE(line_ends_in_mate(found.root)) << c.fen;
        }
    }
}

TEST(ChessSearch, PlaysByTheRulesOfChess) {
    // exf6 e.p. mates at once.
    Found ep = search_position("3rkr2/3p1p2/8/4P3/2B5/8/8/4R1K1 b - - 0 1", {"f7f5"}, 6);
    EXPECT_EQ(ep.move, "e5f6");
    EXPECT_EQ(mate_in(ep.answer.score), 1);
    // The mate on the hundredth ply is still a mate; any other move draws by the fifty-move rule.
    Found fifty = search_position("7k/8/6K1/8/8/8/8/5Q2 w - - 99 80", {}, 5);
    EXPECT_EQ(fifty.move, "f1f8");
    EXPECT_EQ(mate_in(fifty.answer.score), 1);
    // A king and a knight cannot mate: an exact draw, whatever the search finds below.
    EXPECT_EQ(search_position("8/8/8/4k3/8/8/3NK3/8 w - - 0 1", {}, 8).answer.score, 0);
    // No legal move: no answer.
    EXPECT_EQ(search_position("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", {}, 4).answer.move, NO_CHESS_MOVE);
    // Stalemate is a draw: Qc7 would leave the king no move; the search mates instead.
    Found stale = search_position("k7/8/1K6/8/8/8/8/2Q5 w - - 0 1", {}, 6);
    EXPECT_NE(stale.move, "c1c7");
    EXPECT_GT(mate_in(stale.answer.score), 0);
    EXPECT_TRUE(line_ends_in_mate(stale.root));
}

// A position seen before in the game, or earlier on the line, is a draw: with nothing better,
// the side to move takes it.
TEST(ChessSearch, RepetitionIsADraw) {
    // Two rooks up, white wins anywhere but where black goes back to a position of the game.
    Found back = search_position("7k/8/8/8/8/8/1R6/K1R5 b - - 0 1", {"h8g8", "b2b3", "g8h8", "b3b2"}, 8);
    EXPECT_EQ(back.move, "h8g8");
    EXPECT_EQ(back.answer.score, 0);
    // Without that game the same position is lost.
    Found lost = search_position("7k/8/8/8/8/8/1R6/K1R5 b - - 0 1", {}, 8);
    EXPECT_LT(lost.answer.score, -MATE_BOUND);
}

TEST(ChessSearch, StopsAtItsLimits) {
    Found one = search_position("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", {}, 0, 1);
    EXPECT_NE(one.answer.move, NO_CHESS_MOVE) << "the first depth always completes";
    EXPECT_LT(record.nodes, 5000);
    Found deep = search_position("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", {}, 5);
    EXPECT_EQ(record.rootDepth, 5);
    EXPECT_TRUE(chess_move_is_legal(deep.root, deep.answer.move));
}

TEST(ChessExchange, WinsWhatTheSwapOffWins) {
    const struct {
        const char* fen;
        const char* move;
        int threshold;
        bool holds;
    } cases[] = {
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 1, true},        // a pawn for nothing
        {"4k3/8/2p5/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 0, true},      // pawn for pawn
        {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", 0, false},      // the queen for a pawn
        {"4k3/8/2p5/3p4/8/8/3R4/3QK3 w - - 0 1", "d2d5", 0, false},    // rook for pawn, queen behind
        {"3rk3/8/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 1, true},      // two rooks against one
        {"4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", "e4d5", 9, true},        // the queen, undefended
        {"4k3/8/8/8/8/8/K7/R6r w - - 0 1", "a1h1", 5, true},        // a rook for nothing
        {"4k3/8/8/8/8/K7/7r/R6r w - - 0 1", "a1h1", 1, false},      // rook for rook
    };
    reset_engine_state();
    for (const auto& c : cases) {
        ChessPosition p;
        ASSERT_EQ(read_chess_fen(c.fen, false, &p), nullptr) << c.fen;
        ChessMove m = read_chess_move(p, c.move);
        ASSERT_NE(m, NO_CHESS_MOVE) << c.fen;
        EXPECT_EQ(exchange_holds(p, m, c.threshold), c.holds) << c.fen << " " << c.move;
    }
}

}  // namespace
