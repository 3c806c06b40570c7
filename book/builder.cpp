// book/builder.cpp: the book builder.
#include "book/builder.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "board/make_move.h"
#include "board/position.h"
#include "movegen/movelist.h"

int lineNumber;
int builderMoves;
int lastFrom, lastTo;

static constexpr int PASSES = 8357;
static constexpr int TOKEN_SIZE = 20;   // 19 characters and the zero
static constexpr int LINE_SIZE = 600;

int file_index(int c) { return c >= 'a' && c <= 'h' ? 'h' - c : -1; }
int digit_value(int c) { return c >= '0' && c <= '9' ? c - '0' : 0; }
int rank_number(int square) { return square >= 0 && square <= 63 ? square / 8 + 1 : -1; }

int piece_from_letter(int c) {
    switch (c) {
    case 'B': return BISHOP;
    case 'K': return KING;
    case 'N': return KNIGHT;
    case 'Q': return QUEEN;
    case 'R': return ROOK;
    default: return 0;
    }
}

int move_number(const char* text) {
    if (std::strchr(text, '-') != nullptr) return 0;
    return std::atoi(text);
}

static void append_char(char* text, int size, char c) {
    std::size_t n = std::strlen(text);
    if (n + 1 >= std::size_t(size)) return;
    text[n] = c;
    text[n + 1] = '\0';
}

static void append_text(char* text, int size, const char* more) {
    for (; *more; more++) append_char(text, size, *more);
}

int next_char(std::FILE* file) {
    int c = std::fgetc(file);
    if (c == '\n') lineNumber++;
    return c;
}

int skip_space(std::FILE* file) {
    int c;
    do {
        c = next_char(file);
        if (c == EOF) return 0;
    } while (std::isspace(c));
    std::ungetc(c, file);
    return 1;
}

int read_token(std::FILE* file, char* dest) {
    char token[TOKEN_SIZE] = "";
    if (!skip_space(file)) return 0;
    for (;;) {
        int c = next_char(file);
        if (c == EOF) return -1;
        if (std::isspace(c)) break;
        if (c == '[') {
            do {
                c = next_char(file);
                if (c == EOF) return -1;
            } while (c != ']');
            skip_space(file);
            continue;
        }
        append_char(token, TOKEN_SIZE, char(c));  // a longer token keeps its first 19
    }
    std::strcpy(dest, token);
    return 1;
}

void find_and_make(const MoveList& moves, int piece, int fromFile, int toFile, int toRank) {
    lastFrom = lastTo = -1;
    for (int k = 0; k < moves.count; k++) {
        int from = moves.moves[k].from, to = moves.moves[k].to;
        if (from == CASTLING) continue;
        if (fromFile != -1 && fromFile != from % 8) continue;
        if (std::abs(board.currBoard[from]) != piece) continue;
        if (to % 8 != toFile || rank_number(to) != toRank) continue;
        lastFrom = from;
        lastTo = to;
        do_move(from, to);
        builderMoves++;
        return;
    }
}

void unmake_all() {
    for (; builderMoves > 0; builderMoves--) undo_move();
}

