// search/clock.h: time spent on one move choice, in centiseconds. By default whole seconds
// of calendar time decide when deepening stops; the millisecond clock gives the printed times
// (and decides the stop with option -b).
#pragma once

extern int clockStart;  // millisecond clock at start_clock
extern int wallStart;   // calendar seconds at start_clock (moved back for a forced move)
extern int lapStart;    // elapsed_centiseconds at the previous lap_time

int clock_milliseconds();  // milliseconds since the process started
void start_clock();
int elapsed_centiseconds();
int time_used();           // what is charged against the time budget
int lap_time();
