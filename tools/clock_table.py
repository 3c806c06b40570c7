#!/usr/bin/env python3
"""tools/clock_table.py: how a UCI engine spent its clock in cutechess-cli games, read off the
cutechess.log that cutechess-cli writes with -debug (and ../shared/cutechess/match.sh keeps).

    tools/clock_table.py cutechess.log [--name Zemur]

For every game of the engine named NAME: the share of the base time and the increments used by
its 20th move, the least clock it kept after a move (before the increment is added), the clock
it had left after its 40th move, the moves it answered with no completed depth while it had at
least 20 ms, and the share of its thinking spent after its last completed depth (time thrown
away). A last line sums up all games."""

import argparse
import re
import sys

LINE = re.compile(r"^(\d+) ([<>])([^(]+)\((\d+)\): (.*)$")


def side_to_move(position):
    words = position.split()
    side = 0
    if len(words) > 1 and words[1] == "fen" and len(words) > 3:
        side = 0 if words[3] == "w" else 1
    if "moves" in words:
        side ^= (len(words) - words.index("moves") - 1) % 2
    return side


def number_after(words, key):
    return int(words[words.index(key) + 1]) if key in words else None


class Game:
    def __init__(self):
        self.moves = []  # (clock at go, increment, think ms, thrown ms, had a depth)


def read_games(path, name):
    games, current = [], {}
    position, go = {}, {}
    for raw in open(path, encoding="utf-8", errors="replace"):
        m = LINE.match(raw.rstrip("\n"))
        if not m or m.group(3) != name:
            continue
        stamp, direction, who, text = int(m.group(1)), m.group(2), m.group(4), m.group(5)
        if direction == ">":
            if text == "ucinewgame":
                current[who] = Game()
                games.append(current[who])
            elif text.startswith("position "):
                position[who] = text
            elif text.startswith("go ") and who in current:
                words = text.split()
                side = side_to_move(position.get(who, "position startpos"))
                clock = number_after(words, "wtime" if side == 0 else "btime")
                inc = number_after(words, "winc" if side == 0 else "binc") or 0
                go[who] = {"start": stamp, "clock": clock, "inc": inc, "last": None}
        elif who in go:
            if text.startswith("info depth"):
                go[who]["last"] = stamp
            elif text.startswith("bestmove") and who in current:
                g = go.pop(who)
                think = stamp - g["start"]
                thrown = stamp - g["last"] if g["last"] is not None else think
                current[who].moves.append((g["clock"], g["inc"], think, thrown, g["last"] is not None))
    return [g for g in games if g.moves]


def percent(part, whole):
    return 100.0 * part / whole if whole else 0.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("log")
    parser.add_argument("--name", default="Zemur")
    args = parser.parse_args()
    games = read_games(args.log, args.name)
    if not games:
        sys.exit("no games of %s in %s" % (args.name, args.log))
    print("game  moves  used@20  least-left  left@40  no-depth  thrown")
    all_think = all_thrown = no_depth_total = 0
    least_overall = None
    for n, g in enumerate(games, 1):
        clocks = [c for c, _, _, _, _ in g.moves if c is not None]
        if not clocks:
            continue
        first, inc = g.moves[0][0], g.moves[0][1]
        used20 = "-"
        if len(g.moves) > 20 and g.moves[20][0] is not None:
            used20 = "%.0f%%" % percent(first + 20 * inc - g.moves[20][0], first + 20 * inc)
        least = min(c - t for c, _, t, _, _ in g.moves if c is not None)
        left40 = "-"
        if len(g.moves) >= 40 and g.moves[39][0] is not None:
            left40 = "%d ms" % (g.moves[39][0] - g.moves[39][2])
        no_depth = sum(1 for c, _, _, _, d in g.moves if not d and c is not None and c >= 20)
        think = sum(t for _, _, t, _, _ in g.moves)
        thrown = sum(x for _, _, _, x, _ in g.moves)
        all_think += think
        all_thrown += thrown
        no_depth_total += no_depth
        least_overall = least if least_overall is None else min(least_overall, least)
        print("%4d  %5d  %7s  %7d ms  %7s  %8d  %5.1f%%" % (n, len(g.moves), used20, least, left40,
                                                         no_depth, percent(thrown, think)))
    print("all: %d games, least clock left after a move %d ms, moves with no depth %d, thrown away %.1f%%"
          % (len(games), least_overall, no_depth_total, percent(all_thrown, all_think)))


if __name__ == "__main__":
    main()
