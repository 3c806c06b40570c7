#!/usr/bin/env python3
"""tools/perft_referee.py: checks the engine's perft counts against Stockfish's, root move by
root move, on a file of positions.

    tools/perft_referee.py CASES [--build DIR] [--uci] [--stockfish PATH] [--jobs N]
                           [--timeout SECONDS] [--self-test]

CASES holds one case a line, "<rules> <depth> <fen>", rules being "standard" or "chess960",
and may end in " ; comment"; blank lines and lines starting with "#" are skipped
(tests/perft/referee_cases.txt is the collection made by tools/referee_positions.py).

For each case Stockfish (/usr/games/stockfish unless --stockfish says otherwise) answers
"go perft <depth>" with UCI_Chess960 set for chess960 cases, and the engine answers the same:
by default DIR/zemur-perft --standard|--chess960 --fen FEN DEPTH (DIR is "build" unless
--build says otherwise); with --uci, DIR/zemur -uci is asked "go perft" over its standard
input the way Stockfish is. Both answers are read as maps from root move to count, plus a
total, and compared. One line is printed a case ("ok" or "DIFF", the rules, the depth,
Stockfish's total, the comment), and under a DIFF the FEN and every move that is counted
differently or only on one side. The last line reads "N cases, M differ, T nodes".

Stockfish is one process a worker for all its cases; when it dies, times out or answers
what cannot be read, it is started again and the case retried, and a case it still cannot
answer is reported as "SKIP" and not counted as ours. When the engine dies, times out,
exits with a non-zero status or prints what cannot be read, that is a DIFF.

--jobs N checks N cases at a time, each worker with its own processes; the lines still come
out in the file's order. --self-test puts a second Stockfish, driven the way --uci drives
the engine, in the engine's place: a check of this script and of the case file.

Exit status: 0 when every case agrees, 1 when one differs, 2 when none differs but one went
unchecked, 3 for a file or option that cannot be used."""

import argparse
import collections
import concurrent.futures
import os
import queue
import re
import subprocess
import sys
import threading

STOCKFISH = "/usr/games/stockfish"
RETRIES = 3  # tries Stockfish gets at one case before it is skipped

Case = collections.namedtuple("Case", "line rules depth fen comment")
Count = collections.namedtuple("Count", "moves total")

MOVE_LINE = re.compile(r"([a-h][1-8][a-h][1-8][nbrq]?): (\d+)")
NODES_LINE = re.compile(r"Nodes searched: (\d+)")
PERFT_LINE = re.compile(r"perft (\d+): (\d+)")


class EngineFault(Exception):
    """A program did not answer as it should: died, timed out or printed what cannot be read."""


def describe_status(status):
    return f"killed by signal {-status}" if status < 0 else f"exit status {status}"


# ---------------------------------------------------------------------------- the case file

def parse_case(text, line):
    """One line of the case file as a Case, or None for a blank line or a comment."""
    body, _, comment = text.partition(";")
    words = body.split()
    if not words or words[0].startswith("#"):
        return None
    if len(words) < 3 or words[0] not in ("standard", "chess960") or not words[1].isdigit():
        raise ValueError(f"line {line}: expected '<standard|chess960> <depth> <fen>'")
    if int(words[1]) < 1:
        raise ValueError(f"line {line}: the depth must be at least 1")
    return Case(line, words[0], int(words[1]), " ".join(words[2:]), comment.strip())


def read_cases(path):
    with open(path, encoding="utf-8") as file:
        cases = [parse_case(text, number) for number, text in enumerate(file, 1)]
    return [case for case in cases if case is not None]


# ------------------------------------------------------------------- a UCI program's answer

class Process:
    """A child process spoken to line by line; every read waits at most a given time."""

    def __init__(self, command):
        self.command = command
        self.child = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._read_all, daemon=True).start()

    def _read_all(self):
        for text in self.child.stdout:
            self.lines.put(text.rstrip("\r\n"))
        self.lines.put(None)  # end of output: the process closed it or died

    def send(self, text):
        try:
            self.child.stdin.write(text + "\n")
            self.child.stdin.flush()
        except (BrokenPipeError, OSError, ValueError):
            raise EngineFault(f"{self.command[0]} is gone (it stopped reading)") from None

    def read_line(self, timeout):
        try:
            text = self.lines.get(timeout=timeout)
        except queue.Empty:
            raise EngineFault(f"{self.command[0]} said nothing for {timeout:g} s") from None
        if text is None:
            status = describe_status(self.child.wait())
            raise EngineFault(f"{self.command[0]} died ({status})")
        return text

    def wait_for(self, word, timeout):
        """Reads lines up to the one that is WORD."""
        while self.read_line(timeout).strip() != word:
            pass

    def close(self):
        try:
            self.send("quit")
            self.child.stdin.close()
            self.child.wait(timeout=5)
        except (EngineFault, OSError, subprocess.TimeoutExpired):
            pass
        if self.child.poll() is None:
            self.child.kill()
            self.child.wait()


