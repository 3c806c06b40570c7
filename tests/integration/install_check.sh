#!/bin/bash
# Installs a build tree into fresh staging folders with DESTDIR and checks
# what lands there: the engine binary, its manual page, xboard's plug-in file
# and the opening book, each where Debian's chess engines put theirs, and each
# usable.
#
# usage: install_check.sh BUILD_DIR BUILT_ENGINE

set -u
if [ $# -ne 2 ]; then
  echo "usage: install_check.sh BUILD_DIR BUILT_ENGINE" >&2
  exit 2
fi
build=$1 built_engine=$2

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok:   $*"; }

stages=()
cleanup() { rm -rf "${stages[@]}"; }
trap cleanup EXIT

# Installs into a new staging folder; prints the folder.
stage_install() { # prefix
  local stage
  stage=$(mktemp -d "${TMPDIR:-/tmp}/zemur-install.XXXXXX") || return 1
  if ! DESTDIR=$stage cmake --install "$build" --prefix "$1" >"$stage.log" 2>&1; then
    cat "$stage.log" >&2
    rm -f "$stage.log"
    echo "$stage"
    return 1
  fi
  rm -f "$stage.log"
  echo "$stage"
}

# --- the layout Debian uses, under /usr --------------------------------------
stage=$(stage_install /usr)
status=$?
stages+=("$stage")
if [ $status -ne 0 ]; then
  fail "cmake --install $build --prefix /usr with DESTDIR=$stage failed"
  exit 1
fi
ok "installed with DESTDIR=$stage --prefix /usr"

# Everything must be inside DESTDIR/usr.
outside=$(find "$stage" -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] && ok "nothing installed outside the prefix" ||
  fail "installed outside the prefix: $outside"

# The engine.
bin=$stage/usr/games/zemur
if [ -f "$bin" ] && [ -x "$bin" ]; then
  ok "engine installed as $bin"
  cmp -s "$bin" "$built_engine" && ok "installed engine has the same size and content as the built one" ||
    echo "note: installed engine differs from $built_engine (stripped or relinked by the install step)"
  # It must run from there on its own (no path back into the build tree)
  # and answer the protocol handshake.
  reply=$(cd "$stage" && printf 'xboard\nprotover 2\nquit\n' | timeout 20 "$bin" -xbook 2>&1)
  status=$?
  if [ $status -eq 0 ] && grep -q '^feature .*done=1' <<<"$reply" && grep -q 'myname="Zemur' <<<"$reply"; then
    ok "installed engine answers protover 2 and exits 0 after quit"
  else
    fail "installed engine did not complete the handshake (exit status $status): $(head -c 400 <<<"$reply")"
  fi
else
  fail "no executable $bin"
fi

# The manual page.
man6=$stage/usr/share/man/man6/zemur.6
if [ -f "$man6" ]; then
  ok "manual page installed as $man6"
  if command -v groff >/dev/null 2>&1; then
    warnings=$(groff -man -Tutf8 -ww -z "$man6" 2>&1)
    [ -z "$warnings" ] && ok "groff formats the manual page without warnings" ||
      fail "groff warnings on the manual page: $warnings"
    text=$(groff -man -Tutf8 -P-cbou "$man6" 2>/dev/null)
  elif command -v man >/dev/null 2>&1; then
    text=$(MANWIDTH=80 man -l "$man6" 2>/dev/null | sed 's/.\x08//g')
  else
    text=
    fail "neither groff nor man is installed to read the manual page (Debian packages groff-base, man-db)"
  fi
  if [ -n "$text" ]; then
    missing=
    for want in NAME SYNOPSIS DESCRIPTION OPTIONS COMMANDS FILES "EXIT STATUS" \
      "-b" "-c [server]" "-d" "-makebook N" "-s" "-xbook" \
      zemurbook.txt mbook.txt ../bookstuff/book.txt "Error (unknown command)" \
      protover otim setboard; do
      grep -qF -- "$want" <<<"$text" || missing+=" '$want'"
    done
    [ -z "$missing" ] && ok "manual page has its sections, options, commands and files" ||
      fail "manual page lacks:$missing"
    missing=
    for cmd in xboard protover new quit force white black go time otim remove undo hint ping random debug; do
      grep -qE "^ {7}(.*, )?$cmd(,| |$)" <<<"$text" || missing+=" $cmd"
    done
    [ -z "$missing" ] && ok "every supported command has its own entry" ||
      fail "manual page has no entry for the commands:$missing"
  fi
  if command -v lexgrog >/dev/null 2>&1; then
    whatis=$(lexgrog "$man6" 2>&1)
    grep -q 'zemur - ' <<<"$whatis" && ok "NAME section is usable by whatis/apropos: $whatis" ||
      fail "lexgrog cannot read the NAME section: $whatis"
  fi
else
  fail "no manual page at $man6"
fi

# xboard's plug-in file: format version line, command, variants, one per line. The command
# is "cd FOLDER;ENGINE", which xboard's engine list turns into ENGINE started in FOLDER: the
# folder of the book and the installed engine.
eng=$stage/usr/share/games/plugins/xboard/zemur.eng
if [ -f "$eng" ]; then
  ok "xboard plug-in file installed as $eng"
  line1=$(sed -n 1p "$eng") line2=$(sed -n 2p "$eng") line3=$(sed -n 3p "$eng")
  # For the prefix /usr the installed entry is the shipped one, which a Debian package installs.
  shipped=$(dirname "$0")/../../doc/zemur.eng
  cmp -s "$eng" "$shipped" && ok "plug-in file is the shipped doc/zemur.eng" ||
    fail "installed plug-in file differs from doc/zemur.eng"
  [[ $line1 == "plugin "*" 0.0" ]] && ok "plug-in file starts with xboard's format line '$line1'" ||
    fail "plug-in file line 1 is '$line1', not xboard's plug-in format line"
  [ "$line2" = "cd /usr/share/games/zemur;/usr/games/zemur" ] &&
    ok "plug-in command '$line2' starts the installed engine in the book's folder" ||
    fail "plug-in command '$line2' is not 'cd /usr/share/games/zemur;/usr/games/zemur'"
  [[ ,$line3, == *,chess,* ]] && ok "plug-in file lists the variant 'chess'" ||
    fail "plug-in file line 3 '$line3' does not list the variant chess"
  [ "$(wc -l <"$eng")" -eq 3 ] && ok "plug-in file has exactly three lines" ||
    fail "plug-in file has $(wc -l <"$eng") lines, not 3"
else
  fail "no plug-in file at $eng"
fi

# The opening book, in the folder a GUI is to start the installed engine in.
book=$stage/usr/share/games/zemur/zemurbook.txt
shipped_book=$(dirname "$0")/../../zemurbook.txt
if [ -f "$book" ]; then
  ok "opening book installed as $book"
  cmp -s "$book" "$shipped_book" && ok "installed book is the shipped zemurbook.txt" ||
    fail "installed book differs from the shipped zemurbook.txt"
  if [ -x "$bin" ]; then
    reply=$(cd "$(dirname "$book")" && printf 'xboard\nquit\n' | timeout 20 "$bin" 2>&1)
    [[ $reply == "building book...done"* ]] && ok "installed engine started in $(dirname "$book") loads the book" ||
      fail "installed engine started in $(dirname "$book") did not load the book: $(head -c 200 <<<"$reply")"
  fi
else
  fail "no opening book at $book"
fi

# The UCI engine started by a GUI in a folder of its own, empty, reads the book of its own
# install: its first move comes from the book, at once and without a search (no "info depth"
# line). So it does when the GUI sends "uci" first to an engine started without -uci. The
# built engine started the same way has no book and searches.
book_answer_check() { # ENGINE [ARGUMENT]
  local empty reply
  empty=$(mktemp -d "${TMPDIR:-/tmp}/zemur-empty.XXXXXX") || return 1
  reply=$(cd "$empty" && printf 'uci\nposition startpos\ngo depth 2\n' | timeout 20 "$@" 2>&1)
  rmdir "$empty"
  if grep -q '^bestmove [a-h][1-8][a-h][1-8]' <<<"$reply" && ! grep -q '^info depth' <<<"$reply"; then
    echo book
  elif grep -q '^info depth' <<<"$reply"; then
    echo search
  else
    echo "no answer: $(tail -c 200 <<<"$reply")"
  fi
}
if [ -x "$bin" ]; then
  for how in -uci ""; do
    answer=$(book_answer_check "$bin" $how)
    [ "$answer" = book ] && ok "installed engine ${how:-without -uci} started in an empty folder answers the first move from its book" ||
      fail "installed engine ${how:-without -uci} started in an empty folder: $answer, not the book's move"
  done
fi
for how in -uci ""; do
  answer=$(book_answer_check "$built_engine" $how)
  [ "$answer" = search ] && ok "the built engine ${how:-without -uci} started in an empty folder searches: it sees no installed book" ||
    fail "the built engine ${how:-without -uci} started in an empty folder: $answer, not a search"
done

# --- another prefix lands under that prefix ----------------------------------
stage=$(stage_install /opt/zemur)
status=$?
stages+=("$stage")
if [ $status -eq 0 ] &&
  [ -x "$stage/opt/zemur/games/zemur" ] &&
  [ -f "$stage/opt/zemur/share/man/man6/zemur.6" ] &&
  [ -f "$stage/opt/zemur/share/games/plugins/xboard/zemur.eng" ] &&
  [ -f "$stage/opt/zemur/share/games/zemur/zemurbook.txt" ]; then
  ok "--prefix /opt/zemur installs the same four files under /opt/zemur"
  answer=$(book_answer_check "$stage/opt/zemur/games/zemur")
  [ "$answer" = book ] && ok "the engine installed under /opt/zemur finds the book installed with it" ||
    fail "the engine installed under /opt/zemur, started in an empty folder: $answer, not the book's move"
  line2=$(sed -n 2p "$stage/opt/zemur/share/games/plugins/xboard/zemur.eng")
  [ "$line2" = "cd /opt/zemur/share/games/zemur;/opt/zemur/games/zemur" ] &&
    ok "the plug-in command under /opt/zemur names that prefix's book folder and engine" ||
    fail "the plug-in command under /opt/zemur is '$line2'"
else
  fail "--prefix /opt/zemur did not put games/zemur, share/man/man6/zemur.6, share/games/plugins/xboard/zemur.eng and share/games/zemur/zemurbook.txt under it: $(cd "$stage" 2>/dev/null && find . -type f | tr '\n' ' ')"
fi

[ $failures -eq 0 ] && echo "install check: all good" || echo "install check: $failures problem(s)"
[ $failures -eq 0 ]
