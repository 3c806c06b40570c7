#!/bin/bash
# Runs one chess engine on behalf of xboard and makes its death visible.
#
# usage: engine_wrapper.sh STATUS_FILE STDERR_FILE ENGINE [ARGS...]
#
# The engine inherits xboard's pipes, so the protocol traffic is untouched.
# The engine's stderr goes to STDERR_FILE.  When the engine process ends,
# the exit status is written to STATUS_FILE and a protocol comment line
#   # harness: engine process ended with status N
# is written to xboard.  xboard records it in its debug log at the exact
# point in the traffic where it happened, so the match checker can tell an
# engine that exited after "quit" from one that crashed in the middle of a
# game.  (xboard itself does not always notice a dead engine: the game then
# just runs on until the dead side's clock falls.)
#
# The wrapper waits for the engine in the foreground: a SIGINT aimed at the
# wrapper does not stop it, and the engine keeps its own signal settings.

if [ $# -lt 3 ]; then
  echo "usage: engine_wrapper.sh STATUS_FILE STDERR_FILE ENGINE [ARGS...]" >&2
  exit 2
fi
status_file=$1
stderr_file=$2
shift 2

"$@" 2>>"$stderr_file"
status=$?
echo "$status" >"$status_file"
echo "# harness: engine process ended with status $status"
exit "$status"
