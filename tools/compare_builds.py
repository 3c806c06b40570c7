#!/usr/bin/env python3
"""tools/compare_builds.py: runs two builds of the engine on the same transcripts and reports
every transcript whose standard output, standard error, exit status or written files differ.

    tools/compare_builds.py OLD_ZEMUR NEW_ZEMUR [--games N] [--uci U] [--seed S] [--jobs J]
                            [--clock-from CS] [--no-book] [--ignore-line REGEX ...]
                            [--uci-after-uci TEXT]

Both binaries run under tools/fake_clock.c (built on the fly with cc), a virtual clock that
moves a fixed step at every reading, so the depth each move choice reaches depends on the
readings the engine takes and not on the machine's load; the step varies between
transcripts to vary the depth. Transcripts 0 to N-1 cover console and xboard mode, with and
without -d, with and without the random command, with and without -b, with and without a
book (a random one, and the shipped zemurbook.txt when there is one), book building, and
games from random positions (random legal moves listed by the NEW build's zemur-perft, taken
from the directory of NEW_ZEMUR).

Transcripts N to N+U-1 (U is N/2 unless --uci says otherwise) are UCI sessions, drawn from a
random stream of their own, so that the console and xboard transcripts of a seed stay as they
are whatever U is: "uci", the options GUIs and runners set (Hash, OwnBook, BookFile, Ponder,
Move Overhead, Xboard Clock, Clear Hash, Threads), "isready", "ucinewgame", games from the
start position or a FEN of data/openings.epd with random legal moves, and every kind of "go":
depth, nodes, movetime, the clocks with increments and movestogo, mate, searchmoves, ponder
with ponderhit or stop, infinite with stop, isready and quit during a search, and a position
and go sent during a search. They are played line by line, and tools/fake_input.c (preloaded beside
the clock) makes each line sent for a running search arrive at a fixed count of the search's
looks at its input, so that a session reads the same on every run. The UCI mode shuffles its
book from the clocks and the system's random device, so a session either turns the book off
(OwnBook false) or gives it a file of one line, which leaves it one move at every ply.

--clock-from keeps only the transcripts in which the engine's clock never reads below CS
centiseconds (the clock it starts with, 12000, included; UCI's wtime and btime count in
milliseconds), --no-book only those that play without a book; the others are still generated,
so a transcript keeps its number. --ignore-line (given any number of times) drops the lines of
standard output that match the regular expression from both builds' output before they are
compared: a difference a change means to make, such as a new option in the answer to "uci",
then hides nothing else. --uci-after-uci sends TEXT (lines, such as "setoption name Classic
Search value true\n") to both builds in every UCI session right after its first line, "uci":
a way to compare the searches an option brings back. Exit status 0 when no transcript
differs."""

import argparse
import collections
import concurrent.futures
import os
import random
import re
import select
import selectors
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))

GAMES = (
    "[Event \"Club game\"]\n"
    "1. e4 d5 2. exd5 Nf6 3. Bb5+ Nbd7 4. c4 a6 5. Bxd7+ Bxd7 6. Nf3 e6 7. dxe6 Bxe6\n"
    "8. O-O Qd7 9. d4 O-O-O 10. Re1 Bxc4 11. Nc3 Bb4 1-0\n"
    "1. d4 d5 2. c4 dxc4 3. e4 e5 4. dxe5 Qxd1+ 5. Kxd1 Nc6 6. f4 Be6 7. Nf3 O-O-O+\n"
    "8. Nbd2 f6 9. exf6 gxf6 10. Ke2 Nh6 1/2-1/2\n"
    "1. f4 e5 2. fxe5 f6 3. exf6 Nxf6 4. Nh3 Bc5 5. e3 Ne4 6. Be2 Kf8 7. O-O+ Nf6\n"
    "8. d4 Bb6 9. Nc3 d6 10. Nf4 Qe7 0-1\n"
)


# One session: its number, the engine's arguments, its standard input, the files laid in its
# folder, the virtual clock's step, and for a UCI session (searches, closing lines, polls).
Transcript = collections.namedtuple("Transcript", "n args stdin files step uci", defaults=(None,))


def build_library(workdir, name, libraries=()):
    library = os.path.join(workdir, name + ".so")
    subprocess.run(["cc", "-shared", "-fPIC", "-O2", "-o", library,
                    os.path.join(HERE, name + ".c")] + list(libraries), check=True)
    return library


