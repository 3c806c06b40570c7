// frontend/input.cpp: the buffer over standard input and the two ways of filling it, waiting
// and not waiting, on POSIX systems, on Windows (where a pipe that cannot be peeked is read by
// a thread of its own) and in a WebAssembly build.
#include "frontend/input.h"

#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#elif defined(_WIN32)
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#include <cerrno>
#endif

static char buffer[INPUT_BUFFER_SIZE];
static int start, end;  // the bytes not handed out yet are buffer[start .. end)
static bool ended;

static char held[INPUT_BUFFER_SIZE];
static int heldStart, heldEnd;

// Moves what is left to the front and reads once into the room after it: up to the bytes
// that can be had at once when `wait` is false. False when nothing could be read now.
static bool fill(bool wait);

#ifdef __EMSCRIPTEN__

// The WebAssembly build has no standard input of its own: the JavaScript around it (web/engine/
// channel.js) keeps the lines sent to the engine. zemur_input_take copies what has arrived,
// without waiting; zemur_input_wait returns once more has arrived or the input has ended. It
// waits either by blocking the thread (Atomics.wait on memory shared with the sender) or, in a
// page that cannot share memory, by suspending the program until the next message (Asyncify).
EM_JS(int, zemur_input_take, (char* into, int room), { return Module.zemurInput.take(into, room); });
EM_JS(void, zemur_input_wait, (), {
    if (Module.zemurInput.waitHere()) return;
    return Asyncify.handleSleep(function(wakeUp) { Module.zemurInput.waitLater(wakeUp); });
});

static int read_some(char* into, int room, bool wait) {
    for (;;) {
        int got = zemur_input_take(into, room);
        if (got >= 0 || !wait) return got;
        zemur_input_wait();
    }
}

#elif defined(_WIN32)

// Some pipes cannot say how much they hold: under Wine, a pipe from a Linux program fails
// PeekNamedPipe. The first such failure starts a thread of its own that waits on standard
// input and adds what it reads to a queue; from then on every read takes from that queue,
// so that a search still sees a line as soon as it has arrived.
static CRITICAL_SECTION queueLock;
static CONDITION_VARIABLE queueChanged;
static char queue[INPUT_BUFFER_SIZE];
static int queued;        // bytes waiting in queue[0 .. queued)
static bool queueEnded;   // the reader met the end of input (or a read that failed)
static bool readerStarted;
static bool readerFailed; // the thread could not be started: the pipe is taken as empty

static DWORD WINAPI read_into_queue(LPVOID) {
    static char chunk[1 << 16];
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    for (;;) {
        DWORD got = 0;
        bool read = ReadFile(in, chunk, sizeof chunk, &got, nullptr) && got > 0;
        EnterCriticalSection(&queueLock);
        if (!read) queueEnded = true;
        for (DWORD done = 0; done < got;) {
            while (queued == INPUT_BUFFER_SIZE) SleepConditionVariableCS(&queueChanged, &queueLock, INFINITE);
            DWORD part = got - done;
            if (part > DWORD(INPUT_BUFFER_SIZE - queued)) part = DWORD(INPUT_BUFFER_SIZE - queued);
            std::memcpy(queue + queued, chunk + done, part);
            queued += int(part);
            done += part;
        }
        WakeAllConditionVariable(&queueChanged);
        LeaveCriticalSection(&queueLock);
        if (!read) return 0;
    }
}

static void start_reader() {
    InitializeCriticalSection(&queueLock);
    InitializeConditionVariable(&queueChanged);
    HANDLE thread = CreateThread(nullptr, 0, read_into_queue, nullptr, 0, nullptr);
    if (thread == nullptr) {
        readerFailed = true;
        return;
    }
    CloseHandle(thread);
    readerStarted = true;
}

// Takes up to `room` queued bytes, waiting for some when `wait` is set: as read_some answers.
static int take_queued(char* into, int room, bool wait) {
    EnterCriticalSection(&queueLock);
    while (wait && queued == 0 && !queueEnded) SleepConditionVariableCS(&queueChanged, &queueLock, INFINITE);
    int part = queued < room ? queued : room;
    std::memcpy(into, queue, std::size_t(part));
    std::memmove(queue, queue + part, std::size_t(queued - part));
    queued -= part;
    bool over = part == 0 && queueEnded;
    WakeAllConditionVariable(&queueChanged);
    LeaveCriticalSection(&queueLock);
    if (part > 0) return part;
    return over ? 0 : -1;
}

