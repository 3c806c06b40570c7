// tests/support/child_process.h: starts a program with its standard streams on pipes, feeds
// it its input and collects what it writes, with a time limit. One implementation for POSIX
// (fork and exec) and one for Windows (CreateProcess), chosen by the build.
#pragma once
#include <string>
#include <vector>

struct ChildResult {
    std::string out;       // standard output, as the program wrote it
    std::string err;       // standard error
    int exitStatus = -1;   // exit status; on POSIX 128 + signal when killed by a signal
    bool timedOut = false; // killed after the time limit
};

// The child starts in workDir with this process's environment and the NAME=VALUE entries
// of `environment` on top.
ChildResult run_child(const std::string& binary, const std::vector<std::string>& args,
                      const std::string& workDir, const std::vector<std::string>& environment,
                      const std::string& input, int timeoutSeconds);
