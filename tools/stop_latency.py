#!/usr/bin/env python3
"""tools/stop_latency.py: how long the UCI mode takes to answer "stop" and "isready" while it
searches. Starts ZEMUR -uci, and for each position of a small set sends "go infinite", waits a
while, sends "isready" and then "stop", and measures the time from each line's sending to its
answer ("readyok", "bestmove"). Prints every reading and the worst of each.

    tools/stop_latency.py ZEMUR [--rounds N] [--think MS]"""

import argparse
import os
import select
import subprocess
import sys
import time

POSITIONS = [
    "startpos",
    "fen r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 1 5",
    "fen 2r3k1/pp3ppp/2n5/3q4/3P4/P4N2/1P3PPP/R2Q2K1 b - - 0 20",
    "fen 8/5pk1/6p1/8/3R4/6P1/r4PKP/8 w - - 0 40",
]


def read_until(proc, prefix, buffer):
    """Reads lines until one begins with prefix; returns (line, time it arrived)."""
    while True:
        while b"\n" in buffer[0]:
            line, rest = buffer[0].split(b"\n", 1)
            buffer[0] = rest
            if line.startswith(prefix):
                return line.decode(), time.perf_counter()
        ready, _, _ = select.select([proc.stdout], [], [], 10)
        if not ready:
            raise RuntimeError("no %r within 10 s" % prefix)
        data = os.read(proc.stdout.fileno(), 65536)
        if not data:
            raise RuntimeError("the engine ended")
        buffer[0] += data


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("zemur")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--think", type=int, default=300, help="ms of search before isready")
    opts = parser.parse_args()
    proc = subprocess.Popen([opts.zemur, "-uci", "-xbook"], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, bufsize=0)
    buffer = [b""]

    def send(text):
        proc.stdin.write((text + "\n").encode())
        return time.perf_counter()

    send("uci")
    read_until(proc, b"uciok", buffer)
    stops, readies = [], []
    for _ in range(opts.rounds):
        for position in POSITIONS:
            send("ucinewgame")
            send("position " + position)
            send("go infinite")
            time.sleep(opts.think / 1000)
            sent = send("isready")
            _, answered = read_until(proc, b"readyok", buffer)
            readies.append((answered - sent) * 1000)
            time.sleep(0.05)
            sent = send("stop")
            line, answered = read_until(proc, b"bestmove", buffer)
            stops.append((answered - sent) * 1000)
            print("%-60.60s %s  readyok %.2f ms  bestmove %.2f ms"
                  % (position, line, readies[-1], stops[-1]))
    send("quit")
    proc.wait(timeout=10)
    print("isready: worst %.2f ms, mean %.2f ms over %d" % (max(readies), sum(readies) / len(readies), len(readies)))
    print("stop:    worst %.2f ms, mean %.2f ms over %d" % (max(stops), sum(stops) / len(stops), len(stops)))
    return 0 if max(stops) < 10 else 1


if __name__ == "__main__":
    sys.exit(main())
