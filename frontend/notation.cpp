// frontend/notation.cpp: decoding and playing the opponent's and the book's moves, and
// announcing the engine's moves and the game's end.
#include "frontend/notation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/position.h"
#include "book/book.h"
#include "frontend/display.h"
#include "frontend/game_record.h"
#include "frontend/session.h"
#include "movegen/check.h"
#include "movegen/legal.h"
#include "movegen/movelist.h"
#include "search/driver.h"
#include "search/settings.h"

static int square_of(char file, char rank) { return 8 * (rank - '1') + ('h' - file); }

bool decode_move_text(const char* text, int* from, int* to) {
    if (!is_file_letter(text[0]) || !is_rank_digit(text[1]) || !is_file_letter(text[2]) ||
        !is_rank_digit(text[3])) {
        std::printf("Error (unrecognised move): %s\n", text);
        return false;
    }
    *from = square_of(text[0], text[1]);
    int r = text[3] - '1';
    char letter = text[4] == '=' ? text[5] : text[4];
    int k = letter == 'r' ? 1 : letter == 'n' ? 2 : letter == 'b' ? 3 : letter == 'q' ? 4 : 0;
    r = text[3] == '8' ? r + k : r - k;
    *to = 8 * r + ('h' - text[2]);
    return true;
}

struct CastlingKing {
    int square, piece;          // the king's start square and code
    int shortTo, longTo;        // its target squares
    int shortCode, longCode;    // and the castlings they stand for
};
static constexpr CastlingKing CASTLING_KINGS[2] = {
    {E1, KING, 1, 5, WHITE_SHORT_CASTLE, WHITE_LONG_CASTLE},
    {E8, -KING, 57, 61, BLACK_SHORT_CASTLE, BLACK_LONG_CASTLE},
};

// Only the king's own move from its start square to g or c becomes a castling: a knight,
// rook, queen or bishop moving to those squares makes an ordinary move.
void map_castling(int from, int* mappedFrom, int* to) {
    *mappedFrom = from;
    // from is passed by value, so a caller may hand in the same variable as mappedFrom: the second
    // pass still compares the original square, and a move can match at most one entry.
    for (const CastlingKing& k : CASTLING_KINGS) {
        if (from != k.square || board.currBoard[from] != k.piece) continue;
        if (*to == k.shortTo) { *mappedFrom = CASTLING; *to = k.shortCode; }
        else if (*to == k.longTo) { *mappedFrom = CASTLING; *to = k.longCode; }
    }
}

static bool is_listed(int side, int from, int to) {
    MoveList list = get_moves(side);
    for (int i = 0; i < list.count; i++)
        if (list.moves[i].from == from && list.moves[i].to == to) return true;
    return false;
}

static bool same_colour(int a, int b) { return (a > 0 && b > 0) || (a < 0 && b < 0); }

// A move the generator does not list is still played, unless the position record could not
// make it and take it back exactly.
static bool can_make_unlisted(int from, int to) {
    if (from == CASTLING) return castling_pieces_ready(to);
    int target = target_square(from, to);
    int piece = board.currBoard[from];
    if (from == target) return false;
    // A destination above 63 is a white promotion and one below 0 a black one, so a stray letter
    // on another piece's move is refused here: g1f3q decodes to -14.
    if (to > 63 && piece != PAWN) return false;
    if (to < 0 && piece != -PAWN) return false;
    if (same_colour(piece, board.currBoard[target])) return false;
    return true;
}

int is_legal_move(int side, int from, int to) {
    bool refused = !move_is_legal(side, from, to) &&
                   (is_listed(side, from, to) || !can_make_unlisted(from, to));
    if (refused) {
        std::printf("Illegal move: %s\n", inputLine);
        return 0;
    }
    return -1;
}

static void echo_move(int from, int to) {
    // Console only. The mover is named from sideToMove, so the call has to come before the turn
    // passes.
    if (interfaceMode != 0) return;
    std::printf(sideToMove == 0 ? "WHITE " : "BLACK ");
    std::printf("make_move(%d,%d)\n", from, to);
}

static bool is_empty_square(int sq) {
    // The range test comes first because a promotion's destination lies outside the board array.
    return sq >= 0 && sq <= 63 && board.currBoard[sq] == EMPTY;
}

