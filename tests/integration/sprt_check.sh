#!/usr/bin/env bash
# tools/sprt.sh against stand-in runners named fastchess and cutechess-cli, which record the
# arguments they are given and print a match's closing report in the real runner's words: the
# command line each runner needs, the summary line read from each report, the exit status of
# each result, and the refusals.
#   sprt_check.sh SOURCE_DIR ENGINE
set -u
sprt=$1/tools/sprt.sh engine=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/zemur-sprt-check.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
mkdir "$work/bin" "$work/reports"
for name in fastchess cutechess-cli; do
  cat >"$work/bin/$name" <<'STANDIN'
#!/bin/sh
printf '%s\n' "$@" >"$STANDIN_ARGS"
cat "$STANDIN_REPORT"
exit "${STANDIN_STATUS:-0}"
STANDIN
  chmod +x "$work/bin/$name"
done
printf 'e2e4 e7e5 not used\nrnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -\n' >"$work/openings.epd"

cat >"$work/reports/fastchess-open" <<'EOF2'
Started game 1 of 6 (new vs old)
Finished game 1 (new vs old): 0-1 {White loses on time}
Warning; Engine old doesn't have option Hash
Finished game 2 (old vs new): 1-0 {White mates}
Finished game 3 (new vs old): 1/2-1/2 {Draw by 3-fold repetition}
Finished game 4 (old vs new): 0-1 {Black makes an illegal move: e1g1}
Finished game 5 (new vs old): 1-0 {White mates}
Finished game 6 (old vs new): 0-1 {Black disconnects}
--------------------------------------------------
Results of new vs old (1+0.01, 1t, 8MB, openings.epd):
Elo: 58.70 +/- 157.46, nElo: 60.10 +/- 161.02
LOS: 76.02 %, DrawRatio: 33.33 %, PairsRatio: 2.00
Games: 6, Wins: 3, Losses: 2, Draws: 1, Points: 3.5 (58.33 %)
Ptnml(0-2): [0, 1, 0, 1, 1], WL/DD Ratio: inf
LLR: 0.05 (1.7%) (-2.94, 2.94) [0.00, 10.00]
--------------------------------------------------
EOF2
cat >"$work/reports/fastchess-h0" <<'EOF2'
Finished game 1 (new vs old): 0-1 {Black mates}
Results of new vs old (1+0.01, 1t, 1MB, openings.epd):
Elo: -120.50 +/- 40.00, nElo: -130.00 +/- 42.00
Games: 300, Wins: 60, Losses: 160, Draws: 80, Points: 100.0 (33.33 %)
LLR: -2.96 (-100.5%) (-2.94, 2.94) [0.00, 10.00]
SPRT ([0.00, 10.00]) completed - H0 was accepted
EOF2
cat >"$work/reports/cutechess-h1" <<'EOF2'
Finished game 1 (new vs old): 1-0 {White mates}
Score of new vs old: 1 - 0 - 0  [1.000] 1
Finished game 2 (old vs new): 1-0 {White loses on time}
Score of new vs old: 150 - 60 - 40  [0.680] 250
Elo difference: 130.2 +/- 42.6, LOS: 100.0 %, DrawRatio: 16.0 %
SPRT: llr 2.95 (100.3%), lbound -2.94, ubound 2.94 - H1 was accepted
Finished match
EOF2
printf 'Warning: no engine started\n' >"$work/reports/nothing"

# NAME RUNNER REPORT RUNNER-STATUS EXPECTED-STATUS EXPECTED-LAST-LINE [SPRT.SH OPTIONS...]
check() {
  local name=$1 runner=$2 report=$3 runner_status=$4 want_status=$5 want=$6
  shift 6
  local out="$work/out-$name"
  STANDIN_ARGS="$work/args-$name" STANDIN_REPORT="$work/reports/$report" STANDIN_STATUS=$runner_status \
    bash "$sprt" "$engine" "$engine" --runner "$work/bin/$runner" --openings "$work/openings.epd" \
      --out "$out" "$@" >"$work/stdout-$name" 2>"$work/stderr-$name"
  local status=$?
  [ $status -eq "$want_status" ] || fail "$name: exit status $status, expected $want_status"
  local last
  last=$(tail -n 1 "$work/stdout-$name")
  [ "$last" = "$want" ] || fail "$name: last line \"$last\", expected \"$want\""
}
# Whether the recorded arguments hold these, one to a line and in this order, with nothing
# between them.
has_args() {
  local name=$1
  shift
  printf '%s\n' "$@" >"$work/want"
  grep -qxF -f "$work/want" "$work/args-$name" && python3 - "$work/args-$name" "$work/want" <<'PY'
import sys
got, want = (open(p).read().splitlines() for p in sys.argv[1:])
sys.exit(0 if any(got[i:i + len(want)] == want for i in range(len(got))) else 1)
PY
}

check fastchess-open fastchess fastchess-open 0 3 \
  "sprt: games 6, score 3-2-1, elo 58.70 +- 157.46, llr 0.05 (-2.94, 2.94), result open, time-losses 1, illegal 1, disconnects 1, warnings 1" \
  --games 5 --tc 1+0.01 --new-option Hash=8 --option Threads=1
has_args fastchess-open -engine name=new "cmd=$engine" "dir=$work/out-fastchess-open/new" option.Hash=8 option.Threads=1 -engine ||
  fail "fastchess-open: NEW's engine arguments: $(tr '\n' ' ' <"$work/args-fastchess-open")"
