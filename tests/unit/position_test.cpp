// tests/unit/position_test.cpp: the position record, the start position and the castling
// fields as start-up leaves them.
#include <gtest/gtest.h>

#include "board/position.h"
#include "movegen/tables.h"
#include "tests/support/board_setup.h"

TEST(Position, StartPositionBitboards) {
    reset_engine_state();
    EXPECT_EQ(board.wP, 0xFF00u);
    EXPECT_EQ(board.wR, 0x81u);
    EXPECT_EQ(board.wN, 0x42u);
    EXPECT_EQ(board.wB, 0x24u);
    EXPECT_EQ(board.wQ, 0x10u);
    EXPECT_EQ(board.wK, 0x8u);
    EXPECT_EQ(board.w, 0xFFFFu);
    EXPECT_EQ(board.bP, board.wP << 40);
    EXPECT_EQ(board.bR, board.wR << 56);
    EXPECT_EQ(board.bN, board.wN << 56);
    EXPECT_EQ(board.bB, board.wB << 56);
    EXPECT_EQ(board.bQ, board.wQ << 56);
    EXPECT_EQ(board.bK, board.wK << 56);
    EXPECT_EQ(board.b, board.w << 48);
    EXPECT_EQ(board.occupied, 0xFFFF00000000FFFFull);
}

TEST(Position, StartPositionMailbox) {
    reset_engine_state();
    const int rank1[8] = {2, 3, 4, 6, 5, 4, 3, 2};  // h1 .. a1
    for (int s = 0; s < 8; s++) {
        EXPECT_EQ(board.currBoard[s], rank1[s]) << s;
        EXPECT_EQ(board.currBoard[56 + s], -rank1[s]) << 56 + s;
        EXPECT_EQ(board.currBoard[8 + s], 1) << 8 + s;
        EXPECT_EQ(board.currBoard[48 + s], -1) << 48 + s;
    }
    EXPECT_EQ(board.currBoard[3], 6);
    EXPECT_EQ(board.currBoard[4], 5);
    EXPECT_EQ(board.currBoard[59], -6);
    EXPECT_EQ(board.currBoard[60], -5);
    for (int s = 16; s < 48; s++) EXPECT_EQ(board.currBoard[s], 0) << s;
}

TEST(Position, MailboxAgreesWithBitboards) {
    reset_engine_state();
    for (int code = -6; code <= 6; code++) {
        if (code == 0) continue;
        for (int s = 0; s < 64; s++)
            EXPECT_EQ(board.currBoard[s] == code, (*piece_board(code) & singleBit[s]) != 0)
                << "code " << code << " square " << s;
    }
}

TEST(Position, PieceBoardTableOrder) {
    reset_engine_state();
    // Indexed by code + 6: bK, bQ, bB, bN, bR, bP, none, wP, wR, wN, wB, wQ, wK.
    Bitboard* const expected[13] = {&board.bK, &board.bQ, &board.bB, &board.bN, &board.bR,
                                    &board.bP, nullptr,   &board.wP, &board.wR, &board.wN,
                                    &board.wB, &board.wQ, &board.wK};
    for (int i = 0; i < 13; i++) EXPECT_EQ(pieceBoards[i], expected[i]) << i;
    EXPECT_EQ(piece_board(3), &board.wN);
    EXPECT_EQ(piece_board(-4), &board.bB);
}

TEST(Position, SquareNumbering) {
    reset_engine_state();
    EXPECT_EQ(sq("h1"), 0);
    EXPECT_EQ(sq("a1"), 7);
    EXPECT_EQ(sq("h8"), 56);
    EXPECT_EQ(sq("a8"), 63);
    EXPECT_EQ(sq("e1"), 3);
    EXPECT_EQ(sq("d8"), 60);
    // The printed name is 'h' - square mod 8 and '1' + square / 8.
    for (int s = 0; s < 64; s++) {
        char name[3] = {char('h' - s % 8), char('1' + s / 8), 0};
        EXPECT_EQ(sq(name), s) << name;
    }
}

TEST(Position, CastlingFieldsAfterStartUp) {
    reset_engine_state();
    const int fields[10] = {wQRookSq, wKRookSq, wQRookMoves, wKRookMoves, wKingMoves,
                            bQRookSq, bKRookSq, bQRookMoves, bKRookMoves, bKingMoves};
    const int expected[10] = {7, 0, 0, 0, 0, 63, 56, 0, 0, 0};
    for (int i = 0; i < 10; i++) EXPECT_EQ(fields[i], expected[i]) << "field " << i;
}

TEST(Position, SetInitialPositionGoesThroughInitTables) {
    // init_tables puts the start position on a cleared board (the test support's reset does
    // the same); the result is the start position with the castling defaults.
    reset_engine_state();
    board = Board{};
    init_tables();
    EXPECT_EQ(placement_of_board(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    EXPECT_EQ(board.occupied, 0xFFFF00000000FFFFull);
    EXPECT_EQ(wQRookSq, 7);
    EXPECT_EQ(bKRookSq, 56);
}

TEST(Position, SetInitialPositionWritesTheCastlingDefaults) {
    // Whatever the board and the castling fields held before: a new game starts from here.
    reset_engine_state();
    board.currBoard[20] = QUEEN;
    board.wQ |= singleBit[20];
    wQRookSq = -8;
    wKRookSq = 5;
    bQRookSq = 11;
    bKRookSq = ~56;
    wQRookMoves = wKRookMoves = wKingMoves = 3;
    bQRookMoves = bKRookMoves = bKingMoves = -1;
    set_initial_position();
    EXPECT_EQ(placement_of_board(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    EXPECT_EQ(board.wQ, 0x10u);
    EXPECT_EQ(wQRookSq, 7);
    EXPECT_EQ(wKRookSq, 0);
    EXPECT_EQ(bQRookSq, 63);
    EXPECT_EQ(bKRookSq, 56);
    for (int count : {wQRookMoves, wKRookMoves, wKingMoves, bQRookMoves, bKRookMoves, bKingMoves})
        EXPECT_EQ(count, 0);
}

TEST(Position, BoardOfCellsBuildsEverySet) {
    // White king e1, pawn h2; black king e8, queen a8: the current board is not touched.
    reset_engine_state();
    int cells[64] = {};
    cells[sq("e1")] = KING;
    cells[sq("h2")] = PAWN;
    cells[sq("e8")] = -KING;
    cells[sq("a8")] = -QUEEN;
    Board b = board_of_cells(cells);
    EXPECT_EQ(b.wK, 0x8u);
    EXPECT_EQ(b.wP, 0x100u);
    EXPECT_EQ(b.bK, 0x0800000000000000ull);
    EXPECT_EQ(b.bQ, 0x8000000000000000ull);
    for (Bitboard set : {b.wR, b.wN, b.wB, b.wQ, b.bP, b.bR, b.bN, b.bB}) EXPECT_EQ(set, 0u);
    EXPECT_EQ(b.w, 0x108u);
    EXPECT_EQ(b.b, 0x8800000000000000ull);
    EXPECT_EQ(b.occupied, 0x8800000000000108ull);
    for (int s = 0; s < 64; s++) EXPECT_EQ(b.currBoard[s], cells[s]) << s;
    EXPECT_EQ(placement_of_board(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
}
