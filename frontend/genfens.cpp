// frontend/genfens.cpp: drawing, playing out and filtering the random openings.
#include "frontend/genfens.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "frontend/new_game.h"
#include "movegen/check.h"
#include "movegen/legal.h"
#include "movegen/movelist.h"
#include "search/driver.h"
#include "search/report.h"

namespace {

// A pawn in the search's units, as the UCI scores convert them to centipawns.
constexpr int PAWN_SCORE = 750;
// Random plies played from the start position, and from a book position.
constexpr int START_PLIES = 8, START_EXTRA_PLIES = 2;    // 8 or 9
constexpr int BOOK_PLIES = 2, BOOK_EXTRA_PLIES = 3;      // 2 to 4
// Draws tried per position asked for before giving up: a book of a few narrow positions
// may not hold that many different balanced continuations.
constexpr long ATTEMPTS_PER_POSITION = 200;

// The draws: a 64-bit generator of its own (splitmix), so that a seed means the same
// positions whatever the engine's own generator, which a new game seeds again, is doing.
struct Draw {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % std::uint64_t(n)); }
};

// Placement, side, castling and en-passant fields: what makes two positions the same.
std::string position_key(const char* fen) {
    std::string text(fen);
    std::size_t end = 0;
    for (int field = 0; field < 4; field++) {
        end = text.find(' ', field == 0 ? 0 : end + 1);
        if (end == std::string::npos) return text;
    }
    return text.substr(0, end);
}

// The legal moves of side here.
int legal_moves(int side, Move out[MAX_MOVES]) {
    MoveList list = get_moves(side);
    int count = 0;
    for (int i = 0; i < list.count; i++)
        if (move_is_legal(side, list.moves[i].from, list.moves[i].to)) out[count++] = list.moves[i];
    return count;
}

// The positions of an EPD file: the first four fields of each line (operations after them
// are ignored); lines the FEN reader refuses are skipped.
bool read_book(const char* path, std::vector<FenPosition>* out) {
    std::FILE* file = std::fopen(path, "r");
    if (!file) return false;
    char line[1024];
    while (std::fgets(line, sizeof line, file)) {
        std::string text;
        int fields = 0;
        for (const char* c = line; *c && fields < 4;) {
            while (*c == ' ' || *c == '\t') c++;
            if (!*c || *c == '\n' || *c == '\r') break;
            if (fields > 0) text += ' ';
            while (*c && *c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') text += *c++;
            fields++;
        }
        FenPosition position;
        if (fields == 4 && read_fen(text.c_str(), &position) == nullptr) out->push_back(position);
    }
    std::fclose(file);
    return true;
}

// Plays `plies` random legal moves from the position set up; false when a side runs out of
// moves on the way or has none at the end. *side is the side to move, before and after.
bool play_random_moves(Draw& draw, int plies, int* side) {
    Move moves[MAX_MOVES];
    for (int ply = 0; ply < plies; ply++) {
        int count = legal_moves(*side, moves);
        if (count == 0) return false;
        const Move& move = moves[draw.below(count)];
        if (!make_move(*side, move.from, move.to)) return false;
        *side = 1 - *side;
    }
    return legal_moves(*side, moves) > 0;
}

// Whether a short search from here scores the side to move within the window.
bool balanced(int side) {
    SearchLimits limits = {false, 0, GENFENS_SEARCH_DEPTH, NO_MOVE_TIME};
    Decision decision = choose_move_within(side, limits);
    return !decision.decided && std::abs(decision.score) <= GENFENS_WINDOW * PAWN_SCORE / 100;
}

}  // namespace

const char* read_genfens_request(const char* text, GenfensRequest* out) {
    char words[5][512];
    char extra[2];
    char book[512];
    int read = std::sscanf(text, "%511s %511s %511s %511s %511s %511s %1s", words[0], words[1], words[2], words[3], words[4], book,
                           extra);
    if (read < 6 || std::strcmp(words[0], "genfens") != 0 || std::strcmp(words[2], "seed") != 0 ||
        std::strcmp(words[4], "book") != 0)
        return "expected \"genfens N seed S book None|FILE\"";
    if (read > 6) return "unexpected words after the book";
    char* end;
    long count = std::strtol(words[1], &end, 10);
    if (*end || end == words[1] || count < 1 || count > GENFENS_MAX_COUNT)
        return "N must be a number from 1 to 100000";
    if (words[3][0] == '-') return "S must be a number from 0 to 18446744073709551615";
    errno = 0;
    unsigned long long seed = std::strtoull(words[3], &end, 10);
    if (*end || end == words[3] || errno == ERANGE) return "S must be a number from 0 to 18446744073709551615";
    out->count = int(count);
    out->seed = seed;
    if (std::strcmp(book, "None") == 0)
        out->book[0] = '\0';
    else
        std::snprintf(out->book, sizeof out->book, "%s", book);
    return nullptr;
}

int run_genfens(const GenfensRequest& request) {
    std::vector<FenPosition> book;
    if (request.book[0]) {
        if (!read_book(request.book, &book)) {
            std::fprintf(stderr, "genfens: cannot read %s\n", request.book);
            return 1;
        }
        if (book.empty()) {
            std::fprintf(stderr, "genfens: %s holds no position\n", request.book);
            return 1;
        }
    }
    searchReporter = &silentReporter;
    Draw draw = {request.seed};
    std::set<std::string> seen = {position_key(START_FEN)};
    int found = 0;
    long attempts = 0;
    const long maxAttempts = long(request.count) * ATTEMPTS_PER_POSITION;
    while (found < request.count && attempts++ < maxAttempts) {
        // Every draw starts from a new game, so that what it keeps depends only on the draws.
        int side, plies;
        if (book.empty()) {
            start_new_game();
            side = 0;
            plies = START_PLIES + draw.below(START_EXTRA_PLIES);
        } else {
            const FenPosition& start = book[std::size_t(draw.below(int(book.size())))];
            start_game_from(start);
            side = start.side;
            plies = BOOK_PLIES + draw.below(BOOK_EXTRA_PLIES);
        }
        if (!play_random_moves(draw, plies, &side)) continue;
        char fen[FEN_TEXT_SIZE];
        write_fen(side, fen);
        if (!seen.insert(position_key(fen)).second) continue;
        if (!balanced(side)) continue;
        std::printf("info string genfens %s\n", fen);
        found++;
    }
    std::fflush(stdout);
    if (found < request.count) {
        std::fprintf(stderr, "genfens: found only %d different positions in %ld draws\n", found,
                     maxAttempts);
        return 1;
    }
    return 0;
}
