// tests/unit/chess_moves_test.cpp: the record by the rules of chess: perft against published
// and referee counts, the en-passant and castling cases that trip generators, the key, make
// and unmake, FEN and move text. The referee for the counts that are not published is Debian's
// stockfish 15.1 ("position fen ...", "go perft N", UCI_Chess960 for the Chess960 cases).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "board/chess_position.h"
#include "movegen/chess_generator.h"
#include "movegen/chess_moves.h"
#include "movegen/chess_perft.h"
#include "movegen/chess_text.h"
#include "tests/support/board_setup.h"

namespace {

ChessPosition read(const char* fen, bool chess960 = false) {
    reset_engine_state();  // the shared attack tables
    ChessPosition p;
    const char* error = read_chess_fen(fen, chess960, &p);
    EXPECT_EQ(error, nullptr) << fen << ": " << (error ? error : "");
    return p;
}

ChessPosition after(const char* fen, std::initializer_list<const char*> moves, bool chess960 = false) {
    ChessPosition p = read(fen, chess960);
    for (const char* text : moves) {
        ChessMove m = read_chess_move(p, text);
        EXPECT_NE(m, NO_CHESS_MOVE) << text;
        if (m != NO_CHESS_MOVE) make_chess_move(p, m);
    }
    return p;
}

bool lists(const ChessPosition& p, const char* text) { return read_chess_move(p, text) != NO_CHESS_MOVE; }

std::string fen_of(const ChessPosition& p) {
    char text[CHESS_FEN_SIZE];
    write_chess_fen(p, text);
    return text;
}

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct PerftCase {
    const char* fen;
    bool chess960;
    int depth;
    std::uint64_t leaves;
};

TEST(ChessPerft, PublishedCounts) {
    const PerftCase cases[] = {
        {START, false, 5, 4865609},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", false, 4, 4085603},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", false, 5, 674624},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", false, 4, 422333},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", false, 4, 2103487},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", false, 4, 3894594},
        // Chess960 start positions 0 and 518 (the standard one, in Shredder form) and a middlegame.
        {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1", true, 5, 4975808},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", true, 5, 4865609},
        {"1rqbkrbn/1ppppp1p/1n6/p1N3p1/8/2P4P/PP1PPPP1/1RQBKRBN w FBfb - 0 9", true, 4, 287739},
    };
    for (const PerftCase& c : cases) {
        ChessPosition p = read(c.fen, c.chess960);
        EXPECT_EQ(chess_perft(p, c.depth), c.leaves) << c.fen;
        EXPECT_EQ(fen_of(p), fen_of(read(c.fen, c.chess960))) << "left as found: " << c.fen;
    }
}

// Each position holds one rule a generator gets wrong; the counts are the referee's to depth
// 3 and the move named is listed exactly when `legal`.
struct RuleCase {
    const char* fen;
    bool chess960;
    const char* move;
    bool legal;
    std::uint64_t leaves[3];
    const char* what;
};

