// frontend/uci_position.cpp: the UCI game on both boards, built from "position" commands. A
// position that goes on from the one before plays only its new moves on the board.
#include "frontend/uci_position.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include "board/fen.h"
#include "board/make_move.h"
#include "book/book.h"
#include "frontend/new_game.h"
#include "frontend/notation.h"
#include "frontend/session.h"
#include "frontend/uci_chess_search.h"
#include "frontend/uci_game.h"
#include "frontend/uci_report.h"
#include "movegen/check.h"
#include "movegen/chess_text.h"

// The game on the board: its starting position and the moves made from there, each with the
// side that made it and the steps it took on the board (2 for en passant).
struct GameMoveText {
    char text[6];
    int side;
    int steps;
};
static char baseText[INPUT_BUFFER_SIZE + 1] = "startpos";
static FenPosition basePosition;
static GameMoveText gameMoves[GAME_PLY_LIMIT];
static int gameMoveCount;
static GameMoveText earlierMoves[GAME_PLY_LIMIT];  // the game kept while another is tried

bool game_at_start() { return gameMoveCount == 0 && std::strcmp(baseText, "startpos") == 0; }

static void take_back_moves(int keep) {
    while (gameMoveCount > keep) {
        const GameMoveText& m = gameMoves[--gameMoveCount];
        for (int i = 0; i < m.steps; i++) unmake_move(m.side);
    }
}

static void take_back_game() { take_back_moves(0); }

// Plays moves[first ..] after the game's moves; on a move that cannot be played, takes back
// what it played and returns that move's text, with *full set when the reason is that the
// game has used all the steps it may take.
static const char* play_game_moves(char** moves, int count, int first, bool* full) {
    int before = gameMoveCount;
    *full = false;
    for (int i = first; i < count; i++) {
        int side = (basePosition.side + gameMoveCount) % 2;
        char text[6];
        int steps = move_text_of(moves[i], text) ? play_exact_move(text, side) : 0;
        if (steps == 0) {
            *full = undoTop + 1 + 1 > GAME_PLY_LIMIT;
            take_back_moves(before);
            return moves[i];
        }
        GameMoveText& m = gameMoves[gameMoveCount++];
        std::snprintf(m.text, sizeof m.text, "%s", text);
        m.side = side;
        m.steps = steps;
    }
    return nullptr;
}

// The book's path is the game's first moves, as the xboard mode builds it move by move.
static void rebuild_usrpath() {
    std::memset(usrpath, 0, sizeof usrpath);
    for (int i = 0; i < gameMoveCount && i < BOOK_PLIES - 1; i++) extend_usrpath(gameMoves[i].text, gameMoves[i].side);
}

static bool same_moves(char** moves, int count) {
    if (count < gameMoveCount) return false;
    for (int i = 0; i < gameMoveCount; i++) {
        char text[6];
        if (!move_text_of(moves[i], text) || std::strcmp(text, gameMoves[i].text) != 0) return false;
    }
    return true;
}

// A seed for the book's order that differs from game to game and between processes started
// at the same moment.
static std::uint32_t fresh_seed() {
    static std::uint32_t games;
    std::uint32_t seed = std::uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
    seed ^= std::uint32_t(std::chrono::system_clock::now().time_since_epoch().count() >> 10);
    try {
        std::random_device device;
        seed ^= device();
    } catch (...) {
        // no device: the clocks alone
    }
    return seed + 0x9E3779B9u * ++games;
}

static void refuse_position(const char* reason, const char* detail) {
    char text[300];
    std::snprintf(text, sizeof text, "position refused: %s%s%.100s", reason, detail ? " " : "",
                  detail ? detail : "");
    uci_say(text);
}

static bool refuse_moves(bool full, const char* bad) {
    if (full) refuse_position("too many moves", nullptr);
    else refuse_position("illegal move", bad);
    return false;
}

