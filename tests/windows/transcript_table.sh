#!/bin/bash
# tests/windows/transcript_table.sh LINUX_ZEMUR WINDOWS_ZEMUR [WINE64]: plays the same
# sessions through the Linux engine and through the Windows one under Wine, each in a fresh
# folder, and compares standard output, standard error, exit status and the files left
# behind, byte for byte once the Windows side's CR LF line ends are read as LF. The sessions
# are chosen so that their output does not depend on the clock: searches run with
# nothing left on the clock, which makes the engine play the first move it finds at once,
# and book moves come from a book of one line, which shuffling cannot reorder; UCI searches
# are bounded by depth, and of their info lines only the time and the speed are left out
# of the comparison. A UCI search ends early when a command comes in while it runs, and all
# of a session's input is there at once, so each session's only deep search is its last
# line. Exit status 0 when every session matches.
set -u
LINUX=$(realpath "$1")
WINDOWS=$(realpath "$2")
WINE64=${3:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

BOOK='1e2e4e7e5 g1f3b8c6 f1b5a7a6 b5a4g8f6 e1g1f8e7'
GAMES='[Event "Club game"]
1. e4 d5 2. exd5 Nf6 3. Bb5+ Nbd7 4. c4 a6 5. Bxd7+ Bxd7 6. Nf3 e6 7. dxe6 Bxe6
8. O-O Qd7 9. d4 O-O-O 10. Re1 Bxc4 11. Nc3 Bb4 1-0
1. f4 e5 2. fxe5 f6 3. exf6 Nxf6 4. Nh3 Bc5 5. e3 Ne4 6. Be2 Kf8 7. O-O+ Nf6
8. d4 Bb6 9. Nc3 d6 10. Nf4 Qe7 0-1
'

# name | options | book (book or -) | input, with \n for line ends
SESSIONS=(
  "console-game|-xbook|-|time 0\ne2e4\nd2d4\ng1f3\nf1c4\ne1g1\nquit\n"
  "console-book|-|book|time 0\ne2e4\ng1f3\nf1b5\nb5a4\nquit\n"
  "console-no-book-file|-|-|quit\n"
  "console-undo-remove|-xbook|-|time 0\ne2e4\nd2d4\nundo\ngo\nremove\nc2c4\nquit\n"
  "console-castling-words|-xbook|-|time 0\nforce\ne2e4\ne7e5\ng1f3\nb8c6\nf1c4\ng8f6\no\nquit\n"
  "console-bad-input|-xbook|-|time 0\nxyzzy\ne3e4\nd2d4\ne2e5\ne7e8q\n\nO-O\nquit\n"
  "console-debug|-xbook -d|-|time 0\ne2e4\ngo\nquit\n"
  "xboard-handshake|-xbook|-|xboard\nprotover 2\nping 1\nquit\n"
  "xboard-game|-xbook|-|xboard\nprotover 2\nnew\nrandom\nlevel 40 5 0\npost\nhard\ntime 0\notim 1\ne2e4\ntime 0\nd2d4\ntime 0\ng1f3\nping 2\nquit\n"
  "xboard-engine-white|-xbook|-|xboard\nnew\nwhite\ntime 0\ngo\ntime 0\ne7e5\nblack\nquit\n"
  "xboard-book|-|book|xboard\nprotover 2\nnew\ntime 0\ne2e4\ntime 0\ng1f3\ntime 0\nf1b5\ntime 0\nd2d3\nquit\n"
  "xboard-undo-remove|-xbook|-|xboard\nnew\ntime 0\ne2e4\ntime 0\nd2d4\nundo\nremove\nping 3\nforce\ne2e3\nundo\nundo\nundo\nquit\n"
  "xboard-force-promotion|-xbook|-|xboard\nnew\nforce\ne2e4\nf7f5\ne4f5\ng7g5\nf5g6\nh7h6\ng6g7\ne8f7\ng7h8q\nhint\ntime 0\ngo\nquit\n"
  "xboard-en-passant|-xbook|-|xboard\nnew\nforce\ne2e4\na7a6\ne4e5\nd7d5\ne5d6\ntime 0\ngo\nquit\n"
  "xboard-mate|-xbook|-|xboard\nnew\nforce\nf2f3\ne7e5\ng2g4\nd8h4\ne2e4\nquit\n"
  "xboard-bad-input|-xbook|-|xboard\nprotover 2\ntime 0\nusermove e2e4\nsetboard 8/8/8/8/8/8/8/8 w - - 0 1\naccepted ping\nrejected analyse\nresult 1-0 {x}\nz9z9\ne2e4e6\n\ntime abc\nquit\n"
  "makebook|-makebook 0 -xbook|games|quit\n"
  "client-mode|-c somewhere|-|"
  "uci-handshake|-|-|uci\nisready\nquit\n"
  "uci-option-handshake|-uci|-|uci\ndebug on\nisready\nquit\n"
  "uci-game-depth|-uci|-|uci\nsetoption name OwnBook value false\nucinewgame\nisready\nposition startpos moves e2e4 e7e5 g1f3\ngo depth 6\n"
  "uci-book|-uci|book|uci\nucinewgame\nposition startpos\ngo depth 3\nposition startpos moves e2e4 e7e5\ngo depth 3\nposition startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7\ngo depth 4\n"
  "uci-fen|-uci|-|uci\nposition fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3\ngo depth 5\n"
  "uci-fen-ending|-uci|-|uci\nposition fen 8/8/4k3/8/2p5/8/B2K4/8 b - - 0 60 moves e6d5\ngo depth 7\n"
  "uci-take-back|-uci|-|uci\nposition startpos moves d2d4 d7d5 c2c4\nposition startpos moves d2d4\nucinewgame\nposition startpos moves d2d4 d7d5\ngo depth 5\n"
  "uci-mated-stalemated|-uci|-|uci\nposition fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1\ngo depth 3\nposition fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\ngo depth 3\n"
  "uci-bad-input|-uci|-|uci\nxyzzy\nposition fen 8/8/8 w - - 0 1\nposition fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves e2e5\nsetoption name Nonexistent value 3\nposition startpos moves\ngo depth 3\n"
  "xboard-fen|-fen -xbook|-|xboard\nprotover 2\nsetboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3\ntime 0\ngo\nsetboard 8/8/8\nnew\ntime 0\ngo\nquit\n"
)

run() {
    local dir=$1 options=$2 input=$3
    shift 3
    (cd "$dir" && printf '%b' "$input" | "$@" $options > stdout 2> stderr; echo "$?" > status)
}

# The Windows engine's text with its CR LF line ends as LF: what text mode does, undone.
lf() { sed -i 's/\r$//' "$@"; }
# A UCI info line's time and speed are the clock's; the rest of it is the search's.
# (nps is left out while less than a millisecond has passed).
untimed() { sed -E -i 's/^(info .*) time [0-9]+( nps [0-9]+)?/\1 time T/' "$@"; }

failed=0
for session in "${SESSIONS[@]}"; do
    IFS='|' read -r name options book input <<< "$session"
    for side in linux windows; do
        mkdir -p "$WORK/$name/$side/play" "$WORK/$name/$side/bookstuff"
        [ "$book" = book ] && echo "$BOOK" > "$WORK/$name/$side/play/zemurbook.txt"
        [ "$book" = games ] && printf '%s' "$GAMES" > "$WORK/$name/$side/bookstuff/book.txt"
    done
    run "$WORK/$name/linux/play" "$options" "$input" "$LINUX"
    run "$WORK/$name/windows/play" "$options" "$input" "$WINE64" "$WINDOWS"
    lf "$WORK/$name/windows/play/stdout" "$WORK/$name/windows/play/stderr"
    [ -f "$WORK/$name/windows/play/mbook.txt" ] && lf "$WORK/$name/windows/play/mbook.txt"
    untimed "$WORK/$name/linux/play/stdout" "$WORK/$name/windows/play/stdout"
    if diff -r "$WORK/$name/linux" "$WORK/$name/windows" > "$WORK/$name.diff"; then
        echo "same: $name ($(wc -l < "$WORK/$name/linux/play/stdout") lines, exit $(cat "$WORK/$name/linux/play/status"))"
    else
        echo "DIFFERENT: $name"
        head -20 "$WORK/$name.diff"
        failed=1
    fi
done
exit $failed