// A pipe says how much it holds (a closed one reads at once, as the end of input; one that
// cannot say hands over to the reader thread); a console has a line only once its Enter key
// is in the queue; a file can always be read.
static bool input_ready(HANDLE in) {
    DWORD type = GetFileType(in);
    if (type == FILE_TYPE_PIPE) {
        DWORD waiting = 0;
        if (!PeekNamedPipe(in, nullptr, 0, nullptr, &waiting, nullptr)) {
            if (GetLastError() == ERROR_BROKEN_PIPE) return true;
            if (!readerFailed) start_reader();
            return false;
        }
        return waiting > 0;
    }
    if (type == FILE_TYPE_CHAR) {
        DWORD count = 0;
        if (!GetNumberOfConsoleInputEvents(in, &count)) return true;
        INPUT_RECORD records[128];
        DWORD read = 0;
        if (count == 0 || !PeekConsoleInputA(in, records, 128, &read)) return false;
        for (DWORD i = 0; i < read; i++)
            if (records[i].EventType == KEY_EVENT && records[i].Event.KeyEvent.bKeyDown &&
                records[i].Event.KeyEvent.uChar.AsciiChar == '\r')
                return true;
        return false;
    }
    return true;
}

static int read_some(char* into, int room, bool wait) {
    if (readerStarted) return take_queued(into, room, wait);
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD want = DWORD(room);
    if (!wait) {
        if (!input_ready(in)) return readerStarted ? take_queued(into, room, false) : -1;
        if (GetFileType(in) == FILE_TYPE_PIPE) {
            DWORD waiting = 0;
            if (PeekNamedPipe(in, nullptr, 0, nullptr, &waiting, nullptr) && waiting < want)
                want = waiting;
        }
    }
    DWORD got = 0;
    if (!ReadFile(in, into, want, &got, nullptr)) return 0;
    return int(got);
}

#else

static int read_some(char* into, int room, bool wait) {
    if (!wait) {
        pollfd fd = {0, POLLIN, 0};
        if (poll(&fd, 1, 0) <= 0) return -1;
    }
    for (;;) {
        ssize_t got = read(0, into, std::size_t(room));
        if (got >= 0) return int(got);
        if (errno != EINTR) return 0;
    }
}

#endif

// read_some answers -1 for nothing there yet, 0 for the end of input, else the bytes read.
static bool fill(bool wait) {
    if (ended) return false;
    if (start > 0) {
        std::memmove(buffer, buffer + start, std::size_t(end - start));
        end -= start;
        start = 0;
    }
    if (end == INPUT_BUFFER_SIZE) return false;
    int got = read_some(buffer + end, INPUT_BUFFER_SIZE - end, wait);
    if (got < 0) return false;
    if (got == 0) {
        ended = true;
        return false;
    }
    end += got;
    return true;
}

static void copy_line(const char* from, int length, char* line) {
    if (length > 0 && from[length - 1] == '\r') length--;
    std::memcpy(line, from, std::size_t(length));
    line[length] = '\0';
}

// Hands out the next whole line if there is one: a newline is in the buffer, the buffer is
// full, or the input has ended after some bytes.
static bool take_line(char* line) {
    const char* at = static_cast<const char*>(std::memchr(buffer + start, '\n', std::size_t(end - start)));
    int length;
    if (at != nullptr) {
        length = int(at - (buffer + start));
        copy_line(buffer + start, length, line);
        start += length + 1;
        return true;
    }
    bool full = start == 0 && end == INPUT_BUFFER_SIZE;
    if ((full || ended) && end > start) {
        length = end - start;
        copy_line(buffer + start, length, line);
        start = end;
        return true;
    }
    return false;
}

bool input_wait_line(char* line) {
    for (;;) {
        if (take_line(line)) return true;
        if (ended) return false;
        fill(true);
    }
}

bool input_read_line(char* line) {
    if (heldStart < heldEnd) {
        const char* at = static_cast<const char*>(std::memchr(held + heldStart, '\n', std::size_t(heldEnd - heldStart)));
        int length = int(at - (held + heldStart));
        copy_line(held + heldStart, length, line);
        heldStart += length + 1;
        if (heldStart == heldEnd) heldStart = heldEnd = 0;
        return true;
    }
    return input_wait_line(line);
}

bool input_poll_line(char* line) {
    if (take_line(line)) return true;
    while (fill(false))
        if (take_line(line)) return true;
    return take_line(line);
}

// A line that does not fit beside those already held is dropped.
void input_hold(const char* line) {
    int length = int(std::strlen(line));
    if (heldEnd + length + 1 > INPUT_BUFFER_SIZE) return;
    std::memcpy(held + heldEnd, line, std::size_t(length));
    held[heldEnd + length] = '\n';
    heldEnd += length + 1;
}

bool input_ended() { return ended; }
