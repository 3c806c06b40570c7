#!/usr/bin/env python3
"""tools/compare_builds.py: runs two builds of the engine on the same transcripts and reports
every transcript whose standard output, standard error, exit status or written files differ.

    tools/compare_builds.py OLD_ZEMUR NEW_ZEMUR [--games N] [--seed S] [--jobs J]
                            [--clock-from CS] [--no-book]

Both binaries run under tools/fake_clock.c (built on the fly with cc), a virtual clock that
moves a fixed step at every reading, so the depth each move choice reaches depends on the
readings the engine takes and not on the machine's load; the step varies between
transcripts to vary the depth. The transcripts cover console and xboard mode, with and
without -d, with and without the random command, with and without -b, with and without a
book (a random one, and the shipped zemurbook.txt when there is one), book building, and
games from random positions (random legal moves listed by the NEW build's zemur-perft, taken
from the directory of NEW_ZEMUR). --clock-from keeps only the transcripts in which the engine's
clock never reads below CS centiseconds (the clock it starts with, 12000, included), --no-book
only those that play without a book; the others are still generated, so a transcript keeps its
number. Exit status 0 when no transcript differs."""

import argparse
import concurrent.futures
import os
import random
import subprocess
import sys
import tempfile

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


def build_clock(workdir):
    library = os.path.join(workdir, "fake_clock.so")
    subprocess.run(["cc", "-shared", "-fPIC", "-O2", "-o", library,
                    os.path.join(HERE, "fake_clock.c")], check=True)
    return library


def legal_moves(perft, moves):
    out = subprocess.run([perft, "1"] + moves, capture_output=True, text=True, timeout=60).stdout
    # One "move: leaves" line per legal move; the total and the timing line follow them.
    return [line.split(":")[0] for line in out.splitlines()
            if ":" in line and not line.startswith("perft")]


def random_line(perft, rng, plies):
    moves = []
    for _ in range(plies):
        choices = legal_moves(perft, moves)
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
        transcripts.append((n, args, "\n".join(lines) + "\n", files, step))
    return transcripts


def lowest_clock(stdin):
    clocks = [12000] + [int(line.split()[1]) for line in stdin.splitlines()
                        if line.startswith("time ")]
    return min(clocks)


def run_one(binary, clock, args, stdin, files, step):
    with tempfile.TemporaryDirectory() as top:
        work = os.path.join(top, "work")
        os.makedirs(work)
        for name, text in files.items():
            path = os.path.normpath(os.path.join(work, name))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        env = dict(os.environ, LD_PRELOAD=clock, ZEMUR_CLOCK_STEP_MS=str(step))
        try:
            p = subprocess.run([binary] + args, input=stdin.encode(), capture_output=True,
                               cwd=work, env=env, timeout=120)
            status = p.returncode
            out, err = p.stdout, p.stderr
        except subprocess.TimeoutExpired:
            status, out, err = "timeout", b"", b""
        written = {}
        for root, _, names in os.walk(top):
            for name in names:
                path = os.path.join(root, name)
                with open(path, "rb") as f:
                    written[os.path.relpath(path, top)] = f.read()
        return status, out, err, written


def compare(old, new, clock, transcript):
    n, args, stdin, files, step = transcript
    a = run_one(old, clock, args, stdin, files, step)
    b = run_one(new, clock, args, stdin, files, step)
    if a == b:
        return None
    parts = [what for what, x, y in zip(("exit status", "stdout", "stderr", "files"), a, b)
             if x != y]
    return "transcript %d (%s, step %d ms): %s differ\n  input: %r" % (
        n, " ".join(args), step, ", ".join(parts), stdin[:300])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--games", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--clock-from", type=int, default=None)
    parser.add_argument("--no-book", action="store_true")
    opts = parser.parse_args()
    old, new = os.path.abspath(opts.old), os.path.abspath(opts.new)
    perft = os.path.join(os.path.dirname(new), "zemur-perft")
    with tempfile.TemporaryDirectory() as workdir:
        clock = build_clock(workdir)
        transcripts = make_transcripts(perft, opts.games, opts.seed)
        if opts.clock_from is not None:
            transcripts = [t for t in transcripts if lowest_clock(t[2]) >= opts.clock_from]
        if opts.no_book:
            transcripts = [t for t in transcripts if "-xbook" in t[1]]
        with concurrent.futures.ThreadPoolExecutor(opts.jobs) as pool:
            reports = [r for r in pool.map(lambda t: compare(old, new, clock, t), transcripts) if r]
    for r in reports:
        print(r)
    print("%d transcripts, %d differing" % (len(transcripts), len(reports)))
    return 1 if reports else 0


if __name__ == "__main__":
    sys.exit(main())
