// board/fen.cpp: reading, checking, applying and writing FEN text.
#include "board/fen.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/make_move.h"
#include "board/position.h"

// Turns FEN text into a checked FenPosition, puts such a record on the global board, and writes
// the current board back out as text. Reading touches no global state: read_fen runs the field
// readers one after another on a local record, and the later ones rely on the placement and side
// already read. apply_fen then overwrites the board, the castling fields and gamePly, and keeps
// the two clock values that text alone can supply. Writing combines those kept values with the
// undo stack, so they count only as far as the stack does not answer by itself.
const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The clock fields of the position the game started from: write_fen uses them while no move
// has been made since.
static int baseEnPassant = -1;
// Added to the clock only while no capture or pawn move is on the undo stack.
static int baseHalfMoves = 0;

// Files run from a = 0 here but squares count from the h-file, hence the mirror: e1 is rank 0,
// file 4, so 0 * 8 + 3 = 3, and a8 is 63.
static int square_at(int rank, int file) { return rank * 8 + (7 - file); }

// EMPTY doubles as "no piece letter"; read_placement tests the result as a condition, which relies
// on EMPTY being zero.
static int code_of_letter(char c) {
    switch (c) {
    case 'P': return PAWN;
    case 'R': return ROOK;
    case 'N': return KNIGHT;
    case 'B': return BISHOP;
    case 'Q': return QUEEN;
    case 'K': return KING;
    case 'p': return -PAWN;
    case 'r': return -ROOK;
    case 'n': return -KNIGHT;
    case 'b': return -BISHOP;
    case 'q': return -QUEEN;
    case 'k': return -KING;
    }
    return EMPTY;
}

// Off-board coordinates read as EMPTY, so the pawn and knight tests and the en-passant checks need
// no edge tests of their own.
static int code_at(const int cells[64], int rank, int file) {
    if (rank < 0 || rank > 7 || file < 0 || file > 7) return EMPTY;
    return cells[square_at(rank, file)];
}

// Reads a field of decimal digits only, at most limit.
static bool read_count(const char* text, int limit, int* value) {
    // Nine digits at most keep v within 999999999, which fits a 32-bit int, so the sum cannot
    // overflow before the limit is tested.
    if (*text == '\0' || std::strlen(text) > 9) return false;
    int v = 0;
    for (const char* p = text; *p; p++) {
        if (!std::isdigit((unsigned char)*p)) return false;
        v = v * 10 + (*p - '0');
    }
    if (v > limit) return false;
    *value = v;
    return true;
}

// Fills cells from a8 along each rank down to h1 and returns nullptr or the complaint. Only
// occupied squares are written, so the caller must pass cells already cleared.
static const char* read_placement(const char* text, int cells[64]) {
    int rank = 7, file = 0;
    for (const char* p = text; *p; p++) {
        char c = *p;
        if (c == '/') {
            if (file != 8) return "a rank of the placement does not hold 8 squares";
            if (--rank < 0) return "the placement has more than 8 ranks";
            file = 0;
        } else if (c >= '1' && c <= '8') {
            // Adjacent digits simply add up, so "44" passes as an empty rank, while "4p4" reaches
            // 9 and is refused.
            file += c - '0';
            if (file > 8) return "a rank of the placement does not hold 8 squares";
        } else if (int code = code_of_letter(c)) {
            if (file >= 8) return "a rank of the placement does not hold 8 squares";
            cells[square_at(rank, file++)] = code;
        } else {
            return "the placement holds a character that is no piece";
        }
    }
    // Each slash lowers rank by one, so ending anywhere but at 0 means too few ranks; the last
    // rank has no slash after it and needs its own width test.
    if (rank != 0) return "the placement does not have 8 ranks";
    if (file != 8) return "a rank of the placement does not hold 8 squares";
    return nullptr;
}

// Exactly one king a side is needed by the later check test, which would pass without a word if
// the waiting king were missing.
static const char* check_pieces(const int cells[64]) {
    int kings[2] = {0, 0};
    for (int sq = 0; sq < 64; sq++) {
        int code = cells[sq];
        if (code == KING) kings[0]++;
        if (code == -KING) kings[1]++;
        if (std::abs(code) == PAWN && (sq / 8 == 0 || sq / 8 == 7))
            return "a pawn stands on the first or last rank";
    }
    if (kings[0] != 1) return "white does not have exactly one king";
    if (kings[1] != 1) return "black does not have exactly one king";
    return nullptr;
}

