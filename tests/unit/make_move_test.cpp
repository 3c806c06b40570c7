// tests/unit/make_move_test.cpp: do_move, do_castle, undo_move, the undo stack, the castling
// fields and the wrappers make_move / unmake_move with the history and gamePly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/hashing.h"
#include "board/history.h"
#include "board/make_move.h"
#include "board/position.h"
#include "frontend/face.h"
#include "movegen/movelist.h"
#include "tests/support/board_setup.h"
#include "tests/support/hash_values.h"
#include "tests/support/snapshot.h"

namespace {

// Standard input read from a text for the duration of one scope; what is left unread can
// be fetched with rest().
class StdinFrom {
public:
    // Swaps descriptor 0 for a temporary file holding the text, so code that reads stdin through
    // the C library gets the text instead of waiting for a key. The swap is at descriptor level
    // because the stdin object keeps its own buffer and stays the same object throughout.
    explicit StdinFrom(const std::string& text) {
        std::FILE* f = std::tmpfile();
        std::fputs(text.c_str(), f);
        // The text must leave f's own buffer before stdin reads the file through its separate
        // buffer; otherwise descriptor 0 could find an empty file.
        std::fflush(f);
        // Duplicated descriptors share one file offset, so going back to the start here makes
        // stdin start there too.
        std::rewind(f);
        file_ = f;
        // The copy must be taken before dup2, which closes whatever descriptor 0 referred to.
        saved_ = dup(0);
        dup2(fileno(f), 0);
        // An end-of-file flag left by earlier reads could make getchar report the end at once.
        std::clearerr(stdin);
    }
    // Reads with getchar, so it collects characters stdin has already buffered as well as those
    // still in the file. It runs to end of file, so a second call returns an empty string.
    std::string rest() {
        std::string out;
        for (int c; (c = std::getchar()) != EOF;) out += char(c);
        return out;
    }
    // Undoes the constructor in a fixed order: drain the buffer, put the saved descriptor back,
    // then clear the end-of-file flag that the draining has set. Without the clearing, later reads
    // of the real input could fail at once.
    ~StdinFrom() {
        rest();  // leaves stdin's buffer empty
        dup2(saved_, 0);
        close(saved_);
        std::clearerr(stdin);
        std::fclose(file_);
    }

private:
    std::FILE* file_;
    int saved_;
};

}  // namespace

// Squares count from h1 = 0 leftwards and upwards, so a1 is 7, e2 is 11 and e4 is 27. A move that
// takes nothing returns 0.
TEST(DoMove, PawnDoublePushFromStart) {
    reset_engine_state();
    Bitboard wP = board.wP, w = board.w, occ = board.occupied;
    EXPECT_EQ(do_move(11, 27), 0);
    EXPECT_EQ(board.currBoard[27], 1);
    EXPECT_EQ(board.currBoard[11], 0);
    EXPECT_EQ(board.wP, (wP & ~singleBit[11]) | singleBit[27]);
    EXPECT_EQ(board.w, (w & ~singleBit[11]) | singleBit[27]);
    EXPECT_EQ(board.occupied, (occ & ~singleBit[11]) | singleBit[27]);
    // undoTop is the index of the newest record and -1 when there is none, so the first move lands
    // in slot 0. This is an ASSERT because the lines below read that slot.
    ASSERT_EQ(undoTop, 0);
    const UndoRecord& r = undoStack[0];
    EXPECT_EQ(r.castle, 0);
    EXPECT_EQ(r.piece, 1);
    EXPECT_EQ(r.captured, 0);
    EXPECT_EQ(r.didCapture, 0);
    EXPECT_EQ(r.didPromote, 0);
    EXPECT_EQ(r.from, 11);
    EXPECT_EQ(r.to, 27);
    // The record keeps the moved piece's whole bitboard as it was before the move, together with a
    // pointer to that bitboard, rather than just the bits that changed.
    EXPECT_EQ(r.savedMoved, wP);
    EXPECT_EQ(r.movedSet, &board.wP);
    undo_move();
    EXPECT_EQ(undoTop, -1);
    EXPECT_EQ(board.wP, wP);
    EXPECT_EQ(board.occupied, occ);
}

// The return value is the signed piece code of what was taken: positive for White, negative for
// Black, here -5 for the black queen.
TEST(DoMove, CaptureReturnsTheCapturedCode) {
    place_pieces("4k3/8/8/3q4/4P3/8/8/4K3");
    EXPECT_EQ(do_move(sq("e4"), sq("d5")), -5);
    EXPECT_EQ(board.bQ, 0u);
    EXPECT_EQ(board.b, squares({"e8"}));
    EXPECT_EQ(board.wP, squares({"d5"}));
    const UndoRecord& r = undoStack[undoTop];
    EXPECT_EQ(r.didCapture, 1);
    EXPECT_EQ(r.captured, -5);
    EXPECT_EQ(r.capturedSet, &board.bQ);
    // This is the black queens' bitboard from before the capture, so it still holds d5 although
    // board.bQ is already empty.
    EXPECT_EQ(r.savedCaptured, squares({"d5"}));
    undo_move();
    EXPECT_EQ(placement_of_board(), "4k3/8/8/3q4/4P3/8/8/4K3");
    EXPECT_EQ(board.b, squares({"e8", "d5"}));
}