has_args fastchess-open -engine name=old "cmd=$engine" "dir=$work/out-fastchess-open/old" option.Threads=1 -each tc=1+0.01 proto=uci ||
  fail "fastchess-open: OLD's and both engines' arguments: $(tr '\n' ' ' <"$work/args-fastchess-open")"
has_args fastchess-open -rounds 3 -games 2 -repeat ||
  fail "fastchess-open: five games are not three rounds of two"
has_args fastchess-open -sprt elo0=0 elo1=10 alpha=0.05 beta=0.05 model=logistic ||
  fail "fastchess-open: the SPRT's arguments"
has_args fastchess-open -pgnout "file=$work/out-fastchess-open/games.pgn" ||
  fail "fastchess-open: the PGN file"

check fastchess-h0 fastchess fastchess-h0 0 1 \
  "sprt: games 300, score 60-160-80, elo -120.50 +- 40.00, llr -2.96 (-2.94, 2.94), result H0, time-losses 0, illegal 0, disconnects 0, warnings 0" \
  --elo0 -10 --elo1 0
has_args fastchess-h0 -sprt elo0=-10 elo1=0 alpha=0.05 beta=0.05 model=logistic ||
  fail "fastchess-h0: the simplification's bounds"

check cutechess-h1 cutechess-cli cutechess-h1 0 0 \
  "sprt: games 250, score 150-60-40, elo 130.2 +- 42.6, llr 2.95 (-2.94, 2.94), result H1, time-losses 1, illegal 0, disconnects 0, warnings 0"
has_args cutechess-h1 -engine name=new "cmd=$engine" "dir=$work/out-cutechess-h1/new" proto=uci -engine name=old ||
  fail "cutechess-h1: the protocol goes with each engine: $(tr '\n' ' ' <"$work/args-cutechess-h1")"
has_args cutechess-h1 -each tc=10+0.1 -openings ||
  fail "cutechess-h1: the default time control, alone under -each"
has_args cutechess-h1 -sprt elo0=0 elo1=10 alpha=0.05 beta=0.05 -ratinginterval ||
  fail "cutechess-h1: the SPRT's arguments (no Elo model)"
has_args cutechess-h1 -pgnout "$work/out-cutechess-h1/games.pgn" ||
  fail "cutechess-h1: the PGN file"

check no-games fastchess nothing 1 2 \
  "sprt: the runner finished no game (exit status 1); see $work/out-no-games/runner.out"

# Refusals, before any runner starts.
refused() {
  local name=$1 want=$2
  shift 2
  PATH=/usr/bin:/bin bash "$sprt" "$@" >"$work/stdout-$name" 2>"$work/stderr-$name"
  local status=$?
  [ $status -eq 2 ] || fail "$name: exit status $status, expected 2"
  [ "$(cat "$work/stderr-$name")" = "$want" ] || fail "$name: said \"$(cat "$work/stderr-$name")\", expected \"$want\""
  [ -s "$work/stdout-$name" ] && fail "$name: wrote to standard output"
}
refused no-runner "sprt.sh: neither fastchess nor cutechess-cli is on PATH; name one with --runner" \
  "$engine" "$engine" --openings "$work/openings.epd" --out "$work/out-refused"
refused unknown-runner "sprt.sh: cannot tell whether $engine is fastchess or cutechess-cli" \
  "$engine" "$engine" --openings "$work/openings.epd" --runner "$engine" --out "$work/out-refused"
refused not-an-engine "sprt.sh: $work/missing is not an executable" "$work/missing" "$engine"
refused no-openings "sprt.sh: no openings in $work/missing.epd" "$engine" "$engine" --openings "$work/missing.epd"
refused bad-games "sprt.sh: --games wants a positive number" "$engine" "$engine" --games 0
refused unknown-option "sprt.sh: unknown option --rounds" "$engine" "$engine" --rounds 4
refused missing-value "sprt.sh: --tc needs a value" "$engine" "$engine" --tc

# --help prints the comment block that heads the script, and nothing of its code.
help=$(bash "$sprt" --help 2>&1)
status=$?
[ $status -eq 0 ] || fail "--help: exit status $status, expected 0"
[[ $help == "tools/sprt.sh NEW OLD [options]: "* ]] || fail "--help starts with \"${help%%$'\n'*}\""
grep -qE '^(set |here=|usage|case )' <<<"$help" && fail "--help prints lines of the script's code: $help"
grep -q '^2 when the test could not be run.$' <<<"$help" || fail "--help lacks its last line"

# The progress line of a run, from the runner's output as it stands: NEW's score from the
# finished games (NEW is White in the odd ones), the Elo of that score, the last LLR.
progress_of() { # REPORT EXPECTED
  local line
  line=$(bash "$sprt" --progress "$work/reports/$1")
  [ "$line" = "$2" ] || fail "--progress on $1: \"$line\", expected \"$2\""
}
progress_of fastchess-open "sprt: progress: games 6, score 3-2-1, elo 58.5, llr 0.05"
progress_of cutechess-h1 "sprt: progress: games 2, score 1-1-0, elo 0.0, llr 2.95"
printf 'Started game 1 of 2 (new vs old)\n' >"$work/reports/started"
progress_of started ""

[ $failures -eq 0 ] || exit 1
echo "sprt.sh: every check passed"