def read_uci_perft(process, timeout):
    """Reads the answer to "go perft": "<move>: <count>" lines, then "Nodes searched: <n>".
    Blank lines and "info" lines are passed over; any other line is a fault."""
    moves = {}
    while True:
        text = process.read_line(timeout).strip()
        if not text or text.startswith("info"):
            continue
        nodes = NODES_LINE.fullmatch(text)
        if nodes:
            return Count(moves, int(nodes.group(1)))
        add_move_line(moves, text)


def add_move_line(moves, text):
    match = MOVE_LINE.fullmatch(text)
    if not match:
        raise EngineFault(f"unexpected line {text!r}")
    if match.group(1) in moves:
        raise EngineFault(f"{match.group(1)} is counted twice")
    moves[match.group(1)] = int(match.group(2))


class UciPerft:
    """A UCI program kept open for many cases, started again after it fails."""

    def __init__(self, command, timeout):
        self.command = command
        self.timeout = timeout
        self.process = None
        self.chess960 = False

    def start(self):
        self.process = Process(self.command)
        self.process.send("uci")
        self.process.wait_for("uciok", self.timeout)
        self.chess960 = False

    def perft(self, case):
        try:
            if self.process is None:
                self.start()
            return self._ask(case)
        except EngineFault:
            self.close()
            raise

    def set_rules(self, rules):
        """Sets UCI_Chess960 for RULES ("standard" or "chess960") and waits for the program."""
        chess960 = rules == "chess960"
        if chess960 != self.chess960:
            self.process.send(f"setoption name UCI_Chess960 value {str(chess960).lower()}")
            self.chess960 = chess960
        self.process.send("isready")
        self.process.wait_for("readyok", self.timeout)

    def _ask(self, case):
        self.set_rules(case.rules)
        self.process.send(f"position fen {case.fen}")
        self.process.send(f"go perft {case.depth}")
        return read_uci_perft(self.process, self.timeout)

    def close(self):
        if self.process is not None:
            self.process.close()
            self.process = None


# ----------------------------------------------------------------- the zemur-perft answer

def parse_perft_output(text, depth):
    """Reads zemur-perft's output: "<move>: <count>" lines, "perft <depth>: <total>", then a
    line starting "time " and nothing more."""
    lines = text.splitlines()
    moves = {}
    for index, line in enumerate(lines):
        total = PERFT_LINE.fullmatch(line)
        if total:
            break
        add_move_line(moves, line)
    else:
        raise EngineFault("no 'perft <depth>: <total>' line")
    if int(total.group(1)) != depth:
        raise EngineFault(f"counted depth {total.group(1)}, not {depth}")
    rest = lines[index + 1:]
    if len(rest) != 1 or not rest[0].startswith("time "):
        raise EngineFault(f"expected one 'time ...' line after the total, got {rest!r}")
    return Count(moves, int(total.group(2)))


def run_perft_binary(build, case, timeout):
    rules = "--chess960" if case.rules == "chess960" else "--standard"
    command = [os.path.join(build, "zemur-perft"), rules, "--fen", case.fen, str(case.depth)]
    try:
        result = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise EngineFault(f"zemur-perft ran over {timeout:g} s") from None
    except OSError as error:
        raise EngineFault(f"cannot run {command[0]}: {error.strerror}") from None
    if result.returncode != 0:
        said = result.stderr.strip().splitlines()
        raise EngineFault(f"zemur-perft {describe_status(result.returncode)}"
                          + (f": {said[0]}" if said else ""))
    return parse_perft_output(result.stdout, case.depth)


# ------------------------------------------------------------------------------ comparing

