#!/bin/bash
# tests/debian/fresh_root_check.sh ROOT DEB: installs the Debian package DEB in ROOT, a
# fresh Debian 12 root made with
#     debootstrap --variant=minbase bookworm ROOT http://deb.debian.org/debian
# and checks it as a user would: zemur on an ordinary user's PATH, `man zemur`, xboard
# listing the engine from its plug-in entry and playing a game with it headless against
# fairymax (the engine finding its book), and `apt remove zemur` leaving no file behind.
# Needs root (chroot, mount) and the network for apt inside ROOT. Not part of make test.
set -u
ROOT=$(realpath "$1")
DEB=$(realpath "$2")
USER_NAME=player
failures=0
pass() { echo "ok: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
in_root() { chroot "$ROOT" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
as_user() { chroot "$ROOT" runuser -l "$USER_NAME" -c "$1"; }

[ "$(id -u)" = 0 ] || { echo "run as root" >&2; exit 2; }
[ -x "$ROOT/bin/sh" ] || { echo "$ROOT is not a Debian root" >&2; exit 2; }
mount -t proc proc "$ROOT/proc"
mount --bind /dev "$ROOT/dev"
trap 'umount "$ROOT/dev" "$ROOT/proc"' EXIT
cp /etc/resolv.conf "$ROOT/etc/resolv.conf"

# What a user of the package has around it: xboard, fairymax, a virtual display, man.
export DEBIAN_FRONTEND=noninteractive
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    xboard fairymax xvfb xauth man-db > /dev/null || { echo "apt-get install failed" >&2; exit 2; }
id -u "$USER_NAME" >/dev/null 2>&1 || in_root useradd -m -s /bin/bash "$USER_NAME" 2>/dev/null || true

# A package left by an earlier run goes first, so that the root is as before any install.
in_root dpkg-query -W zemur > /dev/null 2>&1 &&
    in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq zemur > /dev/null 2>&1

# Every file outside the volatile places, to compare after the removal.
snapshot() {
    in_root find / -xdev \( -path /proc -o -path /dev -o -path /tmp -o -path /home -o -path /root \
        -o -path /var/cache -o -path /var/log -o -path /var/lib/apt -o -path /var/lib/dpkg \
        -o -path /run \) -prune -o -print | sort
}
snapshot > "$ROOT/tmp/before.txt"

cp "$DEB" "$ROOT/tmp/zemur.deb"
if in_root dpkg -i /tmp/zemur.deb > "$ROOT/tmp/dpkg.log" 2>&1; then
    pass "dpkg -i $(basename "$DEB")"
else
    fail "dpkg -i: $(tail -3 "$ROOT/tmp/dpkg.log")"
fi

found=$(as_user 'command -v zemur')
[ "$found" = /usr/games/zemur ] && pass "zemur on the user's PATH: $found" || fail "command -v zemur gave '$found'"

page=$(as_user 'MANPAGER=cat MANWIDTH=80 man zemur 2>&1')
title=$(echo "$page" | head -1 | tr -s ' ')
if echo "$page" | grep -q '^NAME' && echo "$page" | tail -1 | grep -q 'Zemur [0-9]'; then
    pass "man zemur: $title / $(echo "$page" | tail -1 | tr -s ' ')"
else
    fail "man zemur: $(echo "$page" | head -3)"
fi

# xboard adds the engines whose plug-in files are newer than its settings to its engine
# list (-autoInstall, on in Debian's master settings) and saves the list when it ends. It
# does so only after a session, so the first start plays a short fairymax game and ends.
FAIRYMAX="setarch x86_64 -R /usr/games/fairymax"
as_user "rm -f ~/.xboardrc; timeout 120 xvfb-run -a /usr/games/xboard -fcp '$FAIRYMAX' \
    -scp '$FAIRYMAX' -mg 1 -tc 0:05 -mps 40 -xexit -saveSettingsOnExit true > /dev/null 2>&1"
entry=$(as_user 'sed -n "/^-firstChessProgramNames/,/^}/p" ~/.xboardrc' | grep -i zemur)
if [ -n "$entry" ]; then
    pass "xboard's engine list: $entry"
else
    fail "xboard did not list zemur: $(as_user 'sed -n "/^-firstChessProgramNames/,/^}/p" ~/.xboardrc')"
fi

# One game of 40 moves in 1 minute, the engine started as its list entry says: the entry is
# the engine's command (in single quotes when it holds spaces) and then xboard options for
# it, such as its folder (-fd). fairymax runs without address-space randomisation, which it
# crashes under. A fairymax crash is the opponent's fault: the game is played again, up to
# three times.
echo "$entry" > "$ROOT/home/$USER_NAME/engine-entry"
for attempt in 1 2 3; do
    as_user "rm -f game.pgn game.debug; eval \"set -- \$(cat engine-entry)\"; \
        timeout 300 xvfb-run -a /usr/games/xboard -fcp \"\$1\" \"\${@:2}\" \\
        -scp '$FAIRYMAX' -mg 1 -tc 1 -mps 40 -sgf game.pgn -xexit \
        -debug -nameOfDebugFile game.debug -saveSettingsOnExit false > xboard.out 2>&1"
    result=$(as_user 'sed -n "s/^\[Result \"\(.*\)\"\]/\1/p" game.pgn 2>/dev/null')
    # The ending as xboard wrote it: the last comment of the movetext, before the result.
    termination=$(as_user 'tr "\n" " " < game.pgn 2>/dev/null' | grep -o '{[^}]*}' | tail -1)
    case "$termination" in
        *"xboard exit"*|*terminated*|*crash*|"") echo "attempt $attempt: ${termination:-no result}" ;;
        *) break ;;
    esac
done
if [ -n "$result" ] && [ "$result" != "*" ] &&
   ! echo "$termination" | grep -qi "illegal\|forfeit\|false\|disconnect\|exit\|terminated"; then
    pass "xboard game against fairymax: $result $termination"
else
    fail "xboard game: ${result:-no PGN} ${termination}"
fi
if as_user 'grep -q "building book...done" game.debug' && ! as_user 'grep -q "Can.t Find the opening book" game.debug'; then
    pass "the engine found its book ($(as_user 'grep -c "that was a book move" game.debug') book moves)"
else
    fail "the engine did not find its book under xboard"
fi

in_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq zemur > /dev/null 2>&1
snapshot > "$ROOT/tmp/after.txt"
left=$(diff "$ROOT/tmp/before.txt" "$ROOT/tmp/after.txt")
status=$(in_root dpkg-query -W -f='${Status}' zemur 2>/dev/null)
if [ -z "$left" ] && ! in_root ls /var/lib/dpkg/info/ | grep -q '^zemur\.'; then
    pass "apt remove zemur left nothing behind (dpkg: '${status:-unknown}')"
else
    fail "after apt remove: $left"
fi
echo "fresh root: $failures failure(s)"
[ "$failures" = 0 ]