// A castling is passed as from = 10000 with a code as the target, 30000 being White's short one.
// The king goes from 3 to 1 and the rook from 0 to 2, while the a1 rook on 7 must stay in
// board.wR.
TEST(DoMove, WhiteShortCastling) {
    place_pieces("4k3/8/8/8/8/8/8/R3K2R");
    EXPECT_EQ(do_move(10000, 30000), 0);
    EXPECT_EQ(board.wK, singleBit[1]);
    EXPECT_EQ(board.wR, singleBit[2] | singleBit[7]);
    EXPECT_EQ(board.currBoard[1], 6);
    EXPECT_EQ(board.currBoard[2], 2);
    EXPECT_EQ(board.currBoard[0], 0);
    EXPECT_EQ(board.currBoard[3], 0);
    EXPECT_EQ(board.w, squares({"g1", "f1", "a1"}));
    EXPECT_EQ(board.occupied, board.w | board.b);
    EXPECT_EQ(wKRookSq, 2);
    // One castling counts as a move of the rook and a move of the king, which is what later denies
    // the right to castle.
    EXPECT_EQ(wKRookMoves, 1);
    EXPECT_EQ(wKingMoves, 1);
    EXPECT_EQ(undoStack[undoTop].castle, 30000);
    undo_move();
    EXPECT_EQ(placement_of_board(), "4k3/8/8/8/8/8/8/R3K2R");
    EXPECT_EQ(board.w, squares({"a1", "e1", "h1"}));
    EXPECT_EQ(wKRookSq, 0);
    EXPECT_EQ(wKRookMoves, 0);
    EXPECT_EQ(wKingMoves, 0);
}

// Runs the four codes on a board with just kings and rooks. The expected rook field is the square
// the rook lands on: d1 = 4, f1 = 2, d8 = 60, f8 = 58.
TEST(DoMove, EveryCastling) {
    struct CastleCase { int code; const char* after; int rookField; };
    const CastleCase cases[] = {
        {20000, "r3k2r/8/8/8/8/8/8/2KR3R", 4},
        {30000, "r3k2r/8/8/8/8/8/8/R4RK1", 2},
        {50000, "2kr3r/8/8/8/8/8/8/R3K2R", 60},
        {60000, "r4rk1/8/8/8/8/8/8/R3K2R", 58},
    };
    for (const auto& c : cases) {
        place_pieces("r3k2r/8/8/8/8/8/8/R3K2R");
        do_move(10000, c.code);
        EXPECT_EQ(placement_of_board(), c.after) << c.code;
        // White's codes are 20000 and 30000, Black's 50000 and 60000, so 40000 divides the sides.
        bool white = c.code < 40000;
        int rookField = c.code == 20000 ? wQRookSq : c.code == 30000 ? wKRookSq
                      : c.code == 50000 ? bQRookSq : bKRookSq;
        EXPECT_EQ(rookField, c.rookField) << c.code;
        EXPECT_EQ(white ? wKingMoves : bKingMoves, 1) << c.code;
        // With no other pieces on the board, a side's combined bitboard must equal its king and
        // rooks exactly, so a bit left behind on e1 or a corner shows up here.
        EXPECT_EQ(white ? board.w : board.b,
                  white ? (board.wK | board.wR) : (board.bK | board.bR)) << c.code;
        EXPECT_EQ(board.occupied, board.w | board.b);
        undo_move();
        EXPECT_EQ(placement_of_board(), "r3k2r/8/8/8/8/8/8/R3K2R") << c.code;
    }
}

// A promotion packs the new piece into the target: White adds 8 times (code - 1) to the square,
// Black subtracts it. So 94 is 62 + 32, a queen (5) on b8, and -15 is 1 - 16, a knight (-3) on g1.
TEST(DoMove, Promotions) {
    place_pieces("4k3/1P6/8/8/8/8/8/4K3");
    EXPECT_EQ(do_move(54, 94), 0);
    EXPECT_EQ(board.currBoard[62], 5);
    EXPECT_EQ(board.currBoard[54], 0);
    EXPECT_EQ(board.wP, 0u);
    EXPECT_EQ(board.wQ, singleBit[62]);
    EXPECT_EQ(board.w, squares({"b8", "e1"}));
    // do_move stores the decoded square 62, not the 94 it was given, so readers of the record need
    // no decoding.
    EXPECT_EQ(undoStack[undoTop].to, 62) << "the record holds the square";
    EXPECT_EQ(undoStack[undoTop].didPromote, 1);
    EXPECT_EQ(undoStack[undoTop].promotedSet, &board.wQ);
    undo_move();
    EXPECT_EQ(placement_of_board(), "4k3/1P6/8/8/8/8/8/4K3");
    EXPECT_EQ(board.wQ, 0u);

    place_pieces("4k3/8/8/8/8/8/6p1/4K3");
    EXPECT_EQ(do_move(9, -15), 0);
    EXPECT_EQ(board.currBoard[1], -3);
    EXPECT_EQ(board.bN, singleBit[1]);
    EXPECT_EQ(board.bP, 0u);
    undo_move();
    EXPECT_EQ(placement_of_board(), "4k3/8/8/8/8/8/6p1/4K3");

    // Every offset decodes to its square and piece.
    struct Offset { const char* placement; int from; int to; int square; int code; };
    // White's last rank is 56 to 63, so its promotion targets run from 64 to 95; Black's is 0 to
    // 7, giving -1 down to -32. Both ranges lie outside 0 to 63 and cannot be mistaken for a plain
    // move. The rows use corner squares, where a wrong division would slip to a neighbouring rank
    // or piece: 71 = 63 + 8 is a rook on a8, -32 = 0 - 32 a queen on h1.
    const Offset offsets[] = {
        {"4k3/P7/8/8/8/8/8/4K3", 55, 71, 63, 2}, {"4k3/P7/8/8/8/8/8/4K3", 55, 79, 63, 3},
        {"4k3/P7/8/8/8/8/8/4K3", 55, 87, 63, 4}, {"4k3/P7/8/8/8/8/8/4K3", 55, 95, 63, 5},
        {"4k3/7P/8/8/8/8/8/4K3", 48, 64, 56, 2}, {"4k3/7P/8/8/8/8/8/4K3", 48, 88, 56, 5},
        {"4k3/8/8/8/8/8/p7/4K3", 15, -1, 7, -2},  {"4k3/8/8/8/8/8/p7/4K3", 15, -25, 7, -5},
        {"4k3/8/8/8/8/8/7p/4K3", 8, -8, 0, -2},   {"4k3/8/8/8/8/8/7p/4K3", 8, -16, 0, -3},
        {"4k3/8/8/8/8/8/7p/4K3", 8, -24, 0, -4},  {"4k3/8/8/8/8/8/7p/4K3", 8, -32, 0, -5},
    };
    for (const auto& o : offsets) {
        place_pieces(o.placement);
        do_move(o.from, o.to);
        EXPECT_EQ(board.currBoard[o.square], o.code) << o.to;
        // Checks the bitboard as well as the square array, since the two describe the same
        // position and must change together.
        EXPECT_EQ(*piece_board(o.code), singleBit[o.square]) << o.to;
        EXPECT_EQ(board.wP | board.bP, 0u) << o.to;
        EXPECT_EQ(target_square(o.from, o.to), o.square) << o.to;
        undo_move();
        EXPECT_EQ(placement_of_board(), o.placement) << o.to;
    }
}

