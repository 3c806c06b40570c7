#!/usr/bin/env python3
"""tools/make_openings.py: balanced opening positions for strength tests, as an EPD file.

    make_openings.py ZEMUR COUNT [--seed S] [--engine CMD] [--depth D] [--window CP] > FILE.epd

ZEMUR's genfens draws random legal openings of eight or nine plies and keeps those its own
short search finds within a pawn. With --engine, each is also searched by that UCI engine
(`go depth D`, 10 by default) and kept only when its score is within CP centipawns (50 by
default) of equality, so a stronger engine's judgement can narrow the set. The positions are
written in the order drawn, four fields each; the same arguments give the same file.
"""
import argparse
import shlex
import subprocess
import sys


def drawn_positions(zemur, count, seed):
    command = 'genfens %d seed %d book None' % (count, seed)
    run = subprocess.run([zemur, command, 'quit'], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit('make_openings: %s failed: %s' % (zemur, run.stderr.strip()))
    prefix = 'info string genfens '
    return [' '.join(line[len(prefix):].split()[:4])
            for line in run.stdout.splitlines() if line.startswith(prefix)]


class UciEngine:
    def __init__(self, command):
        self.process = subprocess.Popen(shlex.split(command), stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, bufsize=1)
        self.send('uci')
        self.wait_for('uciok')
        self.send('isready')
        self.wait_for('readyok')

    def send(self, line):
        self.process.stdin.write(line + '\n')
        self.process.stdin.flush()

    def wait_for(self, word):
        lines = []
        while True:
            line = self.process.stdout.readline()
            if not line:
                sys.exit('make_openings: the engine ended before "%s"' % word)
            lines.append(line.split())
            if lines[-1] and lines[-1][0] == word:
                return lines

    # The side to move's last reported score in centipawns; a mate counts as beyond any window.
    def score(self, fen, depth):
        self.send('position fen ' + fen)
        self.send('go depth %d' % depth)
        found = None
        for words in self.wait_for('bestmove'):
            if 'score' in words:
                at = words.index('score')
                kind, value = words[at + 1], int(words[at + 2])
                found = value if kind == 'cp' else 100000
        return found

    def close(self):
        self.send('quit')
        self.process.wait(timeout=10)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('zemur')
    parser.add_argument('count', type=int)
    parser.add_argument('--seed', type=int, default=1)
    parser.add_argument('--engine')
    parser.add_argument('--depth', type=int, default=10)
    parser.add_argument('--window', type=int, default=50)
    args = parser.parse_args()
    if args.count < 1:
        sys.exit('make_openings: COUNT must be at least 1')

    if not args.engine:
        for fen in drawn_positions(args.zemur, args.count, args.seed):
            print(fen)
        return
    # The judge refuses some: draw more, in rounds, until there are enough.
    engine = UciEngine(args.engine)
    kept, asked, scores = [], args.count, {}
    while len(kept) < args.count and asked <= 100000:
        positions = drawn_positions(args.zemur, asked, args.seed)
        kept = []
        for fen in positions:
            if fen not in scores:
                scores[fen] = engine.score(fen, args.depth)
            score = scores[fen]
            if score is not None and abs(score) <= args.window:
                kept.append(fen)
                if len(kept) == args.count:
                    break
        asked *= 2
    engine.close()
    if len(kept) < args.count:
        sys.exit('make_openings: only %d positions within the window' % len(kept))
    for fen in kept:
        print(fen)


if __name__ == '__main__':
    main()
