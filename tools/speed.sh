#!/bin/bash
# tools/speed.sh OLD_DIR [NEW_DIR]: this build's speed against an older one, measured side by
# side in one run, in alternating order. Each folder holds zemur, zemur-bench and
# zemur-perft (NEW_DIR defaults to build/). Prints three ratios, old time over new time:
#   bench       the bench's nodes per second (its node counts must agree position by position)
#   perft 6     from the start position (the leaf counts must agree)
#   to depth    the engine's own time to the deepest iteration the old build finished, in
#               a few positions, with every thinking line up to there agreeing but the time
# and the new engine's peak memory during those searches. Exit status 1 when any count
# differs. BENCH_ROUNDS (default 3) sets the bench runs per build, DEPTH_ROUNDS (default 3)
# the searches of each position per build; the best time of each build counts, since other
# load on the machine only ever slows a run.
set -u
OLD=${1:?usage: tools/speed.sh OLD_DIR [NEW_DIR]}
NEW=${2:-$(dirname "$0")/../build}
OLD=$(cd "$OLD" && pwd) || exit 2
NEW=$(cd "$NEW" && pwd) || exit 2
ROUNDS=${BENCH_ROUNDS:-3}
DEPTH_ROUNDS=${DEPTH_ROUNDS:-3}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
status=0

now_ms() { date +%s%3N; }

# --- bench: rounds in the order old new new old old new ...
for ((r = 0; r < ROUNDS; r++)); do
    if ((r % 2 == 0)); then order="old new"; else order="new old"; fi
    for who in $order; do
        dir=$OLD; [ "$who" = new ] && dir=$NEW
        "$dir/zemur-bench" > "$WORK/bench.$who.$r" 2>&1
    done
done
counts() { grep ' nodes ' "$1" | sed 's/ *[0-9]* ms.*//'; }
for ((r = 0; r < ROUNDS; r++)); do
    if ! diff <(counts "$WORK/bench.old.$r") <(counts "$WORK/bench.new.$r") > /dev/null; then
        echo "bench: node counts differ"
        status=1
    fi
done
# The best of the rounds of each build: other load on the machine only ever slows a run.
best_ms() { for f in "$WORK"/bench.$1.*; do awk '/^bench:/ {print $4}' "$f"; done | sort -n | head -1; }
oldMs=$(best_ms old)
newMs=$(best_ms new)
nodes=$(awk '/^bench:/ {print $2}' "$WORK/bench.new.0")
echo "bench: $nodes nodes, old $oldMs ms, new $newMs ms, nodes per second x$(echo "scale=2; $oldMs / $newMs" | bc)"

# --- perft 6: new, old, new; the new build's better time counts
perft_run() {
    local start end
    start=$(now_ms)
    "$1/zemur-perft" 6 | grep '^perft' > "$WORK/perft.$2"
    end=$(now_ms)
    echo $((end - start))
}
newA=$(perft_run "$NEW" newA)
oldP=$(perft_run "$OLD" old)
newB=$(perft_run "$NEW" newB)
newP=$((newA < newB ? newA : newB))
if ! cmp -s "$WORK/perft.old" "$WORK/perft.newA" || ! cmp -s "$WORK/perft.old" "$WORK/perft.newB"; then
    echo "perft 6: leaf counts differ"
    status=1
fi
echo "perft 6: $(cut -d' ' -f3 "$WORK/perft.old") leaves, old $oldP ms, new $newP ms, x$(echo "scale=2; $oldP / $newP" | bc)"

# --- time to depth in the engine: one move choice per position with a clock of 40 s
LINES=("" "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 c2c3 g8f6 d2d4 e5d4 c3d4 c5b4"
       "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7 e2e3 e8g8 g1f3 b8d7 a1c1 c7c6"
       "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6 c1e3 e7e5 d4b3 c8e6")
thinking() { grep -E '^[0-9]+ -?[0-9]+ [0-9]+ [0-9]+ from' "$1"; }
oldCs=0
newCs=0
peak=0
for ((p = 0; p < ${#LINES[@]}; p++)); do
    { echo xboard; echo new; echo force
      for m in ${LINES[p]}; do echo "$m"; done
      echo "time 4000"; echo go; echo quit; } > "$WORK/position$p.in"
    differ=0
    o=; n=
    for ((r = 0; r < DEPTH_ROUNDS; r++)); do
        if (((p + r) % 2 == 0)); then order="old new"; else order="new old"; fi
        for who in $order; do
            dir=$OLD; [ "$who" = new ] && dir=$NEW
            (cd "$WORK" && /usr/bin/time -f "%M" -o "$WORK/memory.$who.$p.$r" "$dir/zemur" -xbook -b \
                < "position$p.in" > "position$p.$who" 2>&1)
        done
        thinking "$WORK/position$p.old" > "$WORK/think.old"
        thinking "$WORK/position$p.new" > "$WORK/think.new"
        # The depth is the one the first old search finished. The lines both searches of a
        # round reached must agree in all but the time; a round in which either stopped short
        # of that depth gives no time.
        ((r == 0)) && last=$(wc -l < "$WORK/think.old")
        linesOld=$(wc -l < "$WORK/think.old")
        linesNew=$(wc -l < "$WORK/think.new")
        k=$last
        ((linesOld < k)) && k=$linesOld
        ((linesNew < k)) && k=$linesNew
        if ! diff <(head -n "$k" "$WORK/think.old" | cut -d' ' -f1,2,4-) \
                  <(head -n "$k" "$WORK/think.new" | cut -d' ' -f1,2,4-) > /dev/null; then
            differ=1
            break
        fi
        if ((k == last)); then
            a=$(sed -n "${last}p" "$WORK/think.old" | cut -d' ' -f3)
            b=$(sed -n "${last}p" "$WORK/think.new" | cut -d' ' -f3)
            [ -n "$o" ] && ((a >= o)) || o=$a
            [ -n "$n" ] && ((b >= n)) || n=$b
        fi
        m=$(cat "$WORK/memory.new.$p.$r")
        ((m > peak)) && peak=$m
    done
    if ((differ)); then
        echo "to depth: thinking lines differ in position $p"
        status=1
        continue
    fi
    if [ -z "$n" ]; then
        echo "to depth: position $p, the new build never reached the old one's depth"
        continue
    fi
    depth=$(sed -n "${last}p" "$WORK/think.old" | cut -d' ' -f1)
    echo "to depth: position $p, depth $depth, old $o cs, new $n cs"
    oldCs=$((oldCs + o))
    newCs=$((newCs + n))
done
if ((newCs > 0)); then
    echo "to depth: old $oldCs cs, new $newCs cs in all, x$(echo "scale=2; $oldCs / $newCs" | bc)"
fi
echo "peak memory of the new engine in these searches: $((peak / 1024)) MiB ($peak KiB)"
exit $status
