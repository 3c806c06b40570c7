// tests/support/engine_process.h: runs the built engine the way a GUI does, in a fresh
// temporary directory, and collects everything it wrote.
#pragma once
#include <map>
#include <string>
#include <vector>

struct EngineRun {
    std::string out;       // standard output
    std::string err;       // standard error
    int exitStatus = -1;   // exit status, or 128 + signal when killed by a signal
    bool timedOut = false; // killed after the time limit
    std::string dir;       // the working directory it ran in (kept until the test ends or
                           // the next run_engine)
    // Files in dir after the run, by name relative to dir (only those asked for in `collect`).
    std::map<std::string, std::string> files;
};

struct EngineSetup {
    // Files to create before the start, by path relative to the working directory; a path
    // may go up one level ("../bookstuff/book.txt"): the working directory is "work" inside
    // a fresh temporary folder, so "../" stays inside that folder.
    std::map<std::string, std::string> files;
    std::vector<std::string> collect;  // files to read back after the run
    int timeoutSeconds = 60;
    std::string binary;                // defaults to the zemur binary of this build
    std::vector<std::string> environment;  // NAME=VALUE entries added to the engine's own
};

EngineRun run_engine(const std::vector<std::string>& args, const std::string& input,
                     const EngineSetup& setup = EngineSetup{});

// The start-up board diagram of the initial position, as printed in console mode.
extern const char* const INITIAL_BOARD;

// Splits output into lines (without their newlines).
std::vector<std::string> lines_of(const std::string& text);