// A pawn stepping diagonally onto an empty square is an en-passant capture: it first moves
// sideways onto the pawn beside it. Returns that square, or -1 when the move is no such step.
static int en_passant_sideways(int from, int to, const char** note) {
    if (!is_empty_square(to)) return -1;
    // White's e5 to an empty d6 is 35 to 44, which is from + 9, so the sideways square is 36, d5.
    // Black's differences mirror these.
    int piece = board.currBoard[from];
    int sideways = -1;
    if (piece == -PAWN && to == from - 7) { sideways = from + 1; *note = "z prom1\n"; }
    else if (piece == -PAWN && to == from - 9) { sideways = from - 1; *note = "z prom2\n"; }
    else if (piece == PAWN && to == from + 7) { sideways = from - 1; *note = "z prom3\n"; }
    else if (piece == PAWN && to == from + 9) { sideways = from + 1; *note = "z prom4\n"; }
    return sideways >= 0 && sideways <= 63 ? sideways : -1;
}

bool parse_user_move() {
    int from, to;
    if (!decode_move_text(inputLine, &from, &to)) return false;
    if (game_is_full()) {
        std::printf("Error (game too long): %s", inputLine);
        return false;
    }
    int side = sideToMove;
    int steps = 0;

    const char* note = nullptr;
    int sideways = en_passant_sideways(from, to, &note);
    if (sideways >= 0) {
        if (same_colour(board.currBoard[from], board.currBoard[sideways])) {
            std::printf("Illegal move: %s\n", inputLine);
            return false;
        }
        std::printf("%s", note);
        make_move(side, from, sideways);
        steps = 1;
        print_board(board.currBoard);
        from = sideways;
    }

    map_castling(from, &from, &to);

    // If the straight step of an en-passant capture is refused, its sideways step goes too.
    if (!is_legal_move(side, from, to)) {
        if (steps == 1) unmake_move(side);
        return false;
    }
    echo_move(from, to);
    if (!make_move(side, from, to)) {
        if (steps == 1) unmake_move(side);
        return false;
    }
    record_game_move(side, steps + 1);
    sideToMove = 1 - sideToMove;
    if (interfaceMode == 0) print_board(board.currBoard);
    if (bookEnabled && gamePly <= BOOK_PLIES) add_to_usrpath(inputLine, 1 - sideToMove);
    return true;
}

static bool is_promotion_letter(char c) { return c == 'r' || c == 'n' || c == 'b' || c == 'q'; }

// The engine never castles long while the b-square is attacked, but the other side may: a
// castling the generator does not list is still played when the rules of chess allow it,
// with the right, an empty way, and neither the king's square nor the two it crosses attacked.
static int castling_by_the_rules(int side, int code) {
    int rights = castle_rights(side);
    int both = side == 0 ? WHITE_BOTH_CASTLES : BLACK_BOTH_CASTLES;
    if (rights != code && rights != both) return 0;
    bool longSide = code == WHITE_LONG_CASTLE || code == BLACK_LONG_CASTLE;
    int king = side == 0 ? E1 : E8;
    int step = longSide ? 1 : -1;
    Bitboard path = singleBit[king] | singleBit[king + step] | singleBit[king + 2 * step];
    if ((attacked_squares(side) & path) != 0 || !castling_pieces_ready(code)) return 0;
    return make_move(side, CASTLING, code) ? 1 : 0;
}

int play_exact_move(const char* text, int side) {
    std::size_t length = std::strlen(text);
    if (length != 4 && length != 5) return 0;
    if (!is_file_letter(text[0]) || !is_rank_digit(text[1]) || !is_file_letter(text[2]) ||
        !is_rank_digit(text[3]))
        return 0;
    if (length == 5 && !is_promotion_letter(text[4])) return 0;
    // A game's moves take at most GAME_PLY_LIMIT steps: one each, two for en passant.
    if (undoTop + 1 + 1 > GAME_PLY_LIMIT) return 0;
    int from = square_of(text[0], text[1]);
    int piece = board.currBoard[from];
    if (piece == EMPTY || (piece > 0) != (side == 0)) return 0;
    int to;
    decode_move_text(text, &from, &to);

    // An en-passant capture: onto the square behind the pawn that has just stepped two.
    int pawn = side == 0 ? 1 : -1;
    int target = square_of(text[2], text[3]);
    if (piece == pawn && length == 4 && target == en_passant_square() &&
        (target == from + 8 * pawn + 1 || target == from + 8 * pawn - 1)) {
        int sideways = target - 8 * pawn;
        if (board.currBoard[sideways] != -pawn || undoTop + 1 + 2 > GAME_PLY_LIMIT) return 0;
        make_move(side, from, sideways);
        make_move(side, sideways, target);
        if (in_check(side)) {
            unmake_move(side);
            unmake_move(side);
            return 0;
        }
        return 2;
    }
    map_castling(from, &from, &to);
    if (from == CASTLING && !is_listed(side, from, to)) return castling_by_the_rules(side, to);
    if (!move_is_legal(side, from, to)) return 0;
    return make_move(side, from, to) ? 1 : 0;
}