def differences(reference, ours):
    """The lines that tell where OURS differs from REFERENCE; none when they agree."""
    lines = []
    for move in sorted(reference.moves.keys() | ours.moves.keys()):
        theirs, mine = reference.moves.get(move), ours.moves.get(move)
        if mine is None:
            lines.append(f"  {move}: missing from ours (stockfish {theirs})")
        elif theirs is None:
            lines.append(f"  {move}: ours {mine}, not a legal move for stockfish")
        elif mine != theirs:
            lines.append(f"  {move}: stockfish {theirs}, ours {mine} ({mine - theirs:+d})")
    if ours.total != reference.total:
        lines.append(f"  total: stockfish {reference.total}, ours {ours.total}")
    if ours.total != sum(ours.moves.values()):
        lines.append(f"  ours: total {ours.total} is not the sum of its moves "
                     f"{sum(ours.moves.values())}")
    return lines


class Referee:
    """Checks cases; every thread that calls check() gets processes of its own."""

    def __init__(self, options):
        self.options = options
        self.local = threading.local()
        self.sessions = []
        self.lock = threading.Lock()

    def _session(self, name, command):
        session = getattr(self.local, name, None)
        if session is None:
            session = UciPerft(command, self.options.timeout)
            setattr(self.local, name, session)
            with self.lock:
                self.sessions.append(session)
        return session

    def reference(self, case):
        """Stockfish's count, or None when it failed RETRIES times."""
        stockfish = self._session("stockfish", [self.options.stockfish])
        for _ in range(RETRIES):
            try:
                return stockfish.perft(case)
            except EngineFault as error:
                failure = error
        print(f"stockfish failed on line {case.line}: {failure}", file=sys.stderr)
        return None

    def ours(self, case):
        options = self.options
        if options.self_test:
            return self._session("engine", [options.stockfish]).perft(case)
        if options.uci:
            zemur = os.path.join(options.build, "zemur")
            return self._session("engine", [zemur, "-uci"]).perft(case)
        return run_perft_binary(options.build, case, options.timeout)

    def check(self, case):
        """("ok" | "DIFF" | "SKIP", Stockfish's total, the detail lines) for one case."""
        reference = self.reference(case)
        if reference is None:
            return "SKIP", 0, ["  stockfish could not count it"]
        try:
            lines = differences(reference, self.ours(case))
        except EngineFault as error:
            lines = [f"  ours: {error}"]
        if lines:
            return "DIFF", reference.total, [f"  line {case.line}: {case.fen}"] + lines
        return "ok", reference.total, []

    def close(self):
        for session in self.sessions:
            session.close()


# ---------------------------------------------------------------------------------- main

def report(case, verdict, total, lines):
    comment = f"  {case.comment}" if case.comment else ""
    print(f"{verdict:<4} {case.rules:<8} {case.depth} {total:>11}{comment}")
    for line in lines:
        print(line)
    sys.stdout.flush()


def run(cases, options):
    """Checks every case and prints its line; returns the count of each verdict and the nodes."""
    verdicts = collections.Counter()
    nodes = 0
    referee = Referee(options)
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
            for case, (verdict, total, lines) in zip(cases, pool.map(referee.check, cases)):
                report(case, verdict, total, lines)
                verdicts[verdict] += 1
                nodes += total
    finally:
        referee.close()
    return verdicts, nodes


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description="Compares the engine's perft with Stockfish's.")
    parser.add_argument("cases", help="the case file")
    parser.add_argument("--build", default="build", help="the folder of zemur-perft and zemur")
    parser.add_argument("--uci", action="store_true", help="ask zemur -uci, not zemur-perft")
    parser.add_argument("--stockfish", default=STOCKFISH, help="the referee's binary")
    parser.add_argument("--jobs", type=int, default=1, help="cases checked at a time")
    parser.add_argument("--timeout", type=float, default=600,
                        help="seconds either program may take over a case (default 600)")
    parser.add_argument("--self-test", action="store_true",
                        help="put a second Stockfish in the engine's place")
    options = parser.parse_args(argv)
    if options.jobs < 1:
        parser.error("--jobs must be at least 1")
    return options


def main(argv):
    options = parse_arguments(argv)
    try:
        cases = read_cases(options.cases)
    except (OSError, ValueError, UnicodeDecodeError) as error:
        print(f"perft_referee: {options.cases}: {error}", file=sys.stderr)
        return 3
    verdicts, nodes = run(cases, options)
    skipped = f", {verdicts['SKIP']} unchecked" if verdicts["SKIP"] else ""
    print(f"{len(cases)} cases, {verdicts['DIFF']} differ, {nodes} nodes{skipped}")
    if verdicts["DIFF"]:
        return 1
    return 2 if verdicts["SKIP"] else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