// One move touches three piece bitboards: the pawn's, the new knight's and the captured rook's.
// The target 63 + 16 = 79 means a knight on a8, and the return value is the rook's code, -2.
TEST(DoMove, PromotionWithCaptureRestoresThreeBitboards) {
    place_pieces("rn2k3/1P6/8/8/8/8/8/4K3");
    Bitboard wP = board.wP, wN = board.wN, bR = board.bR, w = board.w, b = board.b;
    EXPECT_EQ(do_move(sq("b7"), sq("a8") + 16), -2);
    EXPECT_EQ(board.currBoard[sq("a8")], 3);
    EXPECT_EQ(board.wN, squares({"a8"}));
    EXPECT_EQ(board.wP, 0u);
    EXPECT_EQ(board.bR, 0u);
    EXPECT_EQ(board.b, squares({"b8", "e8"}));
    EXPECT_EQ(board.w, squares({"a8", "e1"}));
    // The rook that started on a8 has been taken, so its field holds the complement of its square,
    // ~63 = -64. The value is negative, so it equals no real square, yet the square can still be
    // read from it.
    EXPECT_EQ(bQRookSq, ~63);
    undo_move();
    EXPECT_EQ(board.wP, wP);
    EXPECT_EQ(board.wN, wN);
    EXPECT_EQ(board.bR, bR);
    EXPECT_EQ(board.w, w);
    EXPECT_EQ(board.b, b);
    EXPECT_EQ(bQRookSq, 63);
}

// Taking a rook that the castling fields follow must mark that rook's field and leave the other
// one alone. For a1, square 7, the mark is ~7 = -8.
TEST(DoMove, RookCapturedOnItsStartSquare) {
    place_pieces("4k3/8/8/8/8/8/1b6/R3K3");
    do_move(sq("b2"), sq("a1"));
    EXPECT_EQ(wQRookSq, -8);
    // There is no rook on h1 in this placement, yet the field holds its starting value 0, so the
    // value alone does not prove that a rook stands there.
    EXPECT_EQ(wKRookSq, 0) << "the other field is untouched";
    undo_move();
    EXPECT_EQ(wQRookSq, 7);
    // Each of the four rooks.
    struct RookCase { const char* placement; const char* from; const char* to; int* field; int start; };
    // In these rows a rook takes the rook at the far end of its file, so the capturing rook's own
    // field changes too. The pointer picks the captured rook's field, the one under test.
    const RookCase cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R", "a8", "a1", &wQRookSq, 7},
        {"r3k2r/8/8/8/8/8/8/R3K2R", "h8", "h1", &wKRookSq, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R", "a1", "a8", &bQRookSq, 63},
        {"r3k2r/8/8/8/8/8/8/R3K2R", "h1", "h8", &bKRookSq, 56},
    };
    for (const auto& c : cases) {
        place_pieces(c.placement);
        do_move(sq(c.from), sq(c.to));
        // The complement matters for h1: ~0 is -1, whereas minus 0 would still read as square 0.
        EXPECT_EQ(*c.field, ~c.start) << c.from << c.to;
        undo_move();
        EXPECT_EQ(*c.field, c.start) << c.from << c.to;
    }
}

// A rook that has moved and come home looks the same on the board, so the move count has to keep
// the loss of castling. Undoing both moves must bring the right back.
TEST(DoMove, RookAwayAndBack) {
    place_pieces("r3k2r/8/8/8/8/8/8/R3K2R");
    do_move(sq("a1"), sq("a4"));
    EXPECT_EQ(wQRookSq, sq("a4"));
    EXPECT_EQ(wQRookMoves, 1);
    do_move(sq("a4"), sq("a1"));
    EXPECT_EQ(wQRookSq, 7);
    EXPECT_EQ(wQRookMoves, 2);
    // The field says 7 again, but two moves are counted, so White keeps just the short castling,
    // 30000. The value 40000 expected at the end of the test stands for both.
    EXPECT_EQ(castle_rights(0), 30000);
    undo_move();
    EXPECT_EQ(wQRookSq, sq("a4"));
    EXPECT_EQ(wQRookMoves, 1);
    undo_move();
    EXPECT_EQ(wQRookSq, 7);
    EXPECT_EQ(wQRookMoves, 0);
    EXPECT_EQ(castle_rights(0), 40000);
}