static bool starts_with(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The result digit's offset: 0 draw, -1 white won, -2 black won; 1 for no result token.
static int result_of(const char* text) {
    if (starts_with(text, "1/2-1/2")) return 0;
    if (starts_with(text, "1-0")) return -1;
    if (starts_with(text, "0-1")) return -2;
    return 1;
}

static void square_text(char* out, int square) {
    out[0] = char('h' - square % 8);
    out[1] = char('0' + rank_number(square));
}

// Makes a castling only when the board allows it: the castling fields still permit it, king
// and rook stand at home and nothing stands between them. After a move that fitted nothing
// the board is out of step with the game, and a castling made regardless would overwrite
// the pieces in its way, so the board would not come back to the start position.
static bool make_castling(int side, int code) {
    int rights = castle_rights(side);
    int both = side == 0 ? WHITE_BOTH_CASTLES : BLACK_BOTH_CASTLES;
    if (rights != code && rights != both) return false;
    if (!castling_pieces_ready(code)) return false;
    do_move(CASTLING, code);
    builderMoves++;
    return true;
}

// What one pass found: a game written, a game passed over, or the input ended early.
enum class Pass { Done, Cut };

// What the next token of a game is taken for.
enum TokenPlace { MOVE_NUMBER, WHITE_MOVE, BLACK_MOVE };

// The two castlings as the games write them, with the king's move in the book's notation and
// the castling code, for white and for black.
struct CastlingText {
    const char* san;
    const char* kingMove[2];
    int code[2];
};
static constexpr CastlingText CASTLINGS[2] = {
    {"O-O", {"e1g1", "e8g8"}, {WHITE_SHORT_CASTLE, BLACK_SHORT_CASTLE}},
    {"O-O-O", {"e1c1", "e8c8"}, {WHITE_LONG_CASTLE, BLACK_LONG_CASTLE}},
};

static const CastlingText* castling_named(const char* move) {
    for (const CastlingText& c : CASTLINGS)
        if (std::strcmp(move, c.san) == 0) return &c;
    return nullptr;
}

// The token without its capture and check signs.
static void strip_signs(const char* token, char* text) {
    text[0] = '\0';
    for (const char* c = token; *c; c++)
        if (*c != 'x' && *c != '+') append_char(text, TOKEN_SIZE, *c);
}

// Finds side's move of piece to the square the text ends in ("e4", or "de4" with the file it
// comes from), makes it and appends its coordinates to line; false when no generated move
// fits. A text of another length ends the program.
static bool make_written_move(int side, int piece, const char* move, char* line) {
    MoveList moves = get_moves(side);
    std::size_t length = std::strlen(move);
    if (length == 2) {
        find_and_make(moves, piece, -1, file_index(move[0]), digit_value(move[1]));
    } else if (length == 3) {
        find_and_make(moves, piece, file_index(move[0]), file_index(move[1]),
                      digit_value(move[2]));
    } else {
        std::fprintf(stderr, "%d: ", lineNumber);
        std::fprintf(stderr, "error: unknown move type: '%s'\n", move);
        std::exit(1);
    }
    // Written even when nothing fitted: the line is dropped then.
    char coordinates[5] = "";
    square_text(coordinates, lastFrom);
    square_text(coordinates + 2, lastTo);
    append_text(line, LINE_SIZE, coordinates);
    return lastFrom >= 0;
}

// Passes over the moves after the tenth pair to the result token. A tenth move number that is
// not positive (0 for a text without digits) stands in for the result.
static Pass read_result(std::FILE* in, int moveNumber, int& result) {
    result = moveNumber;
    if (moveNumber <= 0) return Pass::Done;
    char token[TOKEN_SIZE];
    for (;;) {
        if (read_token(in, token) <= 0) return Pass::Cut;
        result = result_of(token);
        if (result != 1) return Pass::Done;
    }
}

// One game: its first ten move pairs are replayed on the board and written as one book line
// with the game's result, unless the game ends before them or a move does not fit.
static Pass build_one_game(std::FILE* in, std::FILE* out, int& linesWritten) {
    builderMoves = 0;
    int pairsRead = 0, piece = 0, moveNumber = 0;
    TokenPlace place = MOVE_NUMBER;
    bool fits = true;  // false once a move matched no generated move or a castling was refused
    char line[LINE_SIZE] = "";
    char token[TOKEN_SIZE];

    int got = read_token(in, token);
    if (got <= 0) return got < 0 ? Pass::Cut : Pass::Done;
    for (;;) {
        // Step 1. The token without its signs; a result this early ends the game unwritten.
        char text[TOKEN_SIZE];
        strip_signs(token, text);
        if (pairsRead < 10 && result_of(text) != 1) return Pass::Done;

        // Step 2. A lower-case move is a pawn's, a capital names the piece; a move number or
        // a castling keeps the piece of the move before.
        char* move = text;
        if (!std::isdigit((unsigned char)move[0]) && move[0] != 'O') {
            if (std::islower((unsigned char)move[0])) {
                piece = PAWN;
            } else {
                piece = piece_from_letter(move[0]);
                move++;
            }
        }

        // Step 3. The token's place in the pair: the move number, white's or black's move.
        // A castling is made at once; any other move is looked up among the side's moves.
        if (place == MOVE_NUMBER) {
            moveNumber = move_number(move);
            place = WHITE_MOVE;
        } else {
            int side = place == WHITE_MOVE ? 0 : 1;
            if (side == 0) {
                append_char(line, LINE_SIZE, ' ');
                place = BLACK_MOVE;
            } else {
                pairsRead++;
                place = MOVE_NUMBER;
            }
            if (const CastlingText* castling = castling_named(move)) {
                append_text(line, LINE_SIZE, castling->kingMove[side]);
                if (!make_castling(side, castling->code[side])) fits = false;
            } else if (!make_written_move(side, piece, move, line)) {
                fits = false;
            }
        }

        if (pairsRead == 10) break;
        got = read_token(in, token);
        if (got <= 0) return got < 0 ? Pass::Cut : Pass::Done;
    }

    // Step 4. The result, then the line: its digit first, for a game whose moves all fitted.
    int result;
    if (read_result(in, moveNumber, result) == Pass::Cut) return Pass::Cut;
    if (!fits) return Pass::Done;
    line[0] = char('0' - result);
    std::fprintf(out, "%s", line);
    std::fprintf(out, "\n");
    linesWritten++;
    std::printf("%d, %d: %s\n", linesWritten, lineNumber, line);
    return Pass::Done;
}

int make_book(const char* gameFile, const char* outputFile, int startLine) {
    std::FILE* in = std::fopen(gameFile, "r");
    if (in == nullptr) return 0;
    std::FILE* out = std::fopen(outputFile, "w");
    if (out == nullptr) {
        std::fclose(in);
        return 0;
    }
    bool cut = false;
    while (lineNumber + 1 < startLine) {  // not startLine - 1, which overflows for INT_MIN
        if (next_char(in) == EOF) {
            cut = true;
            break;
        }
    }
    int linesWritten = 0;
    for (int pass = 0; pass < PASSES && !cut; pass++) {
        cut = build_one_game(in, out, linesWritten) == Pass::Cut;
        unmake_all();
    }
    unmake_all();
    std::fclose(in);
    std::fclose(out);
    return 1;
}
