// search/clock.h: time spent on one move choice, in centiseconds. By default whole seconds
// of calendar time decide when deepening stops; the millisecond clock gives the printed times
// (and decides the stop with option -b).
#pragma once

extern int clockStart;  // millisecond clock at start_clock
extern int wallStart;   // calendar seconds at start_clock (moved back by decide_move_choice)
extern int lapStart;    // elapsed_centiseconds at the previous lap_time

int clock_milliseconds();  // milliseconds since the process started
void start_clock();
int elapsed_centiseconds();
extern int elapsedMilliseconds;  // the reading behind the latest elapsed_centiseconds
int time_used();           // what is charged against the time budget
int lap_time();

// "This move choice is decided; stop deepening", said by the search when the root has a
// single move. It charges DECIDED_CHARGE_SECONDS of calendar time, which puts time_used past
// every budget on the calendar clock (the default and the random mode); with -b the
// millisecond clock decides, which the call leaves alone, so there deepening goes on.
// move_choice_decided() tells whether it has been said since start_clock.
constexpr int DECIDED_CHARGE_SECONDS = 3000;
void decide_move_choice();
bool move_choice_decided();

// A hard limit on one move choice, on the millisecond clock, so that no search outlives the
// engine's clock. The search asks move_time_exhausted() on every node; the clock itself is
// read only on one call in CLOCK_READ_INTERVAL, the first after set_move_time_limit included.
constexpr int NO_TIME_LIMIT = 2147483647;
constexpr int CLOCK_READ_INTERVAL = 1024;
extern int moveTimeLimit;  // milliseconds since start_clock; NO_TIME_LIMIT when none
void set_move_time_limit(int milliseconds);
bool move_time_exhausted();

// Asked at every clock reading of move_time_exhausted, when installed: true ends the search
// as the time limit does. The front end installs one that looks at its input.
extern bool (*searchInterrupted)();