def legal_moves(perft, moves, fen=None):
    where = ["--fen", fen] if fen else []
    out = subprocess.run([perft] + where + ["1"] + moves, capture_output=True, text=True,
                         timeout=60).stdout
    # One "move: leaves" line per legal move; the total and the timing line follow them.
    return [line.split(":")[0] for line in out.splitlines()
            if ":" in line and not line.startswith("perft")]


def random_line(perft, rng, plies, fen=None):
    moves = []
    for _ in range(plies):
        choices = legal_moves(perft, moves, fen)
        if not choices:
            break
        moves.append(rng.choice(choices))
    return moves


def random_book(perft, rng, lines):
    text = ""
    for _ in range(lines):
        moves = random_line(perft, rng, rng.randint(2, 14))
        line = str(rng.randint(0, 2))
        for i, m in enumerate(moves):
            if i % 2 == 0 and i > 0:
                line += " "
            line += m[:4]
        text += line + "\n"
    return text


def make_transcripts(perft, count, seed):
    rng = random.Random(seed)
    books = [random_book(perft, rng, 40)]
    shipped = os.path.join(HERE, "..", "zemurbook.txt")
    if os.path.exists(shipped):
        with open(shipped) as f:
            books.append(f.read())
    transcripts = []
    for n in range(count):
        xboard = n % 2 == 1
        args = []
        if n % 4 >= 2:
            args.append("-d")
        if n % 8 >= 4:
            args.append("-b")
        files = {}
        with_book = n % 5 == 0
        if with_book:
            files["zemurbook.txt"] = books[n // 5 % len(books)]
        else:
            args.append("-xbook")
        if n % 23 == 7:
            args = ["-makebook", str(rng.choice([0, 1, 3]))] + args
            files["../bookstuff/book.txt"] = GAMES
        lines = []
        if xboard:
            lines += ["xboard", "protover 2", "new"]
        if n % 3 == 1:
            lines.append("random")
        kind = n % 7
        if kind in (0, 1):
            start = []  # self-play from the start
        else:
            start = random_line(perft, rng, rng.randint(4, 60))
        if start:
            lines.append("force")
            lines += start
        if rng.random() < 0.5:
            lines.append("time %d" % rng.choice([300, 1000, 2000, 5000, 8000, 12000, 20000]))
        for _ in range(rng.randint(2, 12)):
            if rng.random() < 0.1:
                lines.append(rng.choice(["undo", "remove", "hint", "ping 3", "e2e4", "xyz"]))
            if rng.random() < 0.2:
                lines.append("time %d" % rng.randint(100, 20000))
            lines.append("go")
        lines.append("quit")
        step = rng.choice([250, 350, 500, 700, 1000])
        transcripts.append(Transcript(n, args, "\n".join(lines) + "\n", files, step))
    return transcripts


# UCI sessions: the lines up to a "go" are sent first; the "go" and the lines meant for its
# search ("stop", "ponderhit", "isready", "quit", or a position and go to be held for later)
# then go out in one write, and nothing more is sent until every "bestmove" it asks for has
# come (or, after a "quit", until the engine has ended). Under tools/fake_input.c the search
# sees those lines only at its looks at the input, a fixed number of looks apart, and never
# a line written after its answer: every session reads the same whatever the machine's load.
UciSearch = collections.namedtuple("UciSearch", "before go after answers")

OPENINGS = os.path.join(HERE, "..", "data", "openings.epd")


def opening_fens():
    fens = []
    with open(OPENINGS) as f:
        for text in f:
            fields = text.split()
            if len(fields) >= 4:
                fens.append(" ".join(fields[:6] if len(fields) >= 6 else fields[:4] + ["0", "1"]))
    return fens


def position_line(fen, moves):
    text = "position " + ("fen " + fen if fen else "startpos")
    return text + (" moves " + " ".join(moves) if moves else "")


def uci_clock(rng):
    words = ["wtime", str(rng.choice([50, 500, 2000, 10000, 60000, 180000, 600000])),
             "btime", str(rng.choice([50, 500, 2000, 10000, 60000, 180000, 600000]))]
    if rng.random() < 0.5:
        words += ["winc", str(rng.choice([0, 100, 1000, 3000])),
                  "binc", str(rng.choice([0, 100, 1000, 3000]))]
    if rng.random() < 0.3:
        words += ["movestogo", str(rng.randint(1, 40))]
    return " ".join(words)


def uci_search(rng, legal, held):
    """One go as a GUI or a runner sends it, with the lines meant for its search; held is a
    position and a go to be sent during the search and handled after it."""
    kind = rng.randrange(12)
    after = []
    answers = 1
    if kind == 0:
        go = "go depth %d" % rng.randint(1, 6)
    elif kind == 1:
        go = "go nodes %d" % rng.choice([1, 500, 5000, 30000, 150000])
    elif kind == 2:
        go = "go movetime %d" % rng.choice([0, 1, 50, 300, 1000, 4000])
    elif kind in (3, 4):
        go = "go " + uci_clock(rng)
    elif kind == 5:
        go = "go mate %d" % rng.randint(1, 3)
    elif kind == 6:
        moves = rng.sample(legal, min(len(legal), rng.randint(1, 3)))
        if rng.random() < 0.2:
            # None legal at all: every move is searched, as without searchmoves.
            moves = ["a1a1"] if rng.random() < 0.5 else moves + ["a1a1"]
        limit = rng.choice(["depth %d" % rng.randint(1, 5), "nodes %d" % rng.choice([2000, 40000])])
        go = "go searchmoves %s %s" % (" ".join(moves), limit) if rng.random() < 0.5 else \
             "go %s searchmoves %s" % (limit, " ".join(moves))
    elif kind == 7:
        go = "go ponder " + uci_clock(rng)
        after = [rng.choice(["ponderhit", "ponderhit", "stop"])]
    elif kind == 8:
        go = rng.choice(["go infinite", "go",
                         "go infinite searchmoves %s" % rng.choice(legal or ["e2e4"])])
        after = ["stop"]
    elif kind == 9:
        go = rng.choice(["go depth %d" % rng.randint(3, 6), "go nodes 60000",
                         "go " + uci_clock(rng)])
        after = ["isready"]
    elif kind == 10:
        go = "go depth %d" % rng.randint(2, 6)
        after = held
        answers = 2
    else:
        go = "go movetime %d depth %d nodes %d" % (rng.choice([200, 2000]), rng.randint(2, 7),
                                                   rng.choice([3000, 80000]))
    return go, after, answers


UCI_ASIDES = ["isready", "setoption name Clear Hash", "stop", "ponderhit", "debug on",
              "debug off", "xyzzy", "position startpos moves e2e5", "position fen 8/8 w",
              "setoption name Hash value 4", "setoption name NoSuchOption value 3",
              "register later", "position"]


def make_uci_sessions(perft, count, seed, first):
    """count UCI sessions numbered from first, from a random stream of their own."""
    rng = random.Random("uci sessions %d" % seed)
    fens = opening_fens()
    sessions = []
    for n in range(first, first + count):
        args = ["-uci"] if rng.random() < 0.125 else []
        files = {}
        lines = ["uci"]
        options = []
        book_line = None
        if rng.random() < 0.15:
            # A book of one line leaves the book one choice at every ply, so its order, which
            # the UCI mode shuffles from the clocks and the system's random device, does not
            # matter.
            book_line = random_line(perft, rng, rng.randint(4, 12))
            text = str(rng.randint(0, 2))
            for i, m in enumerate(book_line):
                text += (" " if i % 2 == 0 and i > 0 else "") + m[:4]
            files["onebook.txt"] = text + "\n"
            options += ["setoption name BookFile value onebook.txt",
                        "setoption name OwnBook value true"]
        else:
            options.append("setoption name OwnBook value false")
        if rng.random() < 0.6:
            options.append("setoption name Hash value %d" % rng.choice([1, 2, 8, 16, 64, 100]))
        if rng.random() < 0.4:
            options.append("setoption name Ponder value %s" % rng.choice(["true", "false"]))
        if rng.random() < 0.4:
            options.append("setoption name Move Overhead value %d"
                           % rng.choice([0, 10, 30, 100, 6000]))
        if rng.random() < 0.3:
            options.append("setoption name Xboard Clock value %s" % rng.choice(["true", "false"]))
        if rng.random() < 0.2:
            options.append("setoption name Clear Hash")
        if rng.random() < 0.2:
            options.append("setoption name Threads value 1")
        rng.shuffle(options)
        if rng.random() < 0.25:
            options.insert(0, "debug on")
        lines += options
        lines.append("isready")
        searches = []
        for game in range(rng.randint(1, 3)):
            if rng.random() < 0.8:
                lines += ["ucinewgame", "isready"]
            if book_line is not None and game == 0:
                fen, moves = None, book_line
            else:
                fen = rng.choice(fens) if rng.random() < 0.4 else None
                moves = random_line(perft, rng, rng.randint(0, 40), fen)
            lengths = sorted(rng.randint(0, len(moves)) for _ in range(rng.randint(1, 4)))
            for length in lengths:
                if rng.random() < 0.1:
                    lines.append(rng.choice(UCI_ASIDES))
                lines.append(position_line(fen, moves[:length]))
                legal = legal_moves(perft, moves[:length], fen)
                reply = moves[:length + 1]
                held = [position_line(fen, reply), "go depth %d" % rng.randint(1, 4)]
                go, after, answers = uci_search(rng, legal, held)
                searches.append(UciSearch("\n".join(lines) + "\n", go, after, answers))
                lines = []
        last = searches[-1]
        if rng.random() < 0.15:
            # "quit" during the last search: nothing more is written.
            searches[-1] = UciSearch(last.before, last.go, last.after + ["quit"], 0)
        else:
            lines.append("quit")
        step = rng.choice([20, 50, 100, 250, 500])
        polls = rng.choice([0, 1, 2, 5, 20, 60])
        text = "".join(s.before + "\n".join([s.go] + s.after) + "\n" for s in searches)
        text += "".join(line + "\n" for line in lines)
        sessions.append(Transcript(n, args, text, files, step, (searches, "".join(
            line + "\n" for line in lines), polls)))
    return sessions


def lowest_clock(transcript):
    """The lowest clock the engine is given, in centiseconds: xboard's "time", UCI's wtime
    and btime (milliseconds); 12000, the clock it starts with, when it is given none lower."""
    clocks = [12000]
    for line in transcript.stdin.splitlines():
        words = line.split()
        if line.startswith("time "):
            clocks.append(int(words[1]))
        elif transcript.uci is not None and words[:1] == ["go"]:
            clocks += [int(words[i + 1]) // 10 for i, w in enumerate(words[:-1])
                       if w in ("wtime", "btime")]
    return min(clocks)


def lay_out(top, files):
    work = os.path.join(top, "work")
    os.makedirs(work)
    for name, text in files.items():
        path = os.path.normpath(os.path.join(work, name))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    return work


def files_left(top):
    written = {}
    for root, _, names in os.walk(top):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                written[os.path.relpath(path, top)] = f.read()
    return written


def run_one(binary, clock, args, stdin, files, step):
    with tempfile.TemporaryDirectory() as top:
        work = lay_out(top, files)
        env = dict(os.environ, LD_PRELOAD=clock, ZEMUR_CLOCK_STEP_MS=str(step))
        try:
            p = subprocess.run([binary] + args, input=stdin.encode(), capture_output=True,
                               cwd=work, env=env, timeout=120)
            status = p.returncode
            out, err = p.stdout, p.stderr
        except subprocess.TimeoutExpired:
            status, out, err = "timeout", b"", b""
        return status, out, err, files_left(top)


def run_uci(binary, libraries, args, session, files, step, after_uci=""):
    """Plays a UCI session as the note above UciSearch describes; a session that has not
    ended after 120 seconds is stopped and its exit status is "timeout"."""
    searches, closing, polls = session
    if after_uci and searches and searches[0].before.startswith("uci\n"):
        first = searches[0]._replace(before="uci\n" + after_uci + searches[0].before[4:])
        searches = [first] + list(searches[1:])
    with tempfile.TemporaryDirectory() as top:
        work = lay_out(top, files)
        env = dict(os.environ, LD_PRELOAD=libraries, ZEMUR_CLOCK_STEP_MS=str(step),
                   ZEMUR_INPUT_POLLS=str(polls))
        p = subprocess.Popen([binary] + args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, cwd=work, env=env)
        out, err = bytearray(), bytearray()
        selector = selectors.DefaultSelector()
        selector.register(p.stdout, selectors.EVENT_READ, out)
        selector.register(p.stderr, selectors.EVENT_READ, err)
        deadline = time.monotonic() + 120

        def answers():
            return sum(1 for line in out.split(b"\n")[:-1] if line.startswith(b"bestmove"))

        def read_until(done):
            """Reads the engine's output until done() or the end of its output; False when
            the time ran out first."""
            while not done() and selector.get_map():
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                for key, _ in selector.select(left):
                    data = os.read(key.fd, 1 << 16)
                    if data:
                        key.data.extend(data)
                    else:
                        selector.unregister(key.fileobj)
            return True

        def send(text, whole=False):
            data = text.encode()
            assert not whole or len(data) <= pipe_buf(), "a search's lines must go out whole"
            try:
                os.write(p.stdin.fileno(), data)
                return True
            except BrokenPipeError:
                return False

        in_time = True
        expected = 0
        for search in searches:
            if not (send(search.before) if search.before else True):
                break
            if not send("\n".join([search.go] + search.after) + "\n", whole=True):
                break
            expected += search.answers
            in_time = read_until(lambda: answers() >= expected)
            if not in_time:
                break
        if in_time and closing:
            send(closing)
        try:
            p.stdin.close()
        except BrokenPipeError:
            pass
        if in_time:
            in_time = read_until(lambda: False)
        if in_time:
            try:
                status = p.wait(max(1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                in_time = False
        if not in_time:
            p.kill()
            p.wait()
            status = "timeout"
        selector.close()
        p.stdout.close()
        p.stderr.close()
        return status, bytes(out), bytes(err), files_left(top)


def pipe_buf():
    # A write of at most this many bytes reaches a pipe whole, never in parts.
    return getattr(select, "PIPE_BUF", 4096)


def without_lines(run, patterns):
    # The run with the lines of its standard output that match one of patterns left out.
    if not patterns:
        return run
    lines = run[1].split(b"\n")
    kept = [line for line in lines if not any(p.search(line) for p in patterns)]
    return (run[0], b"\n".join(kept)) + tuple(run[2:])


def compare(old, new, clock, libraries, t, ignored=(), after_uci=""):
    if t.uci is None:
        a = run_one(old, clock, t.args, t.stdin, t.files, t.step)
        b = run_one(new, clock, t.args, t.stdin, t.files, t.step)
        kind = " ".join(t.args)
    else:
        a = run_uci(old, libraries, t.args, t.uci, t.files, t.step, after_uci)
        b = run_uci(new, libraries, t.args, t.uci, t.files, t.step, after_uci)
        kind = " ".join(["uci"] + t.args) + ", %d polls a line" % t.uci[2]
    a, b = without_lines(a, ignored), without_lines(b, ignored)
    if a == b:
        return None
    parts = [what for what, x, y in zip(("exit status", "stdout", "stderr", "files"), a, b)
             if x != y]
    return "transcript %d (%s, step %d ms): %s differ\n  input: %r" % (
        t.n, kind, t.step, ", ".join(parts), t.stdin[:300])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--games", type=int, default=200)
    parser.add_argument("--uci", type=int, default=None)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--clock-from", type=int, default=None)
    parser.add_argument("--no-book", action="store_true")
    parser.add_argument("--ignore-line", action="append", default=[])
    parser.add_argument("--uci-after-uci", default="")
    opts = parser.parse_args()
    old, new = os.path.abspath(opts.old), os.path.abspath(opts.new)
    perft = os.path.join(os.path.dirname(new), "zemur-perft")
    uci = opts.uci if opts.uci is not None else opts.games // 2
    ignored = [re.compile(pattern.encode()) for pattern in opts.ignore_line]
    with tempfile.TemporaryDirectory() as workdir:
        clock = build_library(workdir, "fake_clock")
        libraries = clock + ":" + build_library(workdir, "fake_input", ["-ldl"])
        transcripts = make_transcripts(perft, opts.games, opts.seed)
        transcripts += make_uci_sessions(perft, uci, opts.seed, opts.games)
        if opts.clock_from is not None:
            transcripts = [t for t in transcripts if lowest_clock(t) >= opts.clock_from]
        if opts.no_book:
            transcripts = [t for t in transcripts
                           if "-xbook" in t.args or (t.uci is not None and not t.files)]
        with concurrent.futures.ThreadPoolExecutor(opts.jobs) as pool:
            reports = [r for r in pool.map(lambda t: compare(old, new, clock, libraries, t, ignored,
                                                           opts.uci_after_uci.replace("\\n", "\n")),
                                           transcripts) if r]
    for r in reports:
        print(r)
    print("%d transcripts, %d differing" % (len(transcripts), len(reports)))
    return 1 if reports else 0


if __name__ == "__main__":
    sys.exit(main())
