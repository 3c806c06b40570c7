#!/usr/bin/env python3
"""tests/process/uci_live_test.py: UCI exchanges that need the engine's input to stay open, as a
GUI keeps it: the answer to a clock with no time comes by itself, a ponder search answers only
after "ponderhit" or "stop" and then by the clock, a finished "go infinite" waits for "stop",
and a fixed move time is used. Each exchange reads the engine's lines as they come, with a
deadline for each; nothing sleeps.

    uci_live_test.py ZEMUR"""

import os
import select
import subprocess
import sys
import tempfile
import time


class Engine:
    def __init__(self, binary, folder):
        self.proc = subprocess.Popen([binary, "-uci", "-xbook"], cwd=folder, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.buffer = b""
        self.lines = []  # every line read so far

    def send(self, text):
        self.proc.stdin.write((text + "\n").encode())
        self.proc.stdin.flush()

    def read_until(self, prefix, seconds):
        """The first line beginning with prefix, and the time it came; fails past seconds."""
        deadline = time.monotonic() + seconds
        while True:
            while b"\n" in self.buffer:
                line, self.buffer = self.buffer.split(b"\n", 1)
                text = line.decode()
                self.lines.append(text)
                if text.startswith(prefix):
                    return text, time.monotonic()
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("no %r within %s s; read %r" % (prefix, seconds, self.lines[-5:]))
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if ready:
                data = os.read(self.proc.stdout.fileno(), 65536)
                if not data:
                    raise AssertionError("the engine ended; read %r" % self.lines[-5:])
                self.buffer += data

    def seen(self, prefix):
        return any(line.startswith(prefix) for line in self.lines)

    def close(self):
        self.send("quit")
        out, err = self.proc.communicate(timeout=10)
        assert self.proc.returncode == 0, self.proc.returncode
        assert err == b"", err


def no_time_answers_by_itself(engine):
    for go in ("go wtime -100 btime 1000", "go wtime 0 btime 0", "go wtime -1 btime -1 winc 100 binc 100"):
        engine.send("position startpos moves e2e4 e7e5")
        engine.send(go)
        engine.read_until("bestmove ", 5)


def ponder_waits_for_ponderhit(engine):
    engine.send("setoption name Ponder value true")
    engine.send("position startpos moves e2e4")
    engine.send("go ponder wtime 4000 btime 4000 winc 0 binc 0")
    engine.read_until("info depth 4", 10)
    engine.send("isready")
    engine.read_until("readyok", 5)
    assert not engine.seen("bestmove"), "answered while pondering"
    engine.send("ponderhit")
    # From the hit, the clock's plan applies: a second or so of the four, not a search on and on.
    line, _ = engine.read_until("bestmove ", 10)
    assert " ponder " in line, line


def ponder_ends_with_stop(engine):
    engine.send("position startpos moves e2e4")
    engine.send("go ponder")
    engine.read_until("info depth 3", 10)
    engine.send("stop")
    engine.read_until("bestmove ", 5)


def finished_search_waits(engine):
    # A mate in one: the search is over at once, but "go infinite" and "go ponder" answer
    # only when told to.
    for go, release in (("go infinite", "stop"), ("go ponder wtime 1000 btime 1000", "ponderhit")):
        engine.send("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1")
        engine.send(go)
        engine.read_until("info depth", 5)
        engine.send("isready")
        engine.read_until("readyok", 5)
        assert not engine.seen("bestmove"), "answered before " + release
        engine.send(release)
        line, _ = engine.read_until("bestmove ", 5)
        assert line.startswith("bestmove a1a8"), line
        engine.lines.clear()


def move_time_is_used(engine):
    engine.send("position startpos")
    engine.send("isready")
    engine.read_until("readyok", 5)
    engine.send("go movetime 400")
    sent = time.monotonic()
    _, came = engine.read_until("bestmove ", 10)
    # The machine can only make it slower; anything much shorter than the move time is a fault.
    assert came - sent >= 0.3, came - sent


def main():
    binary = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as folder:
        for check in (no_time_answers_by_itself, ponder_waits_for_ponderhit, ponder_ends_with_stop,
                      finished_search_waits, move_time_is_used):
            engine = Engine(binary, folder)
            try:
                check(engine)
                engine.close()
            except AssertionError as fault:
                engine.proc.kill()
                print("FAILED %s: %s" % (check.__name__, fault))
                return 1
            print("ok %s" % check.__name__)
    return 0


if __name__ == "__main__":
    sys.exit(main())
