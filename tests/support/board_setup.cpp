// tests/support/board_setup.cpp: fixtures built from placement texts.
#include "tests/support/board_setup.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "board/fault.h"
#include "board/hashing.h"
#include "board/history.h"
#include "board/make_move.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "frontend/display.h"
#include "frontend/face.h"
#include "frontend/new_game.h"
#include "frontend/notation.h"
#include "frontend/search_output.h"
#include "movegen/tables.h"
#include "search/report.h"

// Turns short texts into the engine's global board state and back: square names to numbers, a
// placement to piece codes and bitboards, coordinate moves to played moves. place_pieces resets
// the engine itself, while play_moves carries on from whatever the board holds, so a reset has to
// come before it. Squares count from h1 towards a1, then up the ranks: "e4" gives 8 * 3 + 3 = 27.
int sq(const char* name) { return 8 * (name[1] - '1') + ('h' - name[0]); }

Bitboard squares(std::initializer_list<const char*> names) {
    Bitboard set = 0;
    for (const char* n : names) set |= Bitboard(1) << sq(n);
    return set;
}

static bool started = false;

void reset_engine_state() {
    if (!started) {
        init_tables();
        init_hash_keys();
        faultHandler = panic_dump;  // as the engine installs them at start-up
        searchReporter = &printedReports;
        started = true;
    }
    // Back to the start position with every field of it as start-up leaves it; the search's
    // state is left to the tests.
    clear_game_position();
}

static int code_of(char c) {
    switch (std::tolower(c)) {
    case 'p': return std::isupper(c) ? 1 : -1;
    case 'r': return std::isupper(c) ? 2 : -2;
    case 'n': return std::isupper(c) ? 3 : -3;
    case 'b': return std::isupper(c) ? 4 : -4;
    case 'q': return std::isupper(c) ? 5 : -5;
    case 'k': return std::isupper(c) ? 6 : -6;
    }
    // Even the space after a FEN's first field ends here, so place_pieces takes the placement
    // alone.
    throw std::invalid_argument(std::string("bad piece letter ") + c);
}

void place_pieces(const std::string& placement) {
    reset_engine_state();
    // The reset has just set up the start position and the loop only adds bits to the piece
    // boards, so they must be emptied first.
    board = Board{};
    int rank = 7, file = 0;
    for (char c : placement) {
        if (c == '/') {
            rank--;
            file = 0;
        } else if (std::isdigit((unsigned char)c)) {
            file += c - '0';
        } else {
            // Files run from a in the text but from h in square numbers: a piece opening rank 8
            // lands on 7 * 8 + 7 = 63, a8.
            int s = rank * 8 + (7 - file);
            int code = code_of(c);
            board.currBoard[s] = code;
            *piece_board(code) |= singleBit[s];
            file++;
        }
    }
    board.w = board.wP | board.wR | board.wN | board.wB | board.wQ | board.wK;
    board.b = board.bP | board.bR | board.bN | board.bB | board.bQ | board.bK;
    board.occupied = board.w | board.b;
    // Castling stays possible only with king and rook on their start squares.
    if (board.currBoard[3] != 6) wKingMoves = 1;
    if (board.currBoard[59] != -6) bKingMoves = 1;
    // Squares 7 and 0 are a1 and h1; 63 and 56 are a8 and h8.
    if (board.currBoard[7] != 2) wQRookMoves = 1;
    if (board.currBoard[0] != 2) wKRookMoves = 1;
    if (board.currBoard[63] != -2) bQRookMoves = 1;
    if (board.currBoard[56] != -2) bKRookMoves = 1;
}

int play_moves(std::initializer_list<const char*> moves, int side) {
    for (const char* m : moves) {
        int from, to;
        if (!decode_move_text(m, &from, &to)) throw std::invalid_argument(m);
        map_castling(from, &from, &to);
        if (!make_move(side, from, to)) throw std::invalid_argument(m);
        side = 1 - side;
    }
    return side;
}

std::string placement_of_board() {
    static const char letters[] = "kqbnrp.PRNBQK";
    std::string out;
    for (int rank = 7; rank >= 0; rank--) {
        int empty = 0;
        for (int file = 0; file < 8; file++) {
            int code = board.currBoard[rank * 8 + (7 - file)];
            if (code == 0) {
                empty++;
                continue;
            }
            // A run of empty squares is written once a piece or the rank's end closes it: a lone
            // white pawn on the e-file gives "4P3".
            if (empty) out += char('0' + empty);
            empty = 0;
            // Codes run from -6 to 6, so adding 6 indexes the letters: a black king gives 0, 'k';
            // a white pawn 7, 'P'.
            out += letters[code + 6];
        }
        if (empty) out += char('0' + empty);
        if (rank) out += '/';
    }
    return out;
}
