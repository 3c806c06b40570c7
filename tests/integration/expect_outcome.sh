#!/bin/bash
# Runs a command and checks both how it exited and what it printed.
#
# usage: expect_outcome.sh pass|fail|unplayed REGEX COMMAND [ARGS...]
#
# "fail": the command must exit with status 1 and print a line starting with
# FAIL that matches the extended regular expression REGEX.
# "pass": the command must exit with status 0, print no FAIL line, and print
# a line matching REGEX.
# "unplayed": the command must exit with status 77, print no FAIL line, and
# print a line starting with UNPLAYED that matches REGEX.
# The command's output is shown either way.  When "pass" or "fail" is
# wanted and the command exits with 77 (its games went unplayed because a
# third-party program kept crashing), this script exits with 77 too, which
# ctest reports as a skipped test.

if [ $# -lt 3 ]; then
  echo "usage: expect_outcome.sh pass|fail REGEX COMMAND [ARGS...]" >&2
  exit 2
fi
want=$1 regex=$2
shift 2

output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"

if [ $status -eq 77 ] && [ "$want" != unplayed ]; then
  echo "expect_outcome: skipped: a third-party program kept crashing, so the check could not be made"
  exit 77
fi
# expect STATUS NO_FAIL PREFIX: the command exited with STATUS; with NO_FAIL "yes" it printed
# no FAIL line; and some line starting with PREFIX matches REGEX (any line for an empty PREFIX).
expect() {
  if [ $status -ne "$1" ]; then
    echo "expect_outcome: wanted exit status $1, got $status"
    exit 1
  fi
  if [ "$2" = yes ] && grep -qE '^FAIL' <<<"$output"; then
    echo "expect_outcome: unexpected FAIL line"
    exit 1
  fi
  if ! grep -E "^$3" <<<"$output" | grep -qE -- "$regex"; then
    echo "expect_outcome: no ${3:-}${3:+ }line matches /$regex/"
    exit 1
  fi
}

case $want in
  fail) expect 1 no FAIL ;;
  pass) expect 0 yes "" ;;
  unplayed) expect 77 yes UNPLAYED ;;
  *)
    echo "expect_outcome: first argument must be pass, fail or unplayed" >&2
    exit 2 ;;
esac
echo "expect_outcome: as expected ($want)"
