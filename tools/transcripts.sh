#!/bin/bash
# tools/transcripts.sh OLD_ZEMUR NEW_ZEMUR [GAMES]: plays the same command streams through
# two engine binaries and compares everything they print, byte for byte. The streams cover
# self-play from the start, from random positions and in endgames, in console and xboard
# mode, with -d, -b, the random mode and takebacks. Both engines run on a stand-in clock (a preloaded library whose
# time advances by a fixed step at every reading), so both see the same times and deepen
# alike: a build that only got faster prints exactly the same lines.
# Needs a C compiler. Exit status 0 when every transcript matches.
set -u
OLD=$1
NEW=$2
GAMES=${3:-24}
JOBS=${JOBS:-8}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

cat > "$WORK/clock.c" <<'CLOCK'
#define _GNU_SOURCE
#include <stdlib.h>
#include <sys/time.h>
#include <time.h>
static long long nowMs = 1700000000000LL;
static long long stepMs = -1;
static void tick(void) {
    if (stepMs < 0) {
        const char* s = getenv("STAND_IN_STEP_MS");
        stepMs = s ? atoll(s) : 50;
    }
    nowMs += stepMs;
}
time_t time(time_t* t) {
    tick();
    time_t v = (time_t)(nowMs / 1000);
    if (t) *t = v;
    return v;
}
int clock_gettime(clockid_t id, struct timespec* ts) {
    (void)id;
    tick();
    ts->tv_sec = nowMs / 1000;
    ts->tv_nsec = (nowMs % 1000) * 1000000;
    return 0;
}
int gettimeofday(struct timeval* tv, void* tz) {
    (void)tz;
    tick();
    tv->tv_sec = nowMs / 1000;
    tv->tv_usec = (nowMs % 1000) * 1000;
    return 0;
}
CLOCK
cc -O2 -shared -fPIC -o "$WORK/clock.so" "$WORK/clock.c" || exit 2

# Random legal moves from the start, found with the old build's perft (depth 1 lists them).
PERFT=$(dirname "$OLD")/zemur-perft
random_line() {
    local seed=$1 plies=$2 line="" m
    RANDOM=$seed
    for ((p = 0; p < plies; p++)); do
        mapfile -t moves < <("$PERFT" 1 $line | grep -v '^perft\|^time' | cut -d: -f1)
        ((${#moves[@]} == 0)) && break
        m=${moves[RANDOM % ${#moves[@]}]}
        line="$line $m"
    done
    echo $line
}

# Clock settings that deepen to four to seven plies at the start: the reported clock in
# centiseconds, the stand-in clock's step in milliseconds, and the clock option.
SETTINGS=("800 80 -" "2000 80 -" "4000 120 -" "4000 200 -" "800 120 -"
          "800 50 -b" "2000 80 -b" "2000 50 -b" "4000 120 -b" "4000 80 -b")

ROOK_ENDING="d2d4 b7b6 f2f4 d7d6 e2e4 c8d7 g2g3 d7a4 f1h3 a4c2 d1c2 a7a6 c2c7 d8c7 e1f2 e7e6 \
h3e6 f7f5 e6g8 h8g8 e4f5 g7g5 f4g5 c7c1 g1f3 c1h1 g3g4 g8g7 f2e3 h1b1 a1b1 g7g5 f3g5 e8e7 \
b1d1 b6b5 g5h7 b8c6 h7f8 a8f8 a2a4 b5a4 d1a1 c6d4 a1a4 d4f5 g4f5 f8f5 a4a6"

# One stream per game: options, mode, clock, opening.
for ((g = 0; g < GAMES; g++)); do
    read -r clock step clockOption <<< "${SETTINGS[g % ${#SETTINGS[@]}]}"
    opts="-xbook"
    [ "$clockOption" != - ] && opts="$opts $clockOption"
    ((g % 3 == 1)) && opts="$opts -d"
    {
        ((g % 2 == 0)) && echo xboard
        echo new
        ((g % 7 == 3)) && echo random
        if ((g % 8 == 7)); then
            # A rook ending, searched in endgame mode, and a long random line after which
            # few pieces are left.
            echo force
            if ((g % 16 == 7)); then
                echo "$ROOK_ENDING" | tr ' ' '\n'
            else
                for m in $(random_line $((g * 7919)) 160); do echo "$m"; done
            fi
        elif ((g >= 3)); then
            echo force
            for m in $(random_line $((g * 7919)) $((4 + (g * 13) % 60))); do echo "$m"; done
        fi
        for ((k = 0; k < 12; k++)); do
            echo "time $clock"
            echo go
        done
        ((g % 5 == 4)) && printf 'undo\nremove\ntime %d\ngo\n' "$clock"
        echo quit
    } > "$WORK/game$g.in"
    echo "$g $step \"$opts\"" >> "$WORK/list"
done

play() {
    local bin=$1 g=$2 step=$3 opts=$4 tag=$5
    (cd "$WORK" && STAND_IN_STEP_MS=$step LD_PRELOAD="$WORK/clock.so" timeout 300 \
        "$bin" $opts < "game$g.in" > "game$g.$tag.out" 2>&1; echo "exit $?" >> "game$g.$tag.out")
}
export -f play
export WORK
while read -r g step opts; do
    echo "$OLD $g $step $opts old"
    echo "$NEW $g $step $opts new"
done < "$WORK/list" | xargs -P "$JOBS" -L 1 bash -c 'play "$0" "$1" "$2" "${3//\"/}" "$4"'

differ=0
for ((g = 0; g < GAMES; g++)); do
    if cmp -s "$WORK/game$g.old.out" "$WORK/game$g.new.out"; then
        echo "game $g: same ($(wc -l < "$WORK/game$g.old.out") lines, $(grep -c '^move ' "$WORK/game$g.old.out") engine moves)"
    else
        echo "game $g: DIFFERENT"
        diff "$WORK/game$g.old.out" "$WORK/game$g.new.out" | head -5
        differ=1
    fi
done
exit $differ
