/* tools/fake_input.c: standard input for comparing two builds in UCI sessions. Loaded with
   LD_PRELOAD beside fake_clock.c, it makes the moment a search sees a line depend only on
   the engine's own calls, never on when the line reached the pipe:
   - a read of standard input hands out one line at most, so a line sent together with the
     "go" before it is still in the pipe when that search starts;
   - after each read, the next ZEMUR_INPUT_POLLS looks at standard input that do not wait
     (poll with a zero timeout) are told that nothing has arrived.
   The driver sends a "go" and the lines meant for its search ("stop", "ponderhit",
   "isready", "quit") in one write, and writes nothing more until the search has answered,
   so the search sees each of those lines at a fixed count of its looks at the input. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

static long pollsToRefuse = -1;  /* looks still answered with "nothing" since the last read */
static long pollsPerLine = -1;

static long polls_per_line(void) {
    if (pollsPerLine < 0) {
        const char* text = getenv("ZEMUR_INPUT_POLLS");
        pollsPerLine = text != NULL ? atol(text) : 0;
        if (pollsPerLine < 0) pollsPerLine = 0;
    }
    return pollsPerLine;
}

ssize_t read(int fd, void* into, size_t room) {
    static ssize_t (*real_read)(int, void*, size_t);
    if (real_read == NULL) real_read = (ssize_t (*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
    if (fd != 0) return real_read(fd, into, room);
    char* bytes = into;
    size_t got = 0;
    while (got < room) {
        ssize_t n = real_read(0, bytes + got, 1);
        if (n < 0) {
            if (got > 0) break;
            return n;
        }
        if (n == 0) break;
        got++;
        if (bytes[got - 1] == '\n') break;
    }
    pollsToRefuse = polls_per_line();
    return (ssize_t)got;
}

int poll(struct pollfd* fds, nfds_t count, int timeout) {
    static int (*real_poll)(struct pollfd*, nfds_t, int);
    if (real_poll == NULL)
        real_poll = (int (*)(struct pollfd*, nfds_t, int))dlsym(RTLD_NEXT, "poll");
    if (count == 1 && fds[0].fd == 0 && timeout == 0 && pollsToRefuse > 0) {
        pollsToRefuse--;
        fds[0].revents = 0;
        return 0;
    }
    return real_poll(fds, count, timeout);
}
