// tests/fuzz/protocol_fuzz_test.cpp: hostile command streams fed to the engine. Each stream
// comes from a fixed seed, so a failure can be replayed; every stream must end with exit
// status 0, within its time limit, without a consistency stop and without a sanitizer report.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "tests/support/engine_process.h"

namespace {

// A small generator of our own so the streams do not depend on the standard library's.
struct Stream {
    std::uint64_t state;
    explicit Stream(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return std::uint32_t(state >> 11);
    }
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
    static const char* const common[] = {
        "e2e4", "e7e5", "d2d4", "d7d5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1", "e8g8",
        "e1c1", "e8c8", "c2c4", "c7c5", "b1c3", "f8c5", "d1h5", "d8h4", "e4d5", "d5e4",
        "f3g1", "h1g1", "d1c1", "c1d2", "d2c1", "e5d6", "d4e3", "a7a8q", "h2h1n", "b7b8=r",
        "g7g8=Q", "e7e8b", "a2a1", "e4e5", "d5d4", "f2f4", "g2g4", "h7h5", "a2a4", "b2b4"};
    if (s.chance(60)) return common[s.below(int(sizeof common / sizeof *common))];
    std::string m = square(s) + square(s);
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
        if (c == '\n') c = ' ';
        t += c;
    }
    return t;
}

std::string long_line(Stream& s) {
    static const int lengths[] = {510, 511, 512, 513, 514, 600, 1024, 1500};
    int n = lengths[s.below(8)];
    std::string t;
    if (s.chance(50)) t = plausible_move(s);
    while (int(t.size()) < n) t += char('a' + s.below(26));
    return t;
}

std::string command(Stream& s) {
    switch (s.below(24)) {
    case 0: case 1: case 2: case 3: case 4: case 5: return plausible_move(s);
    case 6: return s.chance(50) ? "undo" : "remove";
    case 7: return "go";
    case 8: return s.chance(50) ? "force" : (s.chance(50) ? "white" : "black");
    case 9: { static const char* const c[] = {"o", "o-o", "o-o-o", "O-O", "o-"}; return c[s.below(5)]; }
    case 10: return "time " + std::to_string(4900 + s.below(1100));
    case 11: return "otim " + std::to_string(s.below(100000) - 500);
    case 12: return "ping " + std::to_string(int(s.next()) - 1000000);
    case 13: { static const char* const c[] = {"new", "hint", "random", "protover 2", "protover",
                                                "xboard", "zemur_no_interface", "robofics",
                                                "level 40 5 0", "post", "hard", "easy",
                                                "result 1-0 {x}", "accepted done", "ping",
                                                "time", "time abc", "debug", "computer",
                                                "name fairymax", "?", "draw", "setboard 8/8/8/8/8/8/8/8 w - - 0 1"};
               return c[s.below(23)]; }
    case 14: return junk(s, 1 + s.below(40));
    case 15: return long_line(s);
    case 16: return std::string("e2\0e4", 5);
    case 17: return "";
    case 18: return std::string(1 + s.below(5), ' ');
    case 19: { std::string m = plausible_move(s); m[s.below(int(m.size()))] = char(s.below(256)); return m; }
    case 20: return square(s);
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
    case 1: text += plausible_move(s); break;
    default: text += "quit\n"; break;
    }
    return text;
}

class ProtocolFuzz : public ::testing::TestWithParam<int> {};

constexpr int STREAMS_PER_SHARD = 24;

TEST_P(ProtocolFuzz, HostileStreamsEndCleanly) {
    for (int i = 0; i < STREAMS_PER_SHARD; i++) {
        std::uint64_t seed = std::uint64_t(GetParam()) * 1000 + std::uint64_t(i);
        std::string input = stream_text(seed);
        EngineSetup setup;
        setup.timeoutSeconds = 120;
        auto run = run_engine({"-xbook"}, input, setup);
        bool failed = run.timedOut || run.exitStatus != 0 ||
                      run.out.find("PANIC") != std::string::npos ||
                      run.err.find("Sanitizer") != std::string::npos ||
                      run.err.find("runtime error") != std::string::npos;
        if (failed) {
            // Keep the stream for replay: build/.../fuzz-failure-SEED.txt
            std::ofstream("fuzz-failure-" + std::to_string(seed) + ".txt", std::ios::binary) << input;
        }
        EXPECT_FALSE(run.timedOut) << "seed " << seed;
        EXPECT_EQ(run.exitStatus, 0) << "seed " << seed << "\n" << run.err.substr(0, 4000);
        EXPECT_EQ(run.out.find("PANIC"), std::string::npos) << "seed " << seed;
        EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << "seed " << seed << "\n" << run.err.substr(0, 4000);
        EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << "seed " << seed << "\n" << run.err.substr(0, 4000);
        if (failed) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ProtocolFuzz, ::testing::Range(1, 17));

}  // namespace
