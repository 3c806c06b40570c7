#!/usr/bin/env bash
# The build and bench a testing framework's worker runs, on a copy of the sources with no
# build folder: `make -j EXE=<name> CXX=<compiler>` must leave the engine at <name> (relative
# to the top folder, then an absolute path), and `<name> bench` must end with the signature
# and the speed, alone on the last line. The make runs without the calling make's flags, as a
# worker's does.
#   worker_build_check.sh SOURCE_DIR CXX [SIGNATURE]
set -u
src=$1 cxx=$2 signature=${3:-28064067}
work=$(mktemp -d "${TMPDIR:-/tmp}/zemur-worker.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "worker build: $*" >&2; exit 1; }

# The files a commit's archive holds: those git tracks, and the new ones it does not ignore.
mkdir "$work/src"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z -c -o --exclude-standard | tar --null -T - -cf -) | tar -xf - -C "$work/src"
else
  (cd "$src" && tar --exclude='./build*' -cf - .) | tar -xf - -C "$work/src"
fi
cd "$work/src" || exit 1

env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -j EXE=engine-under-test CXX="$cxx" >"$work/make.log" 2>&1 || { tail -40 "$work/make.log"; fail "make -j EXE=engine-under-test failed"; }
[ -x engine-under-test ] || fail "make EXE=engine-under-test left no engine-under-test"
env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -j EXE="$work/elsewhere/engine" CXX="$cxx" >"$work/make2.log" 2>&1 || { tail -40 "$work/make2.log"; fail "make EXE=<absolute path> failed"; }
[ -x "$work/elsewhere/engine" ] || fail "make EXE=<absolute path> left no engine there"

# The bench as the worker runs it: from a folder with nothing else in it, no input.
mkdir "$work/Engines" && mv engine-under-test "$work/Engines/" && cd "$work/Engines" || exit 1
./engine-under-test bench </dev/null >"$work/bench.out" 2>"$work/bench.err"
status=$?
[ $status -eq 0 ] || fail "bench exited with status $status"
[ -s "$work/bench.err" ] && fail "bench wrote to standard error: $(cat "$work/bench.err")"
last=$(tail -n 1 "$work/bench.out")
[[ $last =~ ^$signature\ nodes\ [0-9]+\ nps$ ]] || fail "bench's last line is \"$last\", not \"$signature nodes <speed> nps\""
echo "worker build: ok ($last)"