// Taking a king sets its side's move count to -1 and puts the old count in the saved field, from
// which undo_move can bring it back.
TEST(DoMove, KingCapture) {
    place_pieces("4k3/8/8/8/8/8/8/4R1K1");
    // The count and the saved value start out different, 3 and 0, so the checks below can tell a
    // real copy from a value that was there anyway.
    bKingMoves = 3;
    bKingMovesSaved = 0;
    EXPECT_EQ(do_move(sq("e1"), sq("e8")), -6);
    EXPECT_EQ(bKingMoves, -1);
    EXPECT_EQ(bKingMovesSaved, 3);
    EXPECT_EQ(board.bK, 0u);
    undo_move();
    EXPECT_EQ(bKingMoves, 3);
    EXPECT_EQ(board.bK, squares({"e8"}));
    place_pieces("4k3/8/8/8/8/8/8/q3K3");
    EXPECT_EQ(do_move(sq("a1"), sq("e1")), 6);
    EXPECT_EQ(wKingMoves, -1);
    EXPECT_EQ(wKingMovesSaved, 0);
    undo_move();
    EXPECT_EQ(wKingMoves, 0);
}

// The king returns to e1, yet its count must read 2: moves are counted, not distance from home.
// The undos must take off exactly one count per king move.
TEST(DoMove, KingMovesAreCounted) {
    place_pieces("4k3/8/8/8/8/8/8/4K3");
    do_move(sq("e1"), sq("e2"));
    do_move(sq("e8"), sq("d7"));
    do_move(sq("e2"), sq("e1"));
    EXPECT_EQ(wKingMoves, 2);
    EXPECT_EQ(bKingMoves, 1);
    undo_move();
    undo_move();
    undo_move();
    EXPECT_EQ(wKingMoves, 0);
    EXPECT_EQ(bKingMoves, 0);
}

// do_move answers 666 when the start square is empty, after printing an error and reading one
// character from stdin. The text supplied here stands in for the key press: x is consumed and y is
// left.
TEST(DoMove, EmptyFromSquareIsRefused) {
    reset_engine_state();
    Snapshot before = Snapshot::take();
    StdinFrom input("xy");
    testing::internal::CaptureStdout();
    EXPECT_EQ(do_move(sq("e4"), sq("e5")), 666);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Trying to move 27-35, but 27 is empty\n");
    EXPECT_EQ(input.rest(), "y") << "one character consumed";
    // An empty diff means the two snapshots agree, so the refusal left no trace in the state they
    // cover.
    EXPECT_EQ(Snapshot::take().diff(before), "");
}