TEST(ChessRules, EnPassantAndCastlingEdges) {
    const RuleCase cases[] = {
        {"8/8/4B3/8/2pP4/8/k7/7K b - d3 0 1", false, "c4d3", false, {5, 65, 404}, "e.p. out of a diagonal pin"},
        {"8/8/8/KPp4r/8/8/8/7k w - c6 0 1", false, "b5c6", false, {4, 56, 259}, "e.p. uncovers the king's rank"},
        {"8/2k5/8/3pP3/8/8/8/4K3 w - d6 0 1", false, "e5d6", true, {7, 56, 402}, "e.p. gives check"},
        {"4k3/8/8/8/2pP4/8/8/4KB2 b - d3 0 1", false, "c4d3", true, {7, 68, 471}, "e.p. onto a bishop's line"},
        {"4k3/8/8/3p4/8/8/8/4K3 w - d6 0 1", false, "e5d6", false, {5, 30, 200}, "e.p. square, no capturer"},
        {"1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", false, "e1c1", true, {16, 226, 3602}, "long castling, b1 attacked"},
        {"r3k2r/8/8/8/8/8/8/1R2K1R1 b kq - 0 1", false, "e8c8", true, {25, 574, 14110}, "long castling, b8 attacked"},
        {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", false, "e1g1", false, {22, 737, 15333}, "castling through f1"},
        {"6kr/8/8/8/8/8/8/6KR w Hh - 0 1", true, "g1h1", true, {11, 90, 1283}, "king on its castled square"},
        {"4k2r/8/8/8/8/8/8/4KR2 w F - 0 1", true, "e1f1", true, {14, 165, 2573}, "rook on its castled square"},
        {"4kr2/8/8/8/8/8/8/4KR2 w Ff - 0 1", true, "e1f1", false, {12, 116, 1701}, "the rook's square attacked"},
        {"4k3/8/8/8/8/8/8/qRK5 w B - 0 1", true, "c1b1", false, {4, 65, 876}, "the rook shields the king"},
        {"1r4k1/8/8/8/8/8/8/RK6 w A - 0 1", true, "b1a1", false, {3, 51, 607}, "king's path attacked"},
        {"rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1", true, "b1a1", true, {24, 479, 11099}, "king and rook swap"},
        {"4k3/8/8/8/8/8/8/1R1RK3 w B - 0 1", true, "e1b1", false, {21, 63, 1649}, "blocked by the other rook"},
    };
    for (const RuleCase& c : cases) {
        ChessPosition p = read(c.fen, c.chess960);
        EXPECT_EQ(lists(p, c.move), c.legal) << c.what;
        for (int depth = 1; depth <= 3; depth++)
            EXPECT_EQ(chess_perft(p, depth), c.leaves[depth - 1]) << c.what << ", depth " << depth;
    }
}

TEST(ChessRules, EnPassantIsOneMoveThatCaptures) {
    ChessPosition p = after(START, {"e2e4", "a7a6", "e4e5", "d7d5"});
    ASSERT_EQ(fen_of(p), "rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3");
    ChessPosition before = p;
    ChessMove m = read_chess_move(p, "e5d6");
    ASSERT_EQ(move_kind(m), MOVE_EN_PASSANT);
    ChessUndo undo = make_chess_move(p, m);
    EXPECT_EQ(fen_of(p), "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3");
    EXPECT_EQ(p.key, chess_key_afresh(p));
    unmake_chess_move(p, m, undo);
    EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0) << "unmake restores every field";
}

TEST(ChessRules, CastlingMovesBothPiecesAndTakesTheRights) {
    const struct {
        const char* fen;
        bool chess960;
        const char* move;
        const char* after;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false, "e1g1", "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 1 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", false, "e8c8", "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 1 2"},
        {"rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1", true, "b1a1", "rk5r/8/8/8/8/8/8/2KR3R b kq - 1 1"},
        {"6kr/8/8/8/8/8/8/6KR w Hh - 0 1", true, "g1h1", "6kr/8/8/8/8/8/8/5RK1 b k - 1 1"},
    };
    for (const auto& c : cases) {
        ChessPosition p = after(c.fen, {c.move}, c.chess960);
        EXPECT_EQ(fen_of(p), c.after) << c.fen;
        EXPECT_EQ(p.key, chess_key_afresh(p)) << c.fen;
    }
}

// Identical positions have one key, whatever the way to them; a possible e.p. capture makes
// a position of its own, an impossible one does not.
TEST(ChessKey, FollowsThePositionNotThePath) {
    EXPECT_EQ(after(START, {"g1f3", "g8f6", "b1c3", "b8c6"}).key, after(START, {"b1c3", "b8c6", "g1f3", "g8f6"}).key);
    // No black pawn can take on e3: the double step leaves no e.p. square.
    ChessPosition pushed = after(START, {"e2e4"});
    EXPECT_EQ(pushed.epSquare, NO_SQUARE);
    EXPECT_EQ(pushed.key, read("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1").key);
    EXPECT_EQ(pushed.key, read("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1").key);
    // exd6 is possible: the same placement without the right to it is another position.
    ChessPosition open = after(START, {"e2e4", "a7a6", "e4e5", "d7d5"});
    ChessPosition closed = read("rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3");
    EXPECT_EQ(open.epSquare, chess_square(3, 5));
    EXPECT_EQ(closed.epSquare, NO_SQUARE);
    EXPECT_NE(open.key, closed.key);
    EXPECT_EQ(open.key, read("rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3").key);
    // An e.p. square whose only capturer is pinned is no e.p. square either.
    EXPECT_EQ(read("8/8/8/KPp4r/8/8/8/7k w - c6 0 1").key, read("8/8/8/KPp4r/8/8/8/7k w - - 0 1").key);
}

