// tests/fuzz/protocol_fuzz_test.cpp: hostile command streams fed to the engine, in xboard
// mode and in UCI mode. Each stream comes from a fixed seed, so a failure can be replayed;
// every stream must end with exit status 0, within its time limit, without a consistency stop
// and without a sanitizer report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "frontend/notation.h"
#include "frontend/uci_game.h"
#include "movegen/check.h"
#include "movegen/chess_generator.h"
#include "movegen/chess_moves.h"
#include "movegen/chess_text.h"
#include "tests/support/board_setup.h"
#include "tests/support/engine_process.h"

namespace {

// A small generator of our own so the streams do not depend on the standard library's.
struct Stream {
    // Must not be zero: the three xor-shift steps would then return zero for ever.
    std::uint64_t state;
    // The added 1 gives even seed 0 a nonzero state, and the odd multiplier spreads neighbouring
    // seeds such as 3004 and 3005 far apart.
    explicit Stream(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // Steps the state by three xor-shifts and returns its bits 11 to 42. Each draw changes every
    // later one, so adding or removing a draw anywhere changes what a given seed produces from
    // there on.
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return std::uint32_t(state >> 11);
    }
    // Gives 0 to n - 1; n must be positive, since the remainder by zero is undefined.
    int below(int n) { return int(next() % std::uint32_t(n)); }
    bool chance(int percent) { return below(100) < percent; }
};

std::string square(Stream& s) {
    std::string t;
    t += char('a' + s.below(8));
    t += char('1' + s.below(8));
    return t;
}

// Moves a real game would send: a mix of opening moves, plausible squares and promotions.
std::string plausible_move(Stream& s) {
    // Moves of both sides share one list and are picked without regard to the position, so many
    // are illegal when they arrive. The promotions vary in form: plain, with '=', and with a
    // capital piece letter.
    static const char* const common[] = {
        "e2e4", "e7e5", "d2d4", "d7d5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1", "e8g8",
        "e1c1", "e8c8", "c2c4", "c7c5", "b1c3", "f8c5", "d1h5", "d8h4", "e4d5", "d5e4",
        "f3g1", "h1g1", "d1c1", "c1d2", "d2c1", "e5d6", "d4e3", "a7a8q", "h2h1n", "b7b8=r",
        "g7g8=Q", "e7e8b", "a2a1", "e4e5", "d5d4", "f2f4", "g2g4", "h7h5", "a2a4", "b2b4"};
    if (s.chance(60)) return common[s.below(int(sizeof common / sizeof *common))];
    std::string m = square(s) + square(s);
    // About one random move in seven gets a suffix, so the text is 4, 5 or 6 characters long. The
    // 'x' and 'k' among the suffixes are not promotion pieces.
    if (s.chance(15)) {
        if (s.chance(30)) m += '=';
        m += "rnbqRNBQxk"[s.below(10)];
    }
    return m;
}

std::string junk(Stream& s, int length) {
    std::string t;
    for (int i = 0; i < length; i++) {
        char c = char(s.below(256));
        // A newline would split the junk into two commands. All other bytes stay, NUL and carriage
        // return included.
        if (c == '\n') c = ' ';
        t += c;
    }
    return t;
}

std::string long_line(Stream& s) {
    // The lengths crowd both sides of 512, and the newline the caller adds makes each line one
    // byte longer still.
    static const int lengths[] = {510, 511, 512, 513, 514, 600, 1024, 1500};
    int n = lengths[s.below(8)];
    std::string t;
    if (s.chance(50)) t = plausible_move(s);
    while (int(t.size()) < n) t += char('a' + s.below(26));
    return t;
}

std::string command(Stream& s) {
    // Six of the 24 values give a move, so about a quarter of the commands try to advance the
    // game. Callers append the final newline, so no case ends with one on purpose.
    switch (s.below(24)) {
    case 0: case 1: case 2: case 3: case 4: case 5: return plausible_move(s);
    case 6: return s.chance(50) ? "undo" : "remove";
    case 7: return "go";
    case 8: return s.chance(50) ? "force" : (s.chance(50) ? "white" : "black");
    case 9: { static const char* const c[] = {"o", "o-o", "o-o-o", "O-O", "o-"}; return c[s.below(5)]; }
    // Gives 4900 to 5999, the range in which book_test.cpp expects a first search to have a budget
    // of 0, so searches tend to stay short.
    case 10: return "time " + std::to_string(4900 + s.below(1100));
    case 11: return "otim " + std::to_string(s.below(100000) - 500);
    case 12: return "ping " + std::to_string(int(s.next()) - 1000000);
    case 13: { static const char* const c[] = {"new", "hint", "random", "protover 2", "protover",
                                                "xboard", "zemur_no_interface", "robofics",
                                                "level 40 5 0", "post", "hard", "easy",
                                                "result 1-0 {x}", "accepted done", "ping",
                                                "time", "time abc", "debug", "computer",
                                                "name fairymax", "?", "draw", "setboard 8/8/8/8/8/8/8/8 w - - 0 1"};
               // The bound is the length of the list above and must change with it.
               return c[s.below(23)]; }
    case 14: return junk(s, 1 + s.below(40));
    case 15: return long_line(s);
    // The explicit length keeps the NUL in the middle; built from the literal alone, the string
    // would end after "e2".
    case 16: return std::string("e2\0e4", 5);
    case 17: return "";
    case 18: return std::string(1 + s.below(5), ' ');
    // The new byte may be a newline, which turns one move into two broken lines.
    case 19: { std::string m = plausible_move(s); m[s.below(int(m.size()))] = char(s.below(256)); return m; }
    case 20: return square(s);
    // Sends 2 to 7 takebacks in a row, which can ask for more than the game has moves. The last
    // newline is dropped because the caller adds one.
    case 21: { std::string t; int n = 2 + s.below(6); for (int i = 0; i < n; i++) t += s.chance(50) ? "undo\n" : "remove\n"; t.pop_back(); return t; }
    case 22: return "time 5000\ngo";
    default: return plausible_move(s) + "\ngo";
    }
}

std::string stream_text(std::uint64_t seed) {
    Stream s(seed);
    std::string text = s.chance(50) ? "xboard\nprotover 2\n" : "";
    text += "time 5000\n";
    int commands = 40 + s.below(260);
    for (int i = 0; i < commands; i++) text += command(s) + "\n";
    // End of input: after a newline, in the middle of a line, or after an explicit quit.
    switch (s.below(3)) {
    case 0: break;
    // No newline follows, so input ends inside a command.
    case 1: text += plausible_move(s); break;
    default: text += "quit\n"; break;
    }
    return text;
}

// FEN texts: good ones, and ones broken in one field or in one character.
std::string fen_text(Stream& s) {
    // Two entries leave black without a legal move: the queen on f7 gives stalemate, the one on g7
    // mate.
    static const char* const good[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3",
        "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
        "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1",
        "4k3/8/8/8/8/8/4P3/R3K2R w KQ - 5 40",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"};
    std::string t = good[s.below(8)];
    // Half the texts stay intact; the others get one byte replaced, a cut that may leave nothing,
    // or trailing junk.
    switch (s.below(6)) {
    case 0: t[s.below(int(t.size()))] = char(s.below(256)); break;
    case 1: t = t.substr(0, std::size_t(s.below(int(t.size())))); break;
    case 2: t += " " + junk(s, 1 + s.below(8)); break;
    default: break;
    }
    // The replaced byte may be a newline, which would break the position command in two.
    for (char& c : t)
        if (c == '\n') c = ' ';
    return t;
}

std::string uci_command(Stream& s) {
    switch (s.below(20)) {
    case 0: case 1: case 2: case 3: {
        std::string t = s.chance(70) ? "position startpos" : "position fen " + fen_text(s);
        if (s.chance(80)) {
            t += " moves";
            int n = s.below(30);
            for (int i = 0; i < n; i++) t += " " + plausible_move(s);
        }
        return t;
    }
    case 4: return "go depth " + std::to_string(s.below(5) - 1);
    case 5: return "go nodes " + std::to_string(s.below(30000) - 10);
    case 6: return "go movetime " + std::to_string(s.below(40) - 2);
    case 7: return "go wtime " + std::to_string(s.below(3000) - 100) + " btime " +
                   std::to_string(s.below(3000)) + " winc 10 binc 10 movestogo " + std::to_string(s.below(40));
    case 8: return s.chance(50) ? "go infinite" : "go";
    case 9: return "stop";
    case 10: return "isready";
    case 11: return "ucinewgame";
    case 12: { static const char* const c[] = {"uci", "debug on", "debug off", "ponderhit", "register later",
                                                "setoption name OwnBook value false", "setoption name OwnBook value true",
                                                "setoption name BookFile value zemurbook.txt", "setoption name BookFile value",
                                                "setoption name", "setoption", "go searchmoves e2e4 depth 2", "go mate 1",
                                                "position", "position fen", "position startpos moves", "go depth x",
                                                "go nodes", "go wtime -5 btime -5", "xyzzy isready", "go perft 2",
                                                "go perft 0", "go perft", "go perft x", "quit"};
               return c[s.below(s.chance(95) ? 24 : 25)]; }
    case 13: return junk(s, 1 + s.below(40));
    case 14: return long_line(s);
    case 15: return "position startpos moves" + std::string(std::size_t(1 + s.below(3000)), ' ') + plausible_move(s);
    case 16: return std::string(1 + s.below(5), ' ');
    case 17: return "";
    default: return plausible_move(s);
    }
}

std::string uci_stream_text(std::uint64_t seed) {
    Stream s(seed);
    std::string text = "uci\n";
    int commands = 20 + s.below(120);
    for (int i = 0; i < commands; i++) text += uci_command(s) + "\n";
    switch (s.below(3)) {
    case 0: break;
    // No "stop" can follow, so the engine has to end an unlimited search on end of input alone.
    case 1: text += "go infinite"; break;
    default: text += "quit\n"; break;
    }
    return text;
}

// The common verdict on one run; false when it failed, after keeping the stream for replay
// (build/.../fuzz-failure-SEED.txt).
bool ended_cleanly(const EngineRun& run, std::uint64_t seed, const std::string& input) {
    // Repeats the conditions of the expectations below, so a check added there belongs here too;
    // otherwise the stream is not saved and the shard runs on.
    bool failed = run.timedOut || run.exitStatus != 0 ||
                  run.out.find("PANIC") != std::string::npos ||
                  run.err.find("Sanitizer") != std::string::npos ||
                  run.err.find("runtime error") != std::string::npos;
    // Binary mode keeps the bytes exact where text mode would translate newlines.
    if (failed) std::ofstream("fuzz-failure-" + std::to_string(seed) + ".txt", std::ios::binary) << input;
    EXPECT_FALSE(run.timedOut) << "seed " << seed;
    EXPECT_EQ(run.exitStatus, 0) << "seed " << seed << "\n" << run.err.substr(0, 4000);
    EXPECT_EQ(run.out.find("PANIC"), std::string::npos) << "seed " << seed;
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << "seed " << seed << "\n" << run.err.substr(0, 4000);
    EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << "seed " << seed << "\n" << run.err.substr(0, 4000);
    return !failed;
}

// A UCI position as a stream sets it: a FEN and the moves played from it.
struct SentPosition {
    std::string fen = START_FEN;
    std::vector<std::string> moves;
};

// Reads p by the rules of chess, as the UCI mode reads a position command: false when the FEN
// or one of its moves is refused.
bool set_up(const SentPosition& p, ChessPosition* out) {
    reset_engine_state();  // the attack tables
    if (p.moves.size() > std::size_t(GAME_PLY_LIMIT - 2)) return false;
    std::vector<std::string> texts = p.moves;
    std::vector<char*> moves;
    for (auto& text : texts) moves.push_back(text.data());
    const char* detail = nullptr;
    if (read_uci_game(p.fen.c_str(), false, moves.data(), int(moves.size()), &detail) != nullptr) return false;
    *out = read_game_position();
    return true;
}

// Plays the UCI moves of words[first ...] from p: how many of them were legal, one after another.
std::size_t legal_prefix(ChessPosition p, const std::vector<std::string>& words, std::size_t first) {
    std::size_t legal = 0;
    for (std::size_t i = first; i < words.size(); i++, legal++) {
        ChessMove m = read_chess_move(p, words[i].c_str());
        if (m == NO_CHESS_MOVE) break;
        make_chess_move(p, m);
    }
    return legal;
}

// The words of one input line as the engine takes them: the line ends at a zero byte, and
// spaces, tabs and carriage returns separate words.
std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == '\0') break;
        if (c == ' ' || c == '\t' || c == '\r') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// The position each "go" of a stream is searched in, in the order the commands come: a
// "position" command that names a bad FEN or a move that is not legal leaves the position
// as it was, "ucinewgame" puts back the start, and "quit" ends the stream. Unknown words
// before a command are passed over, as the engine does.
std::vector<SentPosition> positions_at_go(const std::string& input) {
    static const char* const commands[] = {"uci", "debug", "isready", "setoption", "register",
                                           "ucinewgame", "position", "go", "stop", "ponderhit",
                                           "quit"};
    std::vector<SentPosition> result;
    SentPosition current;
    std::size_t start = 0;
    while (start < input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        std::vector<std::string> w = words_of(input.substr(start, end - start));
        start = end + 1;
        std::size_t i = 0;
        auto is_command = [&](const std::string& word) {
            for (const char* c : commands)
                if (word == c) return true;
            return false;
        };
        while (i < w.size() && !is_command(w[i])) i++;
        if (i == w.size()) continue;
        const std::string& command = w[i++];
        if (command == "quit") break;
        if (command == "ucinewgame") current = SentPosition{};
        // "go perft N" counts and answers no move.
        bool perft = false;
        for (std::size_t k = i; k + 1 < w.size() && command == "go"; k++)
            perft = perft || (w[k] == "perft" && std::regex_match(w[k + 1], std::regex("[+-]?[0-9]+")));
        if (command == "go" && !perft) result.push_back(current);
        if (command != "position" || i == w.size()) continue;
        SentPosition next;
        if (w[i] == "fen") {
            next.fen.clear();
            for (i++; i < w.size() && w[i] != "moves"; i++) next.fen += (next.fen.empty() ? "" : " ") + w[i];
        } else if (w[i] == "startpos") {
            i++;
        } else {
            continue;
        }
        if (i < w.size() && w[i] == "moves")
            next.moves.assign(w.begin() + std::ptrdiff_t(i) + 1, w.end());
        ChessPosition unused;
        if (set_up(next, &unused)) current = next;
    }
    return result;
}

// Every "bestmove" is a legal move in the position its "go" was sent in, or the null move
// where there is none, and so are the reply to ponder on (after the answer) and every move of
// every line shown on the way; the answers come in the order of the "go" commands, and a
// stream that quits during a search leaves the later ones unanswered.
void expect_legal_answers(const std::string& input, const std::string& out, std::uint64_t seed) {
    std::vector<SentPosition> asked = positions_at_go(input);
    std::size_t k = 0;
    for (const auto& line : lines_of(out)) {
        bool answer = line.rfind("bestmove ", 0) == 0;
        bool info = line.rfind("info ", 0) == 0 && line.find(" pv ") != std::string::npos;
        if (!answer && !info) continue;
        ASSERT_LT(k, asked.size()) << "seed " << seed << ": more answers than \"go\" commands";
        const SentPosition& sent = asked[k];
        std::string where = sent.fen;
        for (const auto& m : sent.moves) where += " " + m;
        ChessPosition p;
        ASSERT_TRUE(set_up(sent, &p)) << "seed " << seed << ": " << where;
        std::vector<std::string> words = words_of(line);
        if (info) {
            std::size_t first = std::size_t(std::find(words.begin(), words.end(), "pv") - words.begin()) + 1;
            EXPECT_EQ(legal_prefix(p, words, first), words.size() - first)
                << "seed " << seed << ": " << line << " in " << where;
            continue;
        }
        k++;
        ChessMoveList list;
        if (words[1] == "0000") {
            EXPECT_EQ(list_chess_moves(p, list), 0) << "seed " << seed << ": null move in " << where;
        } else {
            // The answer, then "ponder" and its reply, as one line of play.
            if (words.size() == 4 && words[2] == "ponder") words.erase(words.begin() + 2);
            EXPECT_LE(words.size(), 3u) << "seed " << seed << ": " << line;
            EXPECT_EQ(legal_prefix(p, words, 1), words.size() - 1) << "seed " << seed << ": " << line << " in " << where;
        }
    }
}

class ProtocolFuzz : public ::testing::TestWithParam<int> {};

// Must not exceed 1000, or neighbouring shards would share seeds.
constexpr int STREAMS_PER_SHARD = 24;

TEST_P(ProtocolFuzz, HostileStreamsEndCleanly) {
    for (int i = 0; i < STREAMS_PER_SHARD; i++) {
        // Shard 3, stream 5 gets seed 3005.
        std::uint64_t seed = std::uint64_t(GetParam()) * 1000 + std::uint64_t(i);
        std::string input = stream_text(seed);
        EngineSetup setup;
        setup.timeoutSeconds = 120;
        auto run = run_engine({"-xbook"}, input, setup);
        // The first failure ends the shard, so an engine that hangs costs one time limit rather
        // than 24.
        if (!ended_cleanly(run, seed, input)) return;
    }
}

class UciFuzz : public ::testing::TestWithParam<int> {};

// The UCI streams of each of the 8 shards: STREAMS_PER_SHARD, or ZEMUR_UCI_FUZZ_STREAMS for a
// longer run (ZEMUR_UCI_FUZZ_STREAMS=1250 makes 10,000 sessions). The first thousand of a
// shard's seeds are those it always had; the rest come from a range no other shard reaches.
int uci_streams_per_shard() {
    const char* text = std::getenv("ZEMUR_UCI_FUZZ_STREAMS");
    int count = text != nullptr ? std::atoi(text) : 0;
    return count > 0 ? count : STREAMS_PER_SHARD;
}

std::uint64_t uci_seed(int shard, int i) {
    if (i < 1000) return 500000 + std::uint64_t(shard) * 1000 + std::uint64_t(i);
    return 10000000 + std::uint64_t(shard) * 1000000 + std::uint64_t(i);
}

// In UCI mode every answer to "go" must also be legal where it was asked.
TEST_P(UciFuzz, HostileStreamsEndCleanly) {
    const int streams = uci_streams_per_shard();
    for (int i = 0; i < streams; i++) {
        std::uint64_t seed = uci_seed(GetParam(), i);
        std::string input = uci_stream_text(seed);
        EngineSetup setup;
        setup.timeoutSeconds = 120;
        setup.files["zemurbook.txt"] = "1e2e4e7e5 g1f3b8c6\n0d2d4d7d5\n";
        auto run = run_engine({"-uci"}, input, setup);
        if (!ended_cleanly(run, seed, input)) return;
        expect_legal_answers(input, run.out, seed);
    }
}

// go perft by the rules of chess on random lines from positions with en-passant captures and
// Chess960 castlings: each root move's count equals the count one ply less deep after that
// move is sent among the position's moves, and the root moves are the legal ones.
struct PerftLine {
    std::string fen;
    bool chess960;
    std::vector<std::string> moves;
};

PerftLine random_line(Stream& s) {
    static const struct {
        const char* fen;
        bool chess960;
    } starts[] = {
        {"rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", false},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", false},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", false},
        {"8/8/8/KPp4r/8/8/8/7k w - c6 0 1", false},
        {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1", true},
        {"rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w KQkq - 0 1", true},
        {"1rqbkrbn/1ppppp1p/1n6/p1N3p1/8/2P4P/PP1PPPP1/1RQBKRBN w FBfb - 0 9", true},
        {"qbbnnrkr/2pp2pp/p7/1p2pp2/8/P3PP2/1PPP1KPP/QBBNNR1R w hf - 0 9", true},
    };
    const auto& start = starts[s.below(8)];
    PerftLine line{start.fen, start.chess960, {}};
    ChessPosition p;
    read_chess_fen(start.fen, start.chess960, &p);
    int plies = s.below(12);
    for (int i = 0; i < plies; i++) {
        ChessMoveList list;
        if (list_chess_moves(p, list) == 0) break;
        ChessMove m = list.moves[s.below(list.count)];
        char text[6];
        write_chess_move(p, m, text);
        line.moves.push_back(text);
        make_chess_move(p, m);
    }
    return line;
}

std::string position_command(const PerftLine& line, const std::string& extra) {
    std::string text = std::string("setoption name UCI_Chess960 value ") + (line.chess960 ? "true" : "false") +
                       "\nposition fen " + line.fen + " moves";
    for (const auto& m : line.moves) text += " " + m;
    return text + (extra.empty() ? "" : " " + extra) + "\n";
}

// The counts of each "go perft" in the output, in order: the root moves' and the total.
struct PerftBlock {
    std::vector<std::pair<std::string, long long>> roots;
    long long total = -1;
};

std::vector<PerftBlock> perft_blocks(const std::string& out) {
    std::vector<PerftBlock> blocks(1);
    static const std::regex ROOT(R"(([a-h][1-8][a-h][1-8][qrbn]?): (\d+))");
    for (const auto& line : lines_of(out)) {
        std::smatch m;
        if (std::regex_match(line, m, ROOT)) {
            blocks.back().roots.emplace_back(m[1], std::stoll(m[2]));
        } else if (line.rfind("Nodes searched: ", 0) == 0) {
            blocks.back().total = std::stoll(line.substr(16));
            blocks.emplace_back();
        }
    }
    blocks.pop_back();
    return blocks;
}

class UciPerftFuzz : public ::testing::TestWithParam<int> {};

TEST_P(UciPerftFuzz, EachRootCountIsTheCountAfterItsMove) {
    reset_engine_state();
    Stream s(900000 + std::uint64_t(GetParam()));
    for (int round = 0; round < 6; round++) {
        PerftLine line = random_line(s);
        ChessPosition p;
        read_chess_fen(line.fen.c_str(), line.chess960, &p);
        for (const auto& m : line.moves) make_chess_move(p, read_chess_move(p, m.c_str()));
        ChessMoveList list;
        list_chess_moves(p, list);
        int depth = 2 + s.below(2);
        std::string input = position_command(line, "") + "go perft " + std::to_string(depth) + "\n";
        for (int i = 0; i < list.count; i++) {
            char text[6];
            write_chess_move(p, list.moves[i], text);
            input += position_command(line, text) + "go perft " + std::to_string(depth - 1) + "\n";
        }
        auto run = run_engine({"-uci"}, input + "quit\n");
        std::string where = position_command(line, "");
        ASSERT_EQ(run.exitStatus, 0) << where;
        EXPECT_EQ(run.out.find("refused"), std::string::npos) << where << run.out.substr(0, 2000);
        std::vector<PerftBlock> blocks = perft_blocks(run.out);
        ASSERT_EQ(blocks.size(), std::size_t(list.count) + 1) << where;
        const PerftBlock& split = blocks[0];
        ASSERT_EQ(split.roots.size(), std::size_t(list.count)) << where;
        long long sum = 0;
        for (int i = 0; i < list.count; i++) {
            char text[6];
            write_chess_move(p, list.moves[i], text);
            EXPECT_EQ(split.roots[std::size_t(i)].first, text) << where;
            EXPECT_EQ(split.roots[std::size_t(i)].second, blocks[std::size_t(i) + 1].total) << where << text;
            sum += split.roots[std::size_t(i)].second;
        }
        EXPECT_EQ(split.total, sum) << where;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, UciPerftFuzz, ::testing::Range(1, 5));
INSTANTIATE_TEST_SUITE_P(Seeds, ProtocolFuzz, ::testing::Range(1, 17));
INSTANTIATE_TEST_SUITE_P(Seeds, UciFuzz, ::testing::Range(1, 9));

}  // namespace