void write_move_text(int from, int to, char out[6]) {
    switch (to) {
    case WHITE_LONG_CASTLE: std::strcpy(out, "e1c1"); return;
    case WHITE_SHORT_CASTLE: std::strcpy(out, "e1g1"); return;
    case BLACK_LONG_CASTLE: std::strcpy(out, "e8c8"); return;
    case BLACK_SHORT_CASTLE: std::strcpy(out, "e8g8"); return;
    }
    int target = target_square(from, to);
    write_square(out, from);
    write_square(out + 2, target);
    out[4] = '\0';
    if (to > 63 || to < 0) {
        int k = to > 63 ? (to - target) / 8 : (target - to) / 8;
        out[4] = "?rnbq"[k];
        out[5] = '\0';
    }
}

int play_book_move(const char* text) {
    std::memset(inputLine, 0, sizeof inputLine);
    std::memcpy(inputLine, text, 4);
    int from, to;
    if (!decode_move_text(inputLine, &from, &to)) return 0;
    map_castling(from, &from, &to);
    if (!move_is_legal(sideToMove, from, to)) return 0;
    echo_move(from, to);
    print_engine_move(from, to);
    make_move(sideToMove, from, to);
    return -1;
}

// The xboard move line: the UCI text, a space where there is no promotion letter. A move
// with a square that is none is complained about and written with "??" there.
void print_engine_move(int from, int to) {
    const bool castling = to == WHITE_LONG_CASTLE || to == WHITE_SHORT_CASTLE ||
                          to == BLACK_LONG_CASTLE || to == BLACK_SHORT_CASTLE;
    const bool fromKnown = castling || (from >= 0 && from <= 63);
    const bool toKnown = castling || (to >= -32 && to <= 95);  // a square, or one moved on by a promotion
    if (!fromKnown)
        std::printf("face (part of the engine) can't understand engine's move %d,%d\n", from, to);
    if (!toKnown) std::printf("face can't understand engine's move %d,%d \n", from, to);
    char text[6] = "?????";
    write_move_text(fromKnown ? from : 0, toKnown ? to : 0, text);
    if (!fromKnown) text[0] = text[1] = '?';
    if (!toKnown) text[2] = text[3] = '?';
    std::printf("move %-5s\n", text);
}

void print_result(int result, int side) {
    std::printf("z arg r = %d , player = %d\n", result, side);
    if (result == 0 && side == 0) std::printf("0-1 {Black Mates - have a bannana}\n");
    else if (result == 0 && side == 1) std::printf("1-0 {White Mates  :~( }\n");
    else if (result == 1 && side == 0) std::printf("1-0 {White Mates :-) }\n");
    else if (result == 1 && side == 1) std::printf("0-1 {Black Mates :-) }\n");
    else if (result == 2) std::printf("1/2-1/2 {Draw - StaleMate}\n");
}

void check_game_end(int side, int from, int to) {
    if (no_legal_moves(side)) {
        if (in_check(side)) {
            if (verbose) std::printf("loss\n");
            print_result(0, side);
        } else {
            if (verbose) std::printf("stale 1\n");
            print_result(2, side);
        }
        return;
    }
    // The move has to be on the board before the opponent's replies can be looked for. When there
    // are some, the move is announced and no result follows.
    make_move(side, from, to);
    print_engine_move(from, to);
    if (no_legal_moves(1 - side)) {
        if (in_check(1 - side)) {
            print_result(1, side);
            if (verbose) std::printf("win\n");
        } else {
            if (verbose) std::printf("stale 2\n");
            print_result(2, side);
        }
    }
}

// In a decided game check_game_end makes the move, if there is one to make; making it here too
// would play it twice.
void play_engine_move(int side) {
    Decision decision = choose_move(side, timeLeft);
    if (decision.decided) {
        if (verbose) std::printf("looking for result\n");
        print_board(board.currBoard);
        check_game_end(side, decision.from, decision.to);
    } else {
        print_engine_move(decision.from, decision.to);
        make_move(side, decision.from, decision.to);
    }
}
