#!/bin/bash
# tests/windows/stop_from_pipe.sh WINDOWS_ZEMUR [WINE64]: drives the Windows engine under
# Wine through plain Linux pipes, as a Linux GUI or match runner does. Wine cannot peek such
# a pipe, so the engine's search must still see the lines that arrive while it runs: during
# "go infinite", "isready" is answered with "readyok" while the search goes on, and "stop"
# ends it with one "bestmove". Each answer is waited for with a bound (READ_SECONDS, 10 by
# default) that only a search deaf to its input exceeds: such an engine never answers. The
# times are printed, not judged. Exit status 0 when every answer came, in order.
set -u
ENGINE=$(realpath "$1")
WINE64=${2:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
READ_SECONDS=${READ_SECONDS:-10}
WORK=$(mktemp -d)
engine_pid=
finish() {
  [ -n "$engine_pid" ] && kill "$engine_pid" 2>/dev/null
  rm -rf "$WORK"
}
trap finish EXIT

mkfifo "$WORK/in" "$WORK/out"
(cd "$WORK" && exec "$WINE64" "$ENGINE" -uci <"$WORK/in" >"$WORK/out" 2>"$WORK/err") &
engine_pid=$!
exec 5>"$WORK/in" 6<"$WORK/out"

fail() {
  echo "FAIL: $*"
  echo "stderr: $(cat "$WORK/err")"
  exit 1
}
send() { printf '%s\n' "$1" >&5; }
# Reads lines until one matches the extended regular expression $1; every line read is
# checked against $2 (a regular expression the lines before the match must not match).
expect() {
  local line
  while IFS= read -r -t "$READ_SECONDS" line <&6; do
    line=${line%$'\r'}
    [[ $line =~ $1 ]] && return 0
    [ -n "${2:-}" ] && [[ $line =~ $2 ]] && fail "'$line' came before a line matching /$1/"
  done
  fail "no line matching /$1/ within ${READ_SECONDS} s"
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

send uci
expect '^uciok$'
send isready
expect '^readyok$'
send 'position startpos'
send 'go infinite'
# The search is under way once it reports a finished depth.
expect '^info depth [0-9]+ ' '^bestmove'
started=$(now_ms)
send isready
expect '^readyok$' '^bestmove'
ready=$(now_ms)
send stop
expect '^bestmove [a-h][1-8][a-h][1-8][qrbn]?( ponder [a-h][1-8][a-h][1-8][qrbn]?)?$'
stopped=$(now_ms)
send isready
expect '^readyok$' '^bestmove'
send quit
wait "$engine_pid"
status=$?
engine_pid=
[ "$status" = 0 ] || fail "exit status $status after quit"
echo "readyok $((ready - started)) ms after isready, bestmove $((stopped - ready)) ms after stop, during go infinite"
