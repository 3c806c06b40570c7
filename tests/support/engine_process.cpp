// tests/support/engine_process.cpp: a fresh working directory for each run of the engine,
// the files it starts with, and what it leaves behind.
#include "tests/support/engine_process.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"

#ifndef ZEMUR_BINARY
#error "ZEMUR_BINARY must name the engine binary"
#endif

namespace fs = std::filesystem;

const char* const INITIAL_BOARD =
    "r n b q k b n r  8\n"
    "p p p p p p p p  7\n"
    ". . . . . . . .  6\n"
    ". . . . . . . .  5\n"
    ". . . . . . . .  4\n"
    ". . . . . . . .  3\n"
    "P P P P P P P P  2\n"
    "R N B Q K B N R  1\n"
    "\n"
    "a b c d e f g h\n"
    "\n";

static std::string lastDir;

static void remove_last_dir() {
    if (lastDir.empty()) return;
    std::error_code ec;
    fs::remove_all(lastDir, ec);
    lastDir.clear();
}

// A run's folder stays while the test that made it goes on looking at what the engine left
// there, and goes when that test ends (or at the next run, for a test that runs the engine
// more than once). The listener is appended once, when the program starts.
namespace {
struct RemoveAtTestEnd : ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { remove_last_dir(); }
};
[[maybe_unused]] const bool listening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new RemoveAtTestEnd);
    return true;
}();
}  // namespace

static std::string make_temp_dir() {
    remove_last_dir();
    // A name nobody else holds: create_directory fails on a folder that is already there.
    static std::mt19937_64 names{std::random_device{}()};
    for (int attempt = 0; attempt < 100; attempt++) {
        char name[32];
        std::snprintf(name, sizeof name, "zemur-test-%012llx",
                      (unsigned long long)(names() & 0xffffffffffffull));
        fs::path dir = fs::temp_directory_path() / name;
        std::error_code ec;
        if (fs::create_directory(dir, ec)) {
            lastDir = dir.string();
            return lastDir;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

// The engine's text as the tests expect it: on Windows, the C runtime writes text-mode
// streams and files with CR LF line ends, which are read back here as LF.
static std::string text_lines(std::string text) {
#ifdef _WIN32
    std::string lf;
    lf.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); i++)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
    return lf;
#else
    return text;
#endif
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

EngineRun run_engine(const std::vector<std::string>& args, const std::string& input,
                     const EngineSetup& setup) {
    EngineRun run;
    std::string root = make_temp_dir();
    std::string work = root + "/work";
    fs::create_directories(work);
    for (const auto& [name, content] : setup.files) {
        fs::path p = fs::path(work) / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    run.dir = work;

    std::string binary = setup.binary.empty() ? ZEMUR_BINARY : setup.binary;
    ChildResult child =
        run_child(binary, args, work, setup.environment, input, setup.timeoutSeconds);
#ifdef _WIN32
    // Under a loaded Wine, process creation itself now and then fails (status 127 and not a
    // byte written): the system's fault, not the engine's, so the run is made again.
    for (int retry = 0; retry < 3 && child.exitStatus == 127 && child.out.empty() && child.err.empty(); retry++)
        child = run_child(binary, args, work, setup.environment, input, setup.timeoutSeconds);
#endif
    run.out = text_lines(child.out);
    run.err = text_lines(child.err);
    run.exitStatus = child.exitStatus;
    run.timedOut = child.timedOut;

    for (const auto& name : setup.collect) {
        std::ifstream f(fs::path(work) / name, std::ios::binary);
        if (!f) continue;
        std::ostringstream s;
        s << f.rdbuf();
        run.files[name] = text_lines(s.str());
    }
    return run;
}