// make_move turns the refusal into 0, where a move that was made gives -1. A real move is played
// first so that there is a record, a ply and a history entry which the refused move could wrongly
// disturb.
TEST(MakeMove, RefusedMoveRecordsNothing) {
    reset_engine_state();
    play_moves({"e2e4"});
    int ply = gamePly, hIndex = lastHistoryIndex;
    std::uint64_t hKey = lastHashKey;
    Snapshot before = Snapshot::take();
    StdinFrom input("\nz");
    testing::internal::CaptureStdout();
    EXPECT_EQ(make_move(1, sq("e5"), sq("e4")), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Trying to move 35-27, but 35 is empty\n");
    EXPECT_EQ(input.rest(), "z");
    EXPECT_EQ(gamePly, ply);
    EXPECT_EQ(lastHistoryIndex, hIndex);
    EXPECT_EQ(lastHashKey, hKey);
    EXPECT_EQ(Snapshot::take().diff(before), "");
    // The move before it can still be taken back normally.
    unmake_move(0);
    // gamePly starts at 1. Had the refused move pushed a record, the unmake above would have
    // popped that one, leaving e2e4 on the board and undoTop at 0.
    EXPECT_EQ(gamePly, 1);
    EXPECT_EQ(undoTop, -1);
}

TEST(MakeMove, MadeMoveReportsAndRecords) {
    reset_engine_state();
    EXPECT_EQ(make_move(0, sq("g1"), sq("f3")), -1);
    EXPECT_EQ(gamePly, 2);
    EXPECT_EQ(undoTop, 0);
    // The history index is computed for the side that has just moved, 0 here, not for the side to
    // move next.
    EXPECT_EQ(lastHistoryIndex, history_index(0));
    EXPECT_EQ(lastHashKey, hash_key());
    // The new position has occurred once, so its count is 1; taking the move back must bring it to
    // 0 again.
    EXPECT_EQ(history_count(lastHistoryIndex, lastHashKey), 1);
    unmake_move(0);
    EXPECT_EQ(gamePly, 1);
    EXPECT_EQ(undoTop, -1);
    EXPECT_EQ(history_count(lastHistoryIndex, lastHashKey), 0);
}

// Each row is set up, made and unmade, and the state is then compared with the snapshot taken
// before. Targets use the coding of do_move, so b8 + 32 is a queen on b8, h1 - 24 a black bishop
// on h1, and 10000 with a code a castling.
TEST(MakeMove, RoundTripRestoresEverything) {
    struct RoundTrip {
        const char* name;
        const char* placement;  // nullptr: the start position
        int side;
        int from, to;
        bool kingCapture;
    };
    const int b7 = sq("b7"), b8 = sq("b8"), a8 = sq("a8"), c8 = sq("c8");
    const int g2 = sq("g2"), g1 = sq("g1"), h1 = sq("h1");
    const RoundTrip cases[] = {
        {"quiet pawn", nullptr, 0, sq("e2"), sq("e4"), false},
        {"quiet knight, black", nullptr, 1, sq("b8"), sq("c6"), false},
        {"capture", "4k3/8/8/3p4/4P3/8/8/4K3", 0, sq("e4"), sq("d5"), false},
        {"black capture", "4k3/8/8/3p4/4P3/8/8/4K3", 1, sq("d5"), sq("e4"), false},
        {"promote rook", "4k3/1P6/8/8/8/8/8/4K3", 0, b7, b8 + 8, false},
        {"promote knight", "4k3/1P6/8/8/8/8/8/4K3", 0, b7, b8 + 16, false},
        {"promote bishop", "4k3/1P6/8/8/8/8/8/4K3", 0, b7, b8 + 24, false},
        {"promote queen", "4k3/1P6/8/8/8/8/8/4K3", 0, b7, b8 + 32, false},
        {"capture a8 rook, promote rook", "r1b1k3/1P6/8/8/8/8/8/4K3", 0, b7, a8 + 8, false},
        {"capture a8 rook, promote knight", "r1b1k3/1P6/8/8/8/8/8/4K3", 0, b7, a8 + 16, false},
        {"capture bishop, promote bishop", "r1b1k3/1P6/8/8/8/8/8/4K3", 0, b7, c8 + 24, false},
        {"capture bishop, promote queen", "r1b1k3/1P6/8/8/8/8/8/4K3", 0, b7, c8 + 32, false},
        {"black promote rook", "4k3/8/8/8/8/8/6p1/4K2R", 1, g2, g1 - 8, false},
        {"black promote knight", "4k3/8/8/8/8/8/6p1/4K2R", 1, g2, g1 - 16, false},
        {"black capture h1 rook, promote bishop", "4k3/8/8/8/8/8/6p1/4K2R", 1, g2, h1 - 24, false},
        {"black capture h1 rook, promote queen", "4k3/8/8/8/8/8/6p1/4K2R", 1, g2, h1 - 32, false},
        {"white long castling", "r3k2r/8/8/8/8/8/8/R3K2R", 0, 10000, 20000, false},
        {"white short castling", "r3k2r/8/8/8/8/8/8/R3K2R", 0, 10000, 30000, false},
        {"black long castling", "r3k2r/8/8/8/8/8/8/R3K2R", 1, 10000, 50000, false},
        {"black short castling", "r3k2r/8/8/8/8/8/8/R3K2R", 1, 10000, 60000, false},
        {"rook takes rook on a1", "r3k2r/8/8/8/8/8/8/R3K2R", 1, sq("a8"), sq("a1"), false},
        {"rook takes rook on h8", "r3k2r/8/8/8/8/8/8/R3K2R", 0, sq("h1"), sq("h8"), false},
        {"bishop takes rook on a8", "r3k3/8/8/8/8/8/8/4K2B", 0, sq("h1"), sq("a8"), false},
        {"original rook moves", "r3k2r/8/8/8/8/8/8/R3K2R", 0, sq("a1"), sq("d1"), false},
        {"king moves", "r3k2r/8/8/8/8/8/8/R3K2R", 1, sq("e8"), sq("d7"), false},
        {"rook takes king", "4k3/8/8/8/8/8/8/4R1K1", 0, sq("e1"), sq("e8"), true},
        {"queen takes king", "4k3/8/8/8/8/8/8/q3K3", 1, sq("a1"), sq("e1"), true},
        {"pawn takes king, promoting", "4k3/3P4/8/8/8/8/8/6K1", 0, sq("d7"), sq("e8") + 32, true},
    };
    for (const auto& c : cases) {
        if (c.placement) place_pieces(c.placement);
        else reset_engine_state();
        // Saved counts that only a king capture may overwrite.
        wKingMovesSaved = 11;
        // The values 11 and 12 are arbitrary but recognisable: an ordinary move that wrote to
        // either saved count would show up in the diff.
        bKingMovesSaved = 12;
        // Gives the king about to be taken a known count before the snapshot, so that the -1
        // checked after the move is a change and the restored 0 can be compared.
        if (c.kingCapture) (c.side == 0 ? bKingMoves : wKingMoves) = 0;
        Snapshot before = Snapshot::take();
        ASSERT_EQ(make_move(c.side, c.from, c.to), -1) << c.name;
        EXPECT_EQ(undoTop, before.top + 1) << c.name;
        EXPECT_EQ(gamePly, before.ply + 1) << c.name;
        EXPECT_EQ(history_count(lastHistoryIndex, lastHashKey), 1) << c.name;
        EXPECT_EQ(board.occupied, board.w | board.b) << c.name;
        // A side's combined bitboard must stay the union of its six piece bitboards; promotions
        // and captures are the moves most likely to break that.
        EXPECT_EQ(board.w, board.wP | board.wR | board.wN | board.wB | board.wQ | board.wK) << c.name;
        EXPECT_EQ(board.b, board.bP | board.bR | board.bN | board.bB | board.bQ | board.bK) << c.name;
        if (c.kingCapture) {
            EXPECT_EQ(c.side == 0 ? bKingMoves : wKingMoves, -1) << c.name;
        }
        unmake_move(c.side);
        // The second argument lets the saved king counts differ, and it is true just for the king
        // captures, which write them. In the other rows 11 and 12 must survive.
        EXPECT_EQ(Snapshot::take().diff(before, c.kingCapture), "") << c.name;
    }
}

TEST(MakeMove, RoundTripAboveEarlierMoves) {
    // The same pair in the middle of a game: earlier records and entries stay as they were.
    reset_engine_state();
    // Six half-moves clear f1 and g1 and leave White to move, so the castling below is playable on
    // top of six records and history entries.
    play_moves({"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6"});
    Snapshot before = Snapshot::take();
    ASSERT_EQ(make_move(0, 10000, 30000), -1);
    EXPECT_EQ(placement_of_board(), "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1");
    unmake_move(0);
    EXPECT_EQ(Snapshot::take().diff(before), "");
}

// Pseudo-legal play allows kings to be captured, so the games also reach states that legal play
// would not.
TEST(MakeMove, LongSequenceUnwindsToTheStart) {
    // Random pseudo-legal games, taken back move by move, compared at every step.
    reset_engine_state();
    std::vector<Snapshot> trail;
    unsigned seed = 3;
    for (int game = 0; game < 8; game++) {
        reset_engine_state();
        trail.clear();
        int side = 0;
        for (int ply = 0; ply < 150; ply++) {
            MoveList list = get_moves(side);
            // Stops once a king is gone, so a king capture can be no more than the last move of a
            // game.
            if (list.count == 0 || board.wK == 0 || board.bK == 0) break;
            seed = seed * 1103515245u + 12345u;
            // The low bits of this kind of generator repeat after a short period, so the choice is
            // made from the bits above the lowest eight. The fixed seed makes a failure
            // repeatable.
            const Move& m = list.moves[(seed >> 8) % unsigned(list.count)];
            trail.push_back(Snapshot::take());
            ASSERT_EQ(make_move(side, m.from, m.to), -1);
            side = 1 - side;
        }
        while (!trail.empty()) {
            // side names the player who would move next, so it has to be flipped before the unmake
            // to name the one who made the last move.
            side = 1 - side;
            unmake_move(side);
            ASSERT_EQ(Snapshot::take().diff(trail.back(), true), "")
                << "game " << game << " ply " << trail.size() - 1;
            trail.pop_back();
        }
    }
}

TEST(MakeMove, TwoRooksCapturedOnTheSameSquare) {
    // The queen-side rook goes to d1 and is taken there; the king-side rook retakes on d1 and is
    // taken too. Both fields then hold the complement of d1; taking the moves back must give
    // each rook its own field again.
    place_pieces("3rk3/3q4/8/8/8/8/4K3/R6R");
    Snapshot start = Snapshot::take();
    // The last argument is the side that plays the first move of the list, White here.
    play_moves({"a1d1", "d8d1", "h1d1", "d7d1"}, 0);
    // Both fields now hold ~4 = -5, so their values cannot tell which rook fell last. The unmakes
    // below must still revive the king-side rook first and the queen-side one two steps later.
    EXPECT_EQ(wQRookSq, ~sq("d1"));
    EXPECT_EQ(wKRookSq, ~sq("d1"));
    unmake_move(1);
    EXPECT_EQ(wQRookSq, ~sq("d1"));
    EXPECT_EQ(wKRookSq, sq("d1"));
    unmake_move(0);
    EXPECT_EQ(wKRookSq, sq("h1"));
    EXPECT_EQ(wKRookMoves, 0);
    unmake_move(1);
    EXPECT_EQ(wQRookSq, sq("d1"));
    unmake_move(0);
    EXPECT_EQ(Snapshot::take().diff(start), "");
    EXPECT_EQ(wQRookSq, 7);
    EXPECT_EQ(wKRookSq, 0);
}

TEST(MakeMove, UntrackedRookCapturedWhereATrackedOneFell) {
    // The a1 rook is taken on a1; later a promoted rook stands on a1 and is taken there too.
    // Taking back that second capture must not bring the original rook's field back.
    place_pieces("4k3/1P6/8/8/8/8/1b6/R3K3");
    // Black moves first. The bishop takes the a1 rook, the b-pawn promotes on b8 and that new rook
    // travels by a8 to a1, where the bishop, now on c3, takes it.
    play_moves({"b2a1", "b7b8r", "a1b2", "b8a8", "b2c3", "a8a1", "c3a1"}, 1);
    ASSERT_EQ(placement_of_board(), "4k3/8/8/8/8/8/8/b3K3");
    EXPECT_EQ(wQRookSq, -8);
    Snapshot before = Snapshot::take();
    unmake_move(1);  // the promoted rook stands on a1 again
    // The capture just undone also happened on a1, and the field holds ~7 = -8 from the first one.
    // Matching the square alone would wrongly set the field back to 7.
    EXPECT_EQ(wQRookSq, -8);
    EXPECT_EQ(castle_rights(0), 0) << "no castling with an untracked rook";
    // Repeating the capture must lead to the same state as the first time, including the field
    // that stays at -8.
    ASSERT_EQ(make_move(1, sq("c3"), sq("a1")), -1);
    EXPECT_EQ(Snapshot::take().diff(before), "");
}

// 40000 is no castling code. do_move still returns 0 and pushes a record, so an undo_move must
// follow as for a valid move, or the stack would be one record too high. The capture spans both
// calls and therefore sees two messages.
TEST(DoCastle, InvalidCodeKeepsTheStackBalanced) {
    place_pieces("r3k2r/8/8/8/8/8/8/R3K2R");
    Snapshot before = Snapshot::take();
    testing::internal::CaptureStdout();
    EXPECT_EQ(do_move(10000, 40000), 0);
    EXPECT_EQ(undoTop, before.top + 1) << "the record is pushed";
    EXPECT_EQ(placement_of_board(), "r3k2r/8/8/8/8/8/8/R3K2R");
    undo_move();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid castling option\nInvalid castling type\n");
    EXPECT_EQ(Snapshot::take().diff(before), "");
}

TEST(UndoStack, Capacity) {
    reset_engine_state();
    EXPECT_GE(UNDO_CAPACITY, 12000 + 256);
    // Measures the array itself, so the constant used for the limit cannot drift from the real
    // number of records.
    EXPECT_EQ(int(sizeof undoStack / sizeof undoStack[0]), UNDO_CAPACITY);
}

TEST(UndoStack, FullStackRefusesTheMove) {
    reset_engine_state();
    // Four half-moves bring both knights home again, so the dance can be repeated until the stack
    // is full, with i % 2 as the side and i % 4 as the step.
    const char* dance[4][2] = {{"g1", "f3"}, {"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"}};
    for (int i = 0; i < UNDO_CAPACITY; i++)
        ASSERT_EQ(make_move(i % 2, sq(dance[i % 4][0]), sq(dance[i % 4][1])), -1) << i;
    ASSERT_EQ(undoTop, UNDO_CAPACITY - 1);
    Snapshot full = Snapshot::take();
    int hIndex = lastHistoryIndex;
    // The next move, an ordinary one and a castling alike, is refused with an error line.
    testing::internal::CaptureStdout();
    // The refusal has two forms: make_move returns 0 and do_move returns 666. The check for a full
    // stack covers castling too, which is why the pair 10000-30000 is tried as well.
    EXPECT_EQ(make_move(0, sq("e2"), sq("e4")), 0);
    EXPECT_EQ(do_move(sq("e2"), sq("e4")), 666);
    EXPECT_EQ(do_move(10000, 30000), 666);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "ERROR: move stack full, move 11-27 refused\n"
                   "ERROR: move stack full, move 11-27 refused\n"
                   "ERROR: move stack full, move 10000-30000 refused\n");
    EXPECT_EQ(lastHistoryIndex, hIndex);
    EXPECT_EQ(Snapshot::take().diff(full), "");
    // Everything can still be taken back.
    for (int i = UNDO_CAPACITY - 1; i >= 0; i--) unmake_move(i % 2);
    EXPECT_EQ(undoTop, -1);
    EXPECT_EQ(gamePly, 1);
    EXPECT_EQ(placement_of_board(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    // The dance passes through the same few positions again and again, so their counts grew large.
    // A slot that is not empty now would mean that some make and unmake did not cancel out.
    for (int i = 0; i < HISTORY_SLOTS; i++) ASSERT_EQ(positionHistory[i].home, HISTORY_EMPTY) << i;
}

// Guards the other side of the limit: with one record free, the move must still be accepted and
// fill index UNDO_CAPACITY - 1.
TEST(UndoStack, LastFreeRecordIsUsable) {
    reset_engine_state();
    const char* dance[4][2] = {{"g1", "f3"}, {"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"}};
    for (int i = 0; i < UNDO_CAPACITY - 1; i++)
        ASSERT_EQ(make_move(i % 2, sq(dance[i % 4][0]), sq(dance[i % 4][1])), -1) << i;
    int side = (UNDO_CAPACITY - 1) % 2;
    // Where the knights stand at this point depends on the capacity, so the move is taken from the
    // generator instead of being written out.
    MoveList list = get_moves(side);
    EXPECT_EQ(make_move(side, list.moves[0].from, list.moves[0].to), -1);
    EXPECT_EQ(undoTop, UNDO_CAPACITY - 1);
    unmake_move(side);
    for (int i = UNDO_CAPACITY - 2; i >= 0; i--) unmake_move(i % 2);
    EXPECT_EQ(undoTop, -1);
}

// make_move derives the hash values of the position it makes from those of the position
// before; they must always equal the values computed afresh from the board, through every
// kind of move, and stay right for the positions that unmake_move brings back.
TEST(MakeMove, HashValuesMatchTheBoardAlongRandomLines) {
    // The second placement has pawns of both colours one step from promotion beside the corner
    // rooks, so random play soon reaches the rarer kinds of move.
    const char* const starts[] = {
        nullptr,                                // the start position
        "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R",      // promotions, captures onto rooks, castling
        "r3k2r/pppq1ppp/2n1bn2/3pp3/3PP3/2N1BN2/PPPQ1PPP/R3K2R",
    };
    std::mt19937 random(12345);
    for (const char* start : starts) {
        for (int line = 0; line < 40; line++) {
            if (start) place_pieces(start);
            else reset_engine_state();
            // Even lines start with White and odd ones with Black, so both sides get the first
            // move from each placement.
            int side = line % 2;
            // unmake_move needs the side that made the move, so the sides are kept as a stack and
            // popped in reverse order.
            std::vector<int> sides;
            for (int ply = 0; ply < 60; ply++) {
                MoveList list = get_moves(side);
                if (list.count == 0) break;
                const Move& m = list.moves[random() % unsigned(list.count)];
                // A made move gives -1, which counts as true, and a refusal gives 0.
                ASSERT_TRUE(make_move(side, m.from, m.to));
                sides.push_back(side);
                int index;
                std::uint64_t key;
                // Two sets of values are checked against fresh ones: those recorded for the move's
                // history entry, and those current_hashes writes into its two arguments. The
                // recorded index depends on the side that moved, while hash_index takes no side.
                current_hashes(index, key);
                ASSERT_EQ(lastHashKey, hash_key()) << (start ? start : "start") << " ply " << ply;
                ASSERT_EQ(lastHistoryIndex, history_index(side)) << ply;
                ASSERT_EQ(index, hash_index()) << ply;
                ASSERT_EQ(key, hash_key()) << ply;
                side = 1 - side;
            }
            while (!sides.empty()) {
                unmake_move(sides.back());
                sides.pop_back();
                int index;
                std::uint64_t key;
                current_hashes(index, key);
                ASSERT_EQ(index, hash_index());
                ASSERT_EQ(key, hash_key());
            }
        }
    }
}

namespace {

// What a make_move leaves that the search reads before the next one: the board, the
// castling fields, the top record, gamePly, the new position's history slot, key and count,
// and the values kept beside the record.
struct AfterMake {
    Board pos;
    // White's five castling fields, then Black's five, then the two saved king counts, in the
    // order take() lists them.
    int fields[12];
    UndoRecord top;
    int ply;
    int historyIndex;
    std::uint64_t key;
    int count;
    PlacementHashes hashes;
    int placementSum;
    bool whiteMayRepeat, blackMayRepeat, pawnsMayRepeat;

    // Call this after a move has been made and before it is taken back: it reads the record at
    // undoTop, which must not be -1, and the count of the newest position.
    static AfterMake take() {
        AfterMake a;
        // The comparison uses memcmp on whole structs, which reads padding bytes along with the
        // members, so the object starts out as zeros.
        std::memset(&a, 0, sizeof a);
        a.pos = board;
        // The list must keep the length of the fields array, since sizeof f decides how many bytes
        // are copied and compared.
        const int f[12] = {wQRookSq, wKRookSq, wQRookMoves, wKRookMoves, wKingMoves,
                           bQRookSq, bKRookSq, bQRookMoves, bKRookMoves, bKingMoves,
                           wKingMovesSaved, bKingMovesSaved};
        std::memcpy(a.fields, f, sizeof f);
        a.top = undoStack[undoTop];
        a.ply = gamePly;
        a.historyIndex = lastHistoryIndex;
        a.key = lastHashKey;
        a.count = history_count(lastHistoryIndex, lastHashKey);
        a.hashes = current_placement_hashes();
        a.placementSum = current_placement_sum();
        a.whiteMayRepeat = line_may_repeat(0);
        a.blackMayRepeat = line_may_repeat(1);
        a.pawnsMayRepeat = pawn_moves_may_repeat();
        return a;
    }
    // The board, the castling fields and the record are compared byte by byte; pointers inside the
    // record compare as addresses, which match because both runs work on the same global board.
    // The remaining values are compared one at a time.
    bool operator==(const AfterMake& o) const {
        return std::memcmp(&pos, &o.pos, sizeof pos) == 0 &&
               std::memcmp(fields, o.fields, sizeof fields) == 0 &&
               std::memcmp(&top, &o.top, sizeof top) == 0 && ply == o.ply &&
               historyIndex == o.historyIndex && key == o.key && count == o.count &&
               hashes.indexSum == o.hashes.indexSum && hashes.key == o.hashes.key &&
               placementSum == o.placementSum && whiteMayRepeat == o.whiteMayRepeat &&
               blackMayRepeat == o.blackMayRepeat && pawnsMayRepeat == o.pawnsMayRepeat;
    }
};

// The braces fill LookAhead by position, so the order here has to follow its declaration.
LookAhead entry_of(const Move& m) {
    return LookAhead{m.from, m.to, m.target, m.moved, m.captured, m.placed};
}

}  // namespace

// Making a generator entry through the entry overload leaves exactly what making its (from,
// to) pair leaves, for every listed move along random lines: quiet moves, captures,
// promotions, castlings, rook and king moves, captures of rooks and kings; and unmake_move
// takes either back to the same state.
TEST(MakeMoveEntry, LeavesWhatThePairLeaves) {
    const char* const starts[] = {
        nullptr,
        "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R",
        "r3k2r/pppq1ppp/2n1bn2/3pp3/3PP3/2N1BN2/PPPQ1PPP/R3K2R",
    };
    std::mt19937 random(271828);
    int made = 0;
    for (const char* start : starts) {
        for (int line = 0; line < 8; line++) {
            if (start) place_pieces(start);
            else reset_engine_state();
            int side = line % 2;
            std::vector<int> sides;
            for (int ply = 0; ply < 40; ply++) {
                MoveList list = get_moves(side);
                if (list.count == 0) break;
                Snapshot before = Snapshot::take();
                // Every listed move is made twice from the same position, first as a pair and then
                // as an entry, and unmade each time. The second run is a fair comparison only if
                // the first unmake restored everything.
                for (int i = 0; i < list.count; i++) {
                    const Move& m = list.moves[i];
                    ASSERT_EQ(make_move(side, m.from, m.to), -1);
                    // Has to be taken before the unmake, which removes the record and history
                    // entry it reads.
                    AfterMake byPair = AfterMake::take();
                    unmake_move(side);
                    ASSERT_EQ(make_move(side, entry_of(m)), -1);
                    ASSERT_TRUE(AfterMake::take() == byPair)
                        << (start ? start : "start") << " ply " << ply << " move " << m.from
                        << "-" << m.to;
                    unmake_move(side);
                    made++;
                }
                // A king capture leaves the saved king counts it wrote.
                ASSERT_EQ(Snapshot::take().diff(before, true), "") << ply;
                const Move& m = list.moves[random() % unsigned(list.count)];
                // The line moves on through the entry overload, so any state it spoiled would
                // carry over into the positions that follow.
                ASSERT_EQ(make_move(side, entry_of(m)), -1);
                sides.push_back(side);
                side = 1 - side;
            }
            while (!sides.empty()) {
                unmake_move(sides.back());
                sides.pop_back();
            }
            // With the whole line taken back, a slot still in use would show that one of the
            // overloads counted a position that unmake_move did not release.
            for (int i = 0; i < HISTORY_SLOTS; i++)
                ASSERT_EQ(positionHistory[i].home, HISTORY_EMPTY) << i;
        }
    }
    // Keeps the test from passing on nearly nothing, for instance if the generator returned empty
    // lists and the loops ended at once.
    EXPECT_GT(made, 10000);
}

// An entry that does not say what it does (the zeros of an entry made from a bare pair) is
// made the long way, with the same result; so is one on a full stack, which is refused.
TEST(MakeMoveEntry, EntryWithoutCodesIsMadeFromThePair) {
    reset_engine_state();
    ASSERT_EQ(make_move(0, sq("e2"), sq("e4")), -1);
    AfterMake byPair = AfterMake::take();
    unmake_move(0);
    // The four zeros stand where target, moved, captured and placed would be. A moved code of 0
    // means an empty square, so it cannot describe a real move.
    ASSERT_EQ(make_move(0, LookAhead{sq("e2"), sq("e4"), 0, 0, 0, 0}), -1);
    EXPECT_TRUE(AfterMake::take() == byPair);
    unmake_move(0);

    const char* dance[4][2] = {{"g1", "f3"}, {"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"}};
    for (int i = 0; i < UNDO_CAPACITY; i++)
        ASSERT_EQ(make_move(i % 2, sq(dance[i % 4][0]), sq(dance[i % 4][1])), -1) << i;
    Snapshot full = Snapshot::take();
    MoveList list = get_moves(0);
    testing::internal::CaptureStdout();
    // The expected message is built from the entry's own squares because the generator's first
    // move is not fixed here. It must read just like the refusal of a plain pair.
    EXPECT_EQ(make_move(0, entry_of(list.moves[0])), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: move stack full, move " + std::to_string(list.moves[0].from) + "-" +
                  std::to_string(list.moves[0].to) + " refused\n");
    EXPECT_EQ(Snapshot::take().diff(full), "");
    for (int i = UNDO_CAPACITY - 1; i >= 0; i--) unmake_move(i % 2);
    EXPECT_EQ(undoTop, -1);
}