// Each right needs its king and rook on their start squares: e1 and h1, e1 and a1, e8 and h8,
// e8 and a8.
static const char* read_castling(const char* text, const int cells[64], bool castling[4]) {
    static const char letters[] = "KQkq";
    static const int kingSq[4] = {E1, E1, E8, E8};
    static const int rookSq[4] = {0, 7, 56, 63};
    static const int kingCode[4] = {KING, KING, -KING, -KING};
    if (std::strcmp(text, "-") == 0) return nullptr;
    for (const char* p = text; *p; p++) {
        // Some GUIs name a right by its rook's file (H and A for the two rooks of the start
        // position, the Shredder form); here the rooks stand on those files or nowhere.
        char letter = *p == 'H' ? 'K' : *p == 'A' ? 'Q' : *p == 'h' ? 'k' : *p == 'a' ? 'q' : *p;
        const char* at = letter == '\0' ? nullptr : std::strchr(letters, letter);
        if (at == nullptr) return "the castling field holds a letter other than KQkq";
        int i = int(at - letters);
        if (castling[i]) return "the castling field names a right twice";
        if (cells[kingSq[i]] != kingCode[i] || cells[rookSq[i]] != ROOK * (kingCode[i] / KING))
            return "a castling right without its king and rook on their start squares";
        castling[i] = true;
    }
    return nullptr;
}

// The square behind a pawn of the side not to move that has just stepped two squares: on the
// sixth rank with white to move, the third with black, empty, with the pawn in front of it and
// its start square empty.
static const char* read_en_passant(const char* text, const int cells[64], int side, int* square) {
    if (std::strcmp(text, "-") == 0) return nullptr;
    if (std::strlen(text) != 2 || text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8')
        return "the en-passant field is no square";
    int file = text[0] - 'a', rank = text[1] - '1';
    // With white to move "e6" is file 4, rank 5: the black pawn must be on e5, with e6 and e7
    // empty, and the result is square 43.
    if (rank != (side == 0 ? 5 : 2)) return "the en-passant square is on the wrong rank";
    int pawnRank = side == 0 ? 4 : 3, startRank = side == 0 ? 6 : 1;
    int pawn = side == 0 ? -PAWN : PAWN;
    if (code_at(cells, rank, file) != EMPTY || code_at(cells, startRank, file) != EMPTY ||
        code_at(cells, pawnRank, file) != pawn)
        return "the en-passant square does not follow a pawn's two-square step";
    *square = square_at(rank, file);
    return nullptr;
}

const char* read_fen_fields(const char* text, FenPosition* out) {
    char fields[7][100];
    int count = 0;
    for (const char* p = text;;) {
        while (*p == ' ' || *p == '\t') p++;
        if (*p == '\0' || *p == '\n' || *p == '\r') break;
        if (count == 6) return "more than six fields";
        int n = 0;
        while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') {
            if (n == 99) return "a field is too long";
            fields[count][n++] = *p++;
        }
        fields[count++][n] = '\0';
    }
    if (count != 4 && count != 6) return "not four or six fields";

    FenPosition position{};
    position.enPassant = -1;
    position.moveNumber = 1;
    if (const char* e = read_placement(fields[0], position.cells)) return e;
    if (const char* e = check_pieces(position.cells)) return e;
    if (std::strcmp(fields[1], "w") == 0) position.side = 0;
    else if (std::strcmp(fields[1], "b") == 0) position.side = 1;
    else return "the side to move is not w or b";
    if (const char* e = read_castling(fields[2], position.cells, position.castling)) return e;
    if (const char* e = read_en_passant(fields[3], position.cells, position.side, &position.enPassant))
        return e;
    if (count == 6) {
        if (!read_count(fields[4], FEN_HALF_MOVE_LIMIT, &position.halfMoves))
            return "the half-move clock is not a number from 0 to 100000";
        if (!read_count(fields[5], FEN_MOVE_NUMBER_LIMIT, &position.moveNumber) ||
            position.moveNumber < 1)
            return "the move number is not a number from 1 to 100000";
    }
    *out = position;
    return nullptr;
}

