// search/clock.cpp: the two time sources and the three ways of charging time.
#include "search/clock.h"

#include <chrono>
#include <ctime>

#include "board/random.h"
#include "search/settings.h"

int clockStart;
int wallStart;
int lapStart;
int moveTimeLimit = NO_TIME_LIMIT;
bool (*searchInterrupted)();

static int callsUntilClockRead;  // move_time_exhausted calls left before the next reading
static bool choiceDecided;       // decide_move_choice was called since start_clock

static const auto processStart = std::chrono::steady_clock::now();

int clock_milliseconds() {
    auto since = std::chrono::steady_clock::now() - processStart;
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

static int wall_seconds() { return int(std::time(nullptr)); }

void start_clock() {
    clockStart = clock_milliseconds();
    lapStart = 0;
    wallStart = wall_seconds();
    choiceDecided = false;
}

int elapsedMilliseconds;

int elapsed_centiseconds() {
    elapsedMilliseconds = clock_milliseconds() - clockStart;
    return elapsedMilliseconds * 100 / 1000;
}

int time_used() {
    if (randomMode) return (wall_seconds() - wallStart) * 100 + next_random() % 100;
    if (preciseClock) return elapsed_centiseconds();
    return (wall_seconds() - wallStart) * 100;
}

void decide_move_choice() {
    wallStart -= DECIDED_CHARGE_SECONDS;
    choiceDecided = true;
}

bool move_choice_decided() { return choiceDecided; }

int lap_time() {
    int lap = elapsed_centiseconds() - lapStart;
    lapStart = elapsed_centiseconds();
    return lap;
}

void set_move_time_limit(int milliseconds) {
    moveTimeLimit = milliseconds;
    callsUntilClockRead = 0;
}

// Reads no random number, so random mode's sequence is the same with or without a limit.
bool move_time_exhausted() {
    if (callsUntilClockRead > 0) {
        callsUntilClockRead--;
        return false;
    }
    callsUntilClockRead = CLOCK_READ_INTERVAL - 1;
    if (searchInterrupted != nullptr && searchInterrupted()) return true;
    return moveTimeLimit != NO_TIME_LIMIT && clock_milliseconds() - clockStart >= moveTimeLimit;
}
