// movegen/chess_text.cpp: FEN and move text of the record by the rules of chess.
#include "movegen/chess_text.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "board/fen.h"
#include "movegen/check.h"
#include "movegen/chess_generator.h"
#include "movegen/chess_moves.h"

static const int STANDARD_ROOKS[4] = {0, 7, 56, 63};  // h1, a1, h8, a8

// Everything but the castling rights, from the board's record.
static void place_fen(const FenPosition& fen, ChessPosition* out) {
    ChessPosition& p = *out;
    clear_chess_position(p);
    for (int s = 0; s < 64; s++)
        if (fen.cells[s] != EMPTY) put_piece(p, fen.cells[s], s);
    p.side = fen.side;
    if (p.side == 1) p.key ^= chessKeys.blackToMove;
    p.halfMoves = fen.halfMoves;
    p.moveNumber = fen.moveNumber;
}

static void keep_en_passant(const FenPosition& fen, ChessPosition* out) {
    if (fen.enPassant >= 0 && en_passant_possible(*out, fen.enPassant)) {
        out->epSquare = fen.enPassant;
        out->key ^= chessKeys.epFile[file_of(fen.enPassant)];
    }
}

void chess_position_of(const FenPosition& fen, ChessPosition* out) {
    place_fen(fen, out);
    for (int i = 0; i < 4; i++)
        if (fen.castling[i]) add_castling_right(*out, 1 << i, STANDARD_ROOKS[i]);
    keep_en_passant(fen, out);
}

// The rook a Chess960 castling letter names, or -1: K/Q the outermost rook on the king's h or
// a side, a file letter the rook on that file, on the king's first rank.
static int castling_rook_of(const ChessPosition& p, char letter, int* right) {
    int colour = std::islower((unsigned char)letter) ? 1 : 0;
    char upper = char(std::toupper((unsigned char)letter));
    int base = colour == 0 ? 0 : 56;
    Bitboard kings = p.pieces[colour][KING] & (Bitboard(0xFF) << base);
    if (kings == 0) return -1;
    int king = first_square(kings);
    Bitboard rooks = p.pieces[colour][ROOK] & (Bitboard(0xFF) << base);
    int rook = -1;
    if (upper == 'K' || upper == 'Q') {
        // The h side has the lower squares: the outermost there is the lowest rook.
        for (Bitboard b = rooks; b; b &= b - 1) {
            int s = first_square(b);
            if (upper == 'K' && s < king && rook < 0) rook = s;
            if (upper == 'Q' && s > king) rook = s;
        }
    } else if (upper >= 'A' && upper <= 'H') {
        int s = chess_square(upper - 'A', base / 8);
        if (rooks & (Bitboard(1) << s)) rook = s;
    }
    if (rook < 0) return -1;
    *right = (rook < king ? WHITE_SHORT : WHITE_LONG) << (2 * colour);
    return rook;
}

static const char* read_chess960_castling(const char* field, ChessPosition* out) {
    if (std::strcmp(field, "-") == 0) return nullptr;
    for (const char* c = field; *c; c++) {
        int right = 0;
        int rook = castling_rook_of(*out, *c, &right);
        if (rook < 0) return "a castling right without its king and rook on the first rank";
        if (out->castling & right) return "the castling field names a right twice";
        add_castling_right(*out, right, rook);
    }
    return nullptr;
}

const char* read_chess_fen(const char* text, bool chess960, ChessPosition* out) {
    FenPosition fen;
    if (!chess960) {
        if (const char* error = read_fen(text, &fen)) return error;
        chess_position_of(fen, out);
        return nullptr;
    }
    // The board's reader checks every field but the castling one, which is read here.
    char copy[4][100] = {};
    char rest[300] = "";
    int n = std::sscanf(text, " %99s %99s %99s %99s %299[^\n]", copy[0], copy[1], copy[2], copy[3], rest);
    if (n < 4) return "not four or six fields";
    char plain[420];
    std::snprintf(plain, sizeof plain, "%s %s - %s %s", copy[0], copy[1], copy[3], rest);
    if (const char* error = read_fen(plain, &fen)) return error;
    ChessPosition p;
    place_fen(fen, &p);
    p.chess960 = true;
    if (const char* error = read_chess960_castling(copy[2], &p)) return error;
    keep_en_passant(fen, &p);
    *out = p;
    return nullptr;
}

static void write_castling(const ChessPosition& p, char* out) {
    int n = 0;
    for (int index = 0; index < 4; index++) {
        if (!(p.castling & (1 << index))) continue;
        int colour = index / 2, rook = p.castlingRook[index];
        bool isShort = index % 2 == 0;
        // Outermost: no other rook of the colour further out on the first rank.
        Bitboard rank = Bitboard(0xFF) << (56 * colour);
        Bitboard beyond = isShort ? (Bitboard(1) << rook) - 1 : ~((Bitboard(2) << rook) - 1);
        bool outermost = (p.pieces[colour][ROOK] & rank & beyond) == 0;
        char letter = outermost ? (isShort ? 'K' : 'Q') : char('A' + file_of(rook));
        out[n++] = colour == 0 ? letter : char(std::tolower((unsigned char)letter));
    }
    if (n == 0) out[n++] = '-';
    out[n] = '\0';
}

void write_chess_fen(const ChessPosition& p, char out[CHESS_FEN_SIZE]) {
    int cells[64];
    for (int s = 0; s < 64; s++) cells[s] = p.cell[s];
    int n = write_placement(cells, out);
    char castling[5];
    write_castling(p, castling);
    char ep[3] = "-";  // the terminator at [2] stays
    if (p.epSquare != NO_SQUARE) write_square(ep, p.epSquare);
    std::snprintf(out + n, std::size_t(CHESS_FEN_SIZE - n), " %c %s %s %d %d", p.side == 0 ? 'w' : 'b',
                  castling, ep, p.halfMoves, p.moveNumber);
}

static void write_move(ChessMove m, bool kingMove, char out[6]) {
    int from = move_from(m), to = move_to(m);
    if (move_kind(m) == MOVE_CASTLING && kingMove) to = castling_king_target(from, to);
    write_square(out, from);
    write_square(out + 2, to);
    out[4] = is_promotion(m) ? " prnbqk"[move_kind(m)] : '\0';
    out[5] = '\0';
}

void write_chess_move(const ChessPosition& p, ChessMove m, char out[6]) { write_move(m, !p.chess960, out); }

void write_king_move(const ChessPosition&, ChessMove m, char out[6]) { write_move(m, true, out); }

ChessMove read_chess_move(const ChessPosition& p, const char* text) {
    std::size_t length = std::strlen(text);
    if (length < 4 || length > 5) return NO_CHESS_MOVE;
    char wanted[6];
    for (std::size_t i = 0; i <= length; i++) wanted[i] = char(std::tolower((unsigned char)text[i]));
    ChessMoveList list;
    list_chess_moves(p, list);
    for (int i = 0; i < list.count; i++) {
        char written[6];
        write_chess_move(p, list.moves[i], written);
        if (std::strcmp(written, wanted) == 0) return list.moves[i];
    }
    return NO_CHESS_MOVE;
}