void apply_fen(const FenPosition& position) {
    board = board_of_cells(position.cells);

    // A rook at home without its right is one that has moved; a missing rook one that was
    // captured on its home square, so that no other piece is taken for it.
    const bool* c = position.castling;
    auto rook = [&](int home, bool right, int* square, int* moves) {
        bool there = board.currBoard[home] == (home < 8 ? ROOK : -ROOK);
        *square = there ? home : ~home;
        *moves = right ? 0 : 1;
    };
    rook(0, c[0], &wKRookSq, &wKRookMoves);
    rook(7, c[1], &wQRookSq, &wQRookMoves);
    rook(56, c[2], &bKRookSq, &bKRookMoves);
    rook(63, c[3], &bQRookSq, &bQRookMoves);
    wKingMoves = c[0] || c[1] ? 0 : 1;
    bKingMoves = c[2] || c[3] ? 0 : 1;
    wKingMovesSaved = bKingMovesSaved = 0;

    gamePly = 2 * (position.moveNumber - 1) + 1 + position.side;
    baseEnPassant = position.enPassant;
    baseHalfMoves = position.halfMoves;
}

// Without this, an empty undo stack would go on reporting the clocks of the last FEN applied.
void clear_fen_clocks() {
    baseEnPassant = -1;
    baseHalfMoves = 0;
}

void write_square(char* out, int square) {
    out[0] = char('h' - square % 8);
    out[1] = char('1' + square / 8);
}

int en_passant_square() {
    if (undoTop < 0) return baseEnPassant;
    const UndoRecord& last = undoStack[undoTop];
    // do_castle fills in only the castle field of its record, so piece, from and to may be left
    // over from an earlier move and must not be read.
    if (last.castle != 0) return -1;
    // e2 to e4 is 11 to 27, giving 19, which is e3. Whether an enemy pawn could actually capture
    // there is not asked.
    if (last.piece == PAWN && last.from / 8 == 1 && last.to / 8 == 3) return last.from + 8;
    if (last.piece == -PAWN && last.from / 8 == 6 && last.to / 8 == 4) return last.from - 8;
    return -1;
}

int half_move_clock() { return half_move_clock_over(undoTop + 1, baseHalfMoves); }

int write_placement(const int cells[64], char* out) {
    static const char letters[] = "kqbnrp.PRNBQK";
    int n = 0;
    for (int rank = 7; rank >= 0; rank--) {
        int empty = 0;
        for (int file = 0; file < 8; file++) {
            int code = cells[square_at(rank, file)];
            if (code == EMPTY) {
                empty++;
                continue;
            }
            if (empty) out[n++] = char('0' + empty);
            empty = 0;
            out[n++] = letters[code_row(code)];
        }
        if (empty) out[n++] = char('0' + empty);
        if (rank) out[n++] = '/';
    }
    return n;
}

void write_fen(int side, char out[FEN_TEXT_SIZE]) {
    int n = write_placement(board.currBoard, out);
    out[n++] = ' ';
    out[n++] = side == 0 ? 'w' : 'b';
    out[n++] = ' ';
    int before = n;
    bool whiteKing = wKingMoves == 0 && board.currBoard[E1] == KING;
    bool blackKing = bKingMoves == 0 && board.currBoard[E8] == -KING;
    bool whiteShort = wKRookMoves == 0 && wKRookSq == 0 && board.currBoard[0] == ROOK;
    bool whiteLong = wQRookMoves == 0 && wQRookSq == 7 && board.currBoard[7] == ROOK;
    bool blackShort = bKRookMoves == 0 && bKRookSq == 56 && board.currBoard[56] == -ROOK;
    bool blackLong = bQRookMoves == 0 && bQRookSq == 63 && board.currBoard[63] == -ROOK;
    if (whiteKing && whiteShort) out[n++] = 'K';
    if (whiteKing && whiteLong) out[n++] = 'Q';
    if (blackKing && blackShort) out[n++] = 'k';
    if (blackKing && blackLong) out[n++] = 'q';
    if (n == before) out[n++] = '-';
    out[n++] = ' ';
    int ep = en_passant_square();
    char square[3] = "-";  // the terminator at [2] stays
    if (ep >= 0) write_square(square, ep);
    std::snprintf(out + n, std::size_t(FEN_TEXT_SIZE - n), "%s %d %d", square, half_move_clock(),
                  (gamePly - 1) / 2 + 1);
}