// The game on the board of the xboard rules, which the search plays on: text is "startpos"
// or the FEN read into position. A game that goes on from the one before plays only the new
// moves; any other starts a new game. False, with the reason said, when a move cannot be
// played there; the board is then as it was.
static bool follow_on_board(const char* text, const FenPosition& position, char** moves, int count) {
    bool full;
    if (std::strcmp(text, baseText) == 0 && same_moves(moves, count)) {
        if (const char* bad = play_game_moves(moves, count, gameMoveCount, &full))
            return refuse_moves(full, bad);
    } else {
        // Tried on the board first; the game before is put back if the new one fails.
        int earlierCount = gameMoveCount;
        std::memcpy(earlierMoves, gameMoves, sizeof(GameMoveText) * std::size_t(earlierCount));
        FenPosition earlierBase = basePosition;
        take_back_game();
        apply_fen(position);
        basePosition = position;
        const char* bad = play_game_moves(moves, count, 0, &full);
        if (bad != nullptr) {
            char badText[6];
            std::snprintf(badText, sizeof badText, "%s", bad);
            basePosition = earlierBase;
            apply_fen(earlierBase);
            for (int k = 0; k < earlierCount; k++) {
                const GameMoveText& m = earlierMoves[k];
                play_exact_move(m.text, m.side);
                gameMoves[gameMoveCount++] = m;
            }
            return refuse_moves(full, badText);
        }
        take_back_game();
        start_game_from(position);
        shuffle_book(fresh_seed());
        play_game_moves(moves, count, 0, &full);
        std::snprintf(baseText, sizeof baseText, "%s", text);
    }
    sideToMove = (basePosition.side + gameMoveCount) % 2;
    if (bookEnabled) rebuild_usrpath();
    return true;
}

// position startpos|fen <fields> [moves ...]: the game by the rules of chess, and beside it the
// same game on the board the search plays on (under Chess960 its position now, with the
// castlings that board knows). A bad FEN or a move that is not legal refuses the whole
// command, and the position stays as it was.
void set_position(UciWords& line, int first, bool chess960) {
    if (first >= line.count) return refuse_position("startpos or fen expected", nullptr);
    static char text[INPUT_BUFFER_SIZE + 1];
    int i = first + 1;
    if (std::strcmp(line.words[first], "startpos") == 0) {
        std::strcpy(text, "startpos");
    } else if (std::strcmp(line.words[first], "fen") == 0) {
        text[0] = '\0';
        std::size_t used = 0;
        for (; i < line.count && std::strcmp(line.words[i], "moves") != 0; i++)
            used += std::size_t(std::snprintf(text + used, sizeof text - used, "%s%s",
                                              used ? " " : "", line.words[i]));
    } else {
        return refuse_position("startpos or fen expected", nullptr);
    }
    const char* fenText = std::strcmp(text, "startpos") == 0 ? START_FEN : text;
    ChessPosition start;
    if (const char* error = read_chess_fen(fenText, chess960, &start)) return refuse_position("bad FEN:", error);
    char** moves = line.words + line.count;
    int count = 0;
    if (i < line.count && std::strcmp(line.words[i], "moves") == 0) {
        moves = line.words + i + 1;
        count = line.count - i - 1;
    }
    if (count > UCI_GAME_MOVES) return refuse_position("too many moves", nullptr);
    const char* detail = nullptr;
    if (const char* reason = read_uci_game(fenText, chess960, moves, count, &detail))
        return refuse_position(reason, detail);

    const char* boardText = text;
    static char boardFen[CHESS_FEN_SIZE];
    if (chess960) {
        xboard_rules_fen(read_game_position(), boardFen);
        boardText = boardFen;
        count = 0;
    }
    FenPosition position;
    read_fen(boardText == text ? fenText : boardText, &position);
    if (follow_on_board(boardText, position, moves, count)) keep_uci_game();
}

void new_game(bool chess960) {
    start_new_game();
    clear_chess_table();
    shuffle_book(fresh_seed());
    FenPosition start;
    read_fen(START_FEN, &start);
    basePosition = start;
    std::strcpy(baseText, "startpos");
    gameMoveCount = 0;
    const char* detail;
    read_uci_game(START_FEN, chess960, nullptr, 0, &detail);
    keep_uci_game();
}
