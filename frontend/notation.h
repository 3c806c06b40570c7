// frontend/notation.h: move text in and out, and result announcements.
// Text received: from-square, to-square, optional promotion letter r/n/b/q (or "=" and the
// letter). Text sent: "move " and six characters: the squares, then a space or the letter.
#pragma once

// Plays the move text in inputLine for sideToMove; true when it was played (the engine then
// answers unless in force mode).
bool parse_user_move();
int is_legal_move(int side, int from, int to);  // 0 refuses (after "Illegal move"), -1 accepts
// Puts the four characters of a book move into inputLine and plays them for sideToMove
// when they decode to a move generated here that keeps the king safe: -1 when played.
int play_book_move(const char* text);
void print_engine_move(int from, int to);
void print_result(int result, int side);  // 0 engine mated, 1 engine mates, 2 stalemate
void check_game_end(int side, int from, int to);
// The engine's move for side: the search decides, then the board is shown and the result
// announced when the game is decided, else the move is announced and made.
void play_engine_move(int side);

// Plays a move text of the UCI kind ("e2e4", "e7e8q", castling as the king's move) for side
// when it is legal here, without a word of output. An en-passant capture, which the engine
// itself never generates, is made as the two steps parse_user_move makes of it. Returns the
// number of steps made (1 or 2), 0 when the move was refused and nothing was made.
int play_exact_move(const char* text, int side);

// The UCI text of a move (castling as the king's move, a promotion with its lower-case
// letter) into out, terminated.
void write_move_text(int from, int to, char out[6]);

// The letters of a move text's files and the digits of its ranks.
inline bool is_file_letter(char c) { return c >= 'a' && c <= 'h'; }
inline bool is_rank_digit(char c) { return c >= '1' && c <= '8'; }

// Decodes the squares and promotion letter of a move text; false (after the error reply,
// which quotes the text) when it is not a move.
bool decode_move_text(const char* text, int* from, int* to);
// Turns a king's two-square move from its own square into the castling move.
void map_castling(int from, int* mappedFrom, int* to);
