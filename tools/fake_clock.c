/* tools/fake_clock.c: a clock for comparing two builds of the engine transcript by transcript.
   Loaded with LD_PRELOAD, it replaces the calendar clock and the monotonic clock with one
   virtual clock that moves forward by ZEMUR_CLOCK_STEP_MS milliseconds at every reading, so
   a run depends only on the readings the engine takes, never on the speed of the machine. */
#define _GNU_SOURCE
#include <stdlib.h>
#include <sys/time.h>
#include <time.h>

static long long virtualMs = 1700000000000LL;
static long long stepMs = -1;

static long long read_clock(void) {
    if (stepMs < 0) {
        const char* text = getenv("ZEMUR_CLOCK_STEP_MS");
        stepMs = text != NULL ? atoll(text) : 100;
    }
    virtualMs += stepMs;
    return virtualMs;
}

time_t time(time_t* out) {
    time_t seconds = (time_t)(read_clock() / 1000);
    if (out != NULL) *out = seconds;
    return seconds;
}

int clock_gettime(clockid_t id, struct timespec* ts) {
    (void)id;
    long long ms = read_clock();
    ts->tv_sec = (time_t)(ms / 1000);
    ts->tv_nsec = (long)(ms % 1000) * 1000000L;
    return 0;
}

int gettimeofday(struct timeval* tv, void* zone) {
    (void)zone;
    long long ms = read_clock();
    tv->tv_sec = (time_t)(ms / 1000);
    tv->tv_usec = (long)(ms % 1000) * 1000L;
    return 0;
}
