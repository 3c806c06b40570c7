// tests/support/child_process_posix.cpp: fork, exec, feed stdin, drain stdout and stderr.
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

// Runs the child from a single thread: one poll loop feeds its input and drains both outputs, so
// neither process waits forever on a full pipe. The loop ends when both outputs reach their end or
// the time is up, and waitpid then collects the status. A failed chdir or exec shows up as exit
// status 126 or 127, while a failed pipe call throws.
ChildResult run_child(const std::string& binary, const std::vector<std::string>& args,
                      const std::string& workDir, const std::vector<std::string>& environment,
                      const std::string& input, int timeoutSeconds) {
    ChildResult run;
    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe(inPipe) || pipe(outPipe) || pipe(errPipe)) throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid == 0) {
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        // The copies on 0 to 2 stay open. A leftover inPipe[1] would keep the child from ever
        // seeing the end of its own input.
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            close(fd);
        if (chdir(workDir.c_str()) != 0) _exit(126);
        for (const auto& entry : environment) putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(binary.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent by fork.
        _exit(127);
    }
    // While the parent held a write end, reading that output would never report its end.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    // Writing to a child that has gone now returns an error instead of killing the test process.
    signal(SIGPIPE, SIG_IGN);
    // POLLOUT promises room for some bytes, not for all the input, so a blocking write could stall
    // the draining.
    fcntl(inPipe[1], F_SETFL, O_NONBLOCK);

    std::size_t written = 0;
    int inFd = inPipe[1];
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }
    bool outOpen = true, errOpen = true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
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
        // Slots are packed, so stderr moves to slot 0 once stdout has ended; -1 marks a stream not
        // polled this round.
        int outIdx = -1, errIdx = -1, inIdx = -1;
        if (outOpen) { fds[n] = {outPipe[0], POLLIN, 0}; outIdx = n++; }
        if (errOpen) { fds[n] = {errPipe[0], POLLIN, 0}; errIdx = n++; }
        if (inFd >= 0) { fds[n] = {inFd, POLLOUT, 0}; inIdx = n++; }
        if (poll(fds, nfds_t(n), int(left < 1000 ? left : 1000)) < 0 && errno != EINTR) break;
        if (inIdx >= 0 && (fds[inIdx].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t w = write(inFd, input.data() + written, input.size() - written);
            if (w > 0) written += std::size_t(w);
            // After a failure such as EPIPE the rest of the input is given up, but the outputs are
            // still read.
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
    // A child killed at the time limit gives 128 + 9 = 137.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}