// Along random games every move is made and taken back: the record comes back bit for bit and
// the kept key is the key computed afresh.
TEST(ChessMakeMove, RandomGamesComeBackAsFound) {
    const PerftCase starts[] = {{START, false, 0, 0},
                                {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", false, 0, 0},
                                {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1", true, 0, 0}};
    std::mt19937 random(7);
    for (const PerftCase& start : starts) {
        for (int game = 0; game < 20; game++) {
            ChessPosition p = read(start.fen, start.chess960);
            for (int ply = 0; ply < 200; ply++) {
                ChessMoveList list;
                if (list_chess_moves(p, list) == 0) break;
                for (int i = 0; i < list.count; i++) {
                    ChessPosition before = p;
                    ChessUndo undo = make_chess_move(p, list.moves[i]);
                    ASSERT_EQ(p.key, chess_key_afresh(p)) << fen_of(before) << " " << list.moves[i];
                    unmake_chess_move(p, list.moves[i], undo);
                    ASSERT_EQ(std::memcmp(&p, &before, sizeof p), 0) << fen_of(before);
                }
                make_chess_move(p, list.moves[random() % unsigned(list.count)]);
            }
        }
    }
}

TEST(ChessText, FenComesBackAsWritten) {
    const struct {
        const char* in;
        bool chess960;
        const char* out;
    } cases[] = {
        {START, false, START},
        {"rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", false, nullptr},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", false, START},  // rook files
        {"4k3/8/8/3p4/8/8/8/4K3 w - d6 0 1", false, "4k3/8/8/3p4/8/8/8/4K3 w - - 0 1"},
        {"1rqbkrbn/1ppppp1p/1n6/p1N3p1/8/2P4P/PP1PPPP1/1RQBKRBN w FBfb - 0 9", true,
         "1rqbkrbn/1ppppp1p/1n6/p1N3p1/8/2P4P/PP1PPPP1/1RQBKRBN w KQkq - 0 9"},
        // An inner rook's right is written by its file, the outermost's as K or Q.
        {"4k3/8/8/8/8/8/8/R3K1RR w GA - 0 1", true, "4k3/8/8/8/8/8/8/R3K1RR w GQ - 0 1"},
        {"4k3/8/8/8/8/8/8/R3K1RR w KQ - 0 1", true, nullptr},
    };
    for (const auto& c : cases) {
        ChessPosition p = read(c.in, c.chess960);
        std::string written = fen_of(p);
        EXPECT_EQ(written, c.out ? c.out : c.in);
        ChessPosition again = read(written.c_str(), c.chess960);
        EXPECT_EQ(std::memcmp(&again, &p, sizeof p), 0) << written;
    }
}

TEST(ChessText, RefusesWhatNoGameHolds) {
    const struct {
        const char* fen;
        bool chess960;
        const char* reason;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq", false, "not four or six fields"},
        {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1", false,
         "a castling right without its king and rook on their start squares"},
        {"4k3/8/8/8/8/8/8/4K3 w C - 0 1", true, "a castling right without its king and rook on the first rank"},
        {"4k3/8/8/8/8/8/8/R3K2R w KH - 0 1", true, "the castling field names a right twice"},
        {"4k3/8/8/8/8/8/4K3/R6R w K - 0 1", true, "a castling right without its king and rook on the first rank"},
        {"4k3/8/8/8/8/8/8/R3K2R b KQ - 0 1 x", true, "more than six fields"},
    };
    reset_engine_state();
    for (const auto& c : cases) {
        ChessPosition p;
        const char* error = read_chess_fen(c.fen, c.chess960, &p);
        EXPECT_STREQ(error, c.reason) << c.fen;
    }
}

TEST(ChessText, MovesInUciNotation) {
    ChessPosition standard = read("r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq - 0 1");
    ChessPosition chess960 = read("r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq - 0 1", true);
    char text[6];
    write_chess_move(standard, chess_move(E1, 0, MOVE_CASTLING), text);
    EXPECT_STREQ(text, "e1g1");
    write_chess_move(chess960, chess_move(E1, 0, MOVE_CASTLING), text);
    EXPECT_STREQ(text, "e1h1");
    EXPECT_EQ(read_chess_move(standard, "e1c1"), chess_move(E1, 7, MOVE_CASTLING));
    EXPECT_EQ(read_chess_move(chess960, "e1a1"), chess_move(E1, 7, MOVE_CASTLING));
    EXPECT_EQ(read_chess_move(standard, "e1h1"), NO_CHESS_MOVE) << "the king takes its rook only in Chess960";
    EXPECT_EQ(read_chess_move(chess960, "e1g1"), NO_CHESS_MOVE) << "castling is the king taking its rook";
    EXPECT_EQ(read_chess_move(standard, "b7a8N"), chess_move(sq("b7"), sq("a8"), KNIGHT)) << "either case";
    EXPECT_EQ(read_chess_move(standard, "b7b8"), NO_CHESS_MOVE) << "a promotion names its piece";
    EXPECT_EQ(read_chess_move(standard, "e2e4"), NO_CHESS_MOVE);
}

}  // namespace
