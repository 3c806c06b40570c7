#!/bin/bash
# Installs a build tree under a scratch prefix and starts the engine the way a user of xboard
# does who picks it from xboard's engine list: xboard finds the installed plug-in entry in
# its plug-in folder (-autoInstall), adds it to its list and saves that in its settings; a
# second xboard loads the engine by that entry (-fe zemur). The engine's first line must show
# that it found its book, which it reads from the folder it was started in.
#
# xboard reads plug-in entries only from the system's folder, so that folder is replaced by
# the scratch install's one in a mount namespace of this test's own (unshare); the system
# itself is left alone. Exit status 77 (skipped) when no mount namespace can be made.
#
# usage: plugin_check.sh BUILD_DIR

set -u
build=${1:?usage: plugin_check.sh BUILD_DIR}
export PATH=$PATH:/usr/games
plugins=/usr/share/games/plugins/xboard

missing=
command -v xboard >/dev/null 2>&1 || missing+=" xboard"
command -v Xvfb >/dev/null 2>&1 || missing+=" xvfb"
if [ -n "$missing" ]; then
  echo "FAIL: the plug-in check needs the Debian packages:$missing"
  exit 1
fi
if [ ! -d "$plugins" ]; then
  echo "FAIL: no xboard plug-in folder $plugins"
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zemur-plugin.XXXXXX") || exit 1
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

prefix=$work/usr
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  echo "FAIL: cmake --install $build --prefix $prefix failed:"
  cat "$work/install.log"
  exit 1
fi

if [ "$(id -u)" = 0 ]; then unshare=(unshare -m); else unshare=(unshare -r -m); fi
if ! "${unshare[@]}" true 2>/dev/null; then
  echo "SKIP: cannot make a mount namespace here (${unshare[*]}), so xboard's plug-in folder cannot be replaced"
  exit 77
fi

mkfifo "$work/displayfd"
Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=
read -r -t 60 display <"$work/displayfd"
if [ -z "$display" ]; then
  echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"
  exit 1
fi

# Runs xboard with the given options until its debug log holds a line matching the pattern
# (or 60 seconds pass), then ends it as a window manager would, which makes it save its
# settings. The log is $work/$name.debug.
xboard_until() { # name pattern options...
  local name=$1 pattern=$2
  shift 2
  : >"$work/$name.debug"
  mkdir -p "$work/home"
  # xboard runs in a folder without a book, so only the entry's folder can supply one.
  "${unshare[@]}" bash -c 'mount --bind "$1" "$2" && cd "$3" && shift 3 && exec "$@"' mount \
    "$prefix/share/games/plugins/xboard" "$plugins" "$work/home" \
    env HOME="$work/home" DISPLAY=":$display" \
    timeout -k 5 60 xboard "$@" -debug -nameOfDebugFile "$work/$name.debug" \
    >"$work/$name.log" 2>&1 &
  local xboard_pid=$!
  timeout 60 grep -q -m1 -- "$pattern" < <(tail -n +1 -F "$work/$name.debug" 2>/dev/null)
  local found=$?
  kill -TERM "$xboard_pid" 2>/dev/null
  wait "$xboard_pid" 2>/dev/null
  return $found
}

# The first xboard is ended once it has started an engine of its own (the installed one,
# without its book), by when it has read its plug-in folder and can save what it found. On a
# busy machine (the whole suite running beside it) xboard has been seen to end without
# saving its settings, so this step is tried up to three times: what a retry covers is
# xboard's own timing; an entry that is wrong or missing fails all three.
entry=
for attempt in 1 2 3; do
  : >"$work/empty.ini"
  rm -f "$work/settings.ini"
  if ! xboard_until install '<first : ' -autoInstall chess -ini "$work/empty.ini" \
    -saveSettingsFile "$work/settings.ini" -saveSettingsOnExit true \
    -fcp "$prefix/games/zemur -xbook"; then
    echo "note: attempt $attempt: xboard with -autoInstall did not come up"
    continue
  fi
  entry=$(grep -m1 "$prefix/games/zemur" "$work/settings.ini" 2>/dev/null)
  [ -n "$entry" ] && break
  echo "note: attempt $attempt: xboard saved no entry for the installed engine" \
    "($(wc -l <"$work/settings.ini" 2>/dev/null || echo no) settings lines)"
done
if [ -z "$entry" ]; then
  echo "FAIL: xboard did not add the installed plug-in entry to its engine list"
  exit 1
fi
echo "ok:   xboard's engine list holds the installed entry: $entry"

if ! xboard_until play '<first : ' -ini "$work/settings.ini" -saveSettingsOnExit false -fe zemur; then
  echo "FAIL: the engine loaded from xboard's list printed nothing: $(grep -m3 -i 'StartChild\|fail\|error' "$work/play.debug" "$work/play.log" | tr '\n' ' ')"
  exit 1
fi
started=$(grep -m1 '^StartChildProcess' "$work/play.debug")
first=$(grep -m1 '<first : ' "$work/play.debug" | sed 's/^[0-9]* <first : //')
echo "      $started"
if [ "$first" = "building book...done" ]; then
  echo "ok:   the engine picked from xboard's list starts where its book is: '$first'"
  exit 0
fi
echo "FAIL: the engine picked from xboard's list began with '$first', not 'building book...done'"
exit 1
