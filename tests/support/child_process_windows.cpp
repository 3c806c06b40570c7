// tests/support/child_process_windows.cpp: CreateProcess with the three standard streams on
// anonymous pipes, which is how WinBoard and Arena start an engine. A thread feeds the input
// and one drains each output pipe, so a child that writes much before it reads cannot block
// on a full pipe; the main thread waits for the child's exit up to the time limit.
#include "tests/support/child_process.h"

#include <windows.h>

#include <cstring>
#include <stdexcept>
#include <thread>

// One argument as the C runtime's command-line parser reads it back: quoted when it holds
// white space or a quote, with backslashes doubled only where they come before a quote.
static std::string quoted(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            backslashes++;
            continue;
        }
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, '\\');
    return out + "\"";
}

static void drain(HANDLE pipe, std::string* into) {
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(pipe, buf, sizeof buf, &got, nullptr) && got > 0) into->append(buf, got);
}

static void feed(HANDLE pipe, const std::string* input) {
    std::size_t written = 0;
    while (written < input->size()) {
        DWORD put = 0;
        DWORD chunk = DWORD(input->size() - written < 65536 ? input->size() - written : 65536);
        if (!WriteFile(pipe, input->data() + written, chunk, &put, nullptr)) break;  // child gone
        written += put;
    }
    CloseHandle(pipe);
}

// A pipe whose child end is inherited and whose parent end is not.
static void make_pipe(HANDLE* read, HANDLE* write, bool childReads) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(read, write, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
    SetHandleInformation(childReads ? *write : *read, HANDLE_FLAG_INHERIT, 0);
}

// This process's environment block with the entries of `extra` added, each replacing an
// entry of the same name: NAME=VALUE strings, each ended by a NUL, and a NUL after the last.
static std::string environment_block(const std::vector<std::string>& extra) {
    std::string block;
    char* own = GetEnvironmentStringsA();
    for (const char* entry = own; *entry != '\0'; entry += std::strlen(entry) + 1) {
        std::string text = entry;
        bool replaced = false;
        for (const auto& e : extra) {
            std::size_t name = e.find('=');
            if (name != std::string::npos && text.compare(0, name + 1, e, 0, name + 1) == 0)
                replaced = true;
        }
        if (!replaced) block += text + '\0';
    }
    FreeEnvironmentStringsA(own);
    for (const auto& e : extra) block += e + '\0';
    return block + '\0';
}

ChildResult run_child(const std::string& binary, const std::vector<std::string>& args,
                      const std::string& workDir, const std::vector<std::string>& environment,
                      const std::string& input, int timeoutSeconds) {
    ChildResult run;
    HANDLE inRead, inWrite, outRead, outWrite, errRead, errWrite;
    make_pipe(&inRead, &inWrite, true);
    make_pipe(&outRead, &outWrite, false);
    make_pipe(&errRead, &errWrite, false);

    std::string commandLine = quoted(binary);
    for (const auto& a : args) commandLine += " " + quoted(a);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    std::string block = environment.empty() ? "" : environment_block(environment);
    PROCESS_INFORMATION child = {};
    BOOL started = CreateProcessA(binary.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                  CREATE_NO_WINDOW, block.empty() ? nullptr : block.data(),
                                  workDir.c_str(), &startup, &child);
    CloseHandle(inRead);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (!started) {
        CloseHandle(inWrite);
        CloseHandle(outRead);
        CloseHandle(errRead);
        run.exitStatus = 127;
        return run;
    }
    CloseHandle(child.hThread);

    std::thread writer(feed, inWrite, &input);
    std::thread outReader(drain, outRead, &run.out);
    std::thread errReader(drain, errRead, &run.err);
    if (WaitForSingleObject(child.hProcess, DWORD(timeoutSeconds) * 1000) != WAIT_OBJECT_0) {
        run.timedOut = true;
        TerminateProcess(child.hProcess, 137);
        WaitForSingleObject(child.hProcess, INFINITE);
    }
    // The child is gone, so its ends of the pipes are closed: the readers see the end of
    // their streams and the writer's next write fails.
    outReader.join();
    errReader.join();
    writer.join();
    CloseHandle(outRead);
    CloseHandle(errRead);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hProcess);
    run.exitStatus = int(code);
    return run;
}
