// tests/support/engine_process.cpp: fork, exec, feed stdin, drain stdout and stderr.
#include "tests/support/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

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

static std::string make_temp_dir() {
    if (!lastDir.empty()) {
        std::error_code ec;
        fs::remove_all(lastDir, ec);
    }
    std::string tmpl = (fs::temp_directory_path() / "zemur-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    lastDir = buf.data();
    return lastDir;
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
    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe(inPipe) || pipe(outPipe) || pipe(errPipe)) throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid == 0) {
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            close(fd);
        if (chdir(work.c_str()) != 0) _exit(126);
        for (const auto& entry : setup.environment) putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(binary.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    signal(SIGPIPE, SIG_IGN);
    fcntl(inPipe[1], F_SETFL, O_NONBLOCK);

    std::size_t written = 0;
    int inFd = inPipe[1];
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }
    bool outOpen = true, errOpen = true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(setup.timeoutSeconds);
    char buf[65536];
    while (outOpen || errOpen) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) {
            run.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd fds[3];
        int n = 0;
        int outIdx = -1, errIdx = -1, inIdx = -1;
        if (outOpen) { fds[n] = {outPipe[0], POLLIN, 0}; outIdx = n++; }
        if (errOpen) { fds[n] = {errPipe[0], POLLIN, 0}; errIdx = n++; }
        if (inFd >= 0) { fds[n] = {inFd, POLLOUT, 0}; inIdx = n++; }
        if (poll(fds, nfds_t(n), int(left < 1000 ? left : 1000)) < 0 && errno != EINTR) break;
        if (inIdx >= 0 && (fds[inIdx].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t w = write(inFd, input.data() + written, input.size() - written);
            if (w > 0) written += std::size_t(w);
            if (w < 0 && errno != EAGAIN) written = input.size();
            if (written >= input.size()) {
                close(inFd);
                inFd = -1;
            }
        }
        if (outIdx >= 0 && (fds[outIdx].revents & (POLLIN | POLLHUP | POLLERR))) {
            ssize_t r = read(outPipe[0], buf, sizeof buf);
            if (r > 0) run.out.append(buf, std::size_t(r));
            else outOpen = false;
        }
        if (errIdx >= 0 && (fds[errIdx].revents & (POLLIN | POLLHUP | POLLERR))) {
            ssize_t r = read(errPipe[0], buf, sizeof buf);
            if (r > 0) run.err.append(buf, std::size_t(r));
            else errOpen = false;
        }
    }
    if (inFd >= 0) close(inFd);
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

    for (const auto& name : setup.collect) {
        std::ifstream f(fs::path(work) / name, std::ios::binary);
        if (!f) continue;
        std::ostringstream s;
        s << f.rdbuf();
        run.files[name] = s.str();
    }
    return run;
}
