#!/usr/bin/env python3
"""tools/search_referee.py: checks what the UCI mode's search finds (mates, en-passant captures,
stalemates and repetitions) against Stockfish's verdicts on a file of positions.

    tools/search_referee.py --from-file tests/search/referee_positions.txt [CHECK ...]
    tools/search_referee.py --generate [--seed S] [--output FILE] [CHECK ...]
    options: [--engine PATH] [--stockfish PATH] [--openings EPD] [--timeout SECONDS]

CHECK is mates, enpassant or draws; with none given, all three are run.

--generate makes the position file (by default tests/search/referee_positions.txt), then runs
the checks on it. The same seed, Stockfish and openings give the same file: every Stockfish
search starts from "ucinewgame" at a fixed depth on one thread, and each game has its own
seeded random numbers. Games start from a line of the openings file or from 6 to 10 random
legal moves; Stockfish plays them at "go depth 10" to "go depth 14", with a random legal move
now and then (more often early, never once a side is clearly ahead, and a double pawn step
beside an enemy pawn often), until checkmate, stalemate, a threefold repetition, the fifty-move
rule or 240 plies. From the games come:
  - mates: the last 14 positions before a checkmate that Stockfish at "go depth 22" scores
    "mate N" with |N| <= 6 (negative: the side to move is mated); one line now and then sees
    a mate longer than the shortest, so N is the shortest mate of that line, of MultiPV 6 at
    depth 22 and of one line at depth 30, and for a mated side the longest of those shortest
    mates after each of its moves (found the same way); at most 4 for each N and 4 a game;
    and hand-made ones (KQ v K, KR v K, back ranks, mates by en passant);
  - enpassant captures: after each legal double step that lands beside an enemy pawn,
    Stockfish at "go depth 16" with MultiPV 2; kept when its best move is the en-passant
    capture and its second best is at least 150 centipawns worse (a mate against none counts
    as more), and the capture does not lose anyway (it scores above -400 cp); up to 24, with
    two hand-made ones;
  - enpassant double steps to avoid: the position before such a double step, kept when
    Stockfish's best reply to it is the en-passant capture and "go depth 16 searchmoves
    <step>" scores it at least 150 centipawns under Stockfish's best move, which scores above
    -400 cp; up to 12, with two hand-made ones;
  - draws: a hand-made table of stalemate traps and perpetual checks or repetitions, each
    kept when Stockfish at "go depth 20" agrees (score cp 0 for the drawing side, a mate or
    at least 300 cp without a stalemating move for the winning side).
A position that Stockfish does not confirm is left out, and said so on standard error.

The file has one case a line, five fields split by " | ": the check, the FEN, the moves
played from it ("-" for none), Stockfish's verdict, and where the case comes from:
    mates | <fen> | <moves> | mate N
    enpassant | <fen> | <moves> | capture <move> margin <cp|mate>
    enpassant | <fen> | <moves> | avoid <double step> loss <cp|mate> reply <capture>
    draws | <fen> | <moves> | draw [else <score of the second best move>]
    draws | <fen> | <moves> | win <score> avoid <stalemating move> ...
Blank lines and lines starting with "#" are skipped.

The engine (build/zemur -uci unless --engine says otherwise) is started once, with
"setoption name OwnBook value false" and "setoption name Hash value 16", and gets
"ucinewgame" before each position. What each check asks of it:
  - mates: "go depth D", D = 2|N| + 4, at least 8 and at most 16. "exact" when the last
    "info depth" line says "score mate N", the bestmove is the first move of its pv, and
    Stockfish finds the pv legal, 2N - 1 plies long (2|N| when mated) and ending in
    checkmate ("go perft 1" counts no move and "d" shows a checker); "short" when that line
    has a mate score for the right side but not all of that; "missed" otherwise. Under a
    position that is not exact, Stockfish takes a second look at depth 30, at the position
    and at our bestmove alone ("searchmoves"). A shorter mate than N whose pv mates and that
    this look gives our move too (for a side that is mated, also as Stockfish's own best move)
    is "toolong": Stockfish's N was not the shortest, and it is not held against the engine.
    The check passes when every position is exact or toolong.
  - enpassant: "go depth 8" for a capture, "go depth 12" for a double step to avoid (what the
    step costs is often a weakness that shows only a few plies on). The check passes when the bestmove is Stockfish's en-passant
    capture in at least 90% of the capture cases (18 of 20) and never is the double step of
    an avoid case.
  - draws: "go depth 12". A draw case needs "score cp 0"; a win case a mate for the side to
    move or at least 300 cp, and a bestmove that does not stalemate.
Each position gets a line (its verdict, what the engine said, the case's origin; under a
failure also the FEN and what Stockfish said), and each check a summary line. When Stockfish
fails (dies, hangs) it is started again and asked again, 3 times at most; a position it still
cannot answer is "skip" and not counted against the engine. When the engine dies or hangs,
the position fails and the engine is started again. No more than two programs run at a time.

Exit status: 0 when every check run passes, 1 when one fails, 2 when none fails but a
position went unchecked (or for a bad option, from argparse), 3 for a file that cannot be
read or a generation that cannot finish."""

import argparse
import collections
import concurrent.futures
import math
import os
import random
import sys
import threading

sys.dont_write_bytecode = True  # importing the perft referee leaves no __pycache__ in tools/
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from perft_referee import EngineFault, Process  # noqa: E402  (a child process, line by line)

HERE = os.path.dirname(os.path.abspath(__file__))
POSITIONS = os.path.join(HERE, "..", "tests", "search", "referee_positions.txt")
OPENINGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "openings", "balanced-8ply.epd")
ENGINE = "build/zemur"
STOCKFISH = "/usr/games/stockfish"
START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
CHECKS = ("mates", "enpassant", "draws")

RETRIES = 3             # tries Stockfish gets at one question before the position is skipped
MATE_VALUE = 100_000    # a mate in N is worth MATE_VALUE - N when scores are compared
MARGIN = 150            # centipawns by which the en-passant capture (or the step) must stand out
WIN_CP = 300            # the least cp score that counts as winning in the draws check
LOST_CP = 400           # an en-passant case whose best score is this low or lower is left out
CAPTURE_SHARE = 0.9     # share of capture cases the engine must play (18 of 20)
CAPTURE_DEPTH = 8       # the depth at which a winning en-passant capture must be found
AVOID_DEPTH = 12        # a double step's cost is often positional, seen a few plies later

# Generation
GAMES = 160             # games at most
MATE_QUOTA = 4          # positions for each N in -6..-1 and 1..6
MATES_PER_GAME = 4
MATE_LOOKBACK = 14      # positions before the checkmate that are searched at depth 22
MATE_LINES = 6          # MultiPV of the second search that settles a mate's length
CAPTURE_QUOTA = 24
AVOID_QUOTA = 12
EP_PER_GAME = 2         # of each kind
SIDELINES_PER_GAME = 12  # double steps a game may search at depth 16
MAX_PLIES = 240

# Hand-made mates: FEN, moves, what it is. Stockfish gives the N.
HAND_MATES = [
    ("k7/8/2K5/8/8/8/8/7Q w - - 0 1", [], "hand: KQ v K"),
    ("8/k7/2K5/8/8/8/8/7Q b - - 0 1", [], "hand: KQ v K, the lone king to move"),
    ("7k/8/5K2/8/8/8/8/6Q1 b - - 0 1", [], "hand: KQ v K, the lone king to move"),
    ("1k6/8/2K5/8/8/8/8/7R w - - 0 1", [], "hand: KR v K"),
    ("3k4/8/3K4/8/8/8/8/7R b - - 0 1", [], "hand: KR v K, the lone king to move"),
    ("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", [], "hand: back rank"),
    ("1r4k1/5ppp/8/8/8/8/1Q3PPP/3R2K1 w - - 0 1", [], "hand: back rank, a rook to take"),
    ("3rkr2/3p1p2/8/4P3/2B5/8/8/4R1K1 b - - 0 1", ["f7f5"], "hand: mate by en passant"),
    ("4r1k1/8/8/2b5/4p3/8/3P1P2/3RKR2 w - - 0 1", ["f2f4"], "hand: mate by en passant, black"),
]

# Hand-made en-passant cases: FEN, moves, the double step (to avoid) or None (a capture case).
HAND_EN_PASSANT = [
    ("3rkr2/3p1p2/8/4P3/2B5/8/8/4R1K1 b - - 0 1", ["f7f5"], None, "hand: e.p. mates"),
    ("4r1k1/8/8/2b5/4p3/8/3P1P2/3RKR2 w - - 0 1", ["f2f4"], None, "hand: e.p. mates, black"),
    ("3rkr2/3p1p2/8/4P3/2B5/8/8/4R1K1 b - - 0 1", [], "f7f5", "hand: f7f5 is mated by e.p."),
    ("4r1k1/8/8/2b5/4p3/8/3P1P2/3RKR2 w - - 0 1", [], "f2f4", "hand: f2f4 is mated by e.p."),
]

# Hand-made draws table: FEN, moves, "draw" or "win", what it is.
HAND_DRAWS = [
    ("k5r1/p2N4/P1P5/8/3Q4/8/5P1P/7K b - - 0 1", [], "draw",
     "hand: boxed king, the rook gives itself up on g1 for stalemate"),
    ("7k/QQ4pp/8/4q3/8/8/6P1/7K b - - 0 1", [], "draw",
     "hand: two queens down, perpetual check from e1 and h4"),
    ("4k3/8/8/8/8/8/8/3QK3 w - - 0 1", ["d1d2", "e8e7", "d2d1", "e7e8", "d1d2", "e8e7", "d2d1"],
     "draw", "hand: KQ v K, e7e8 repeats the position a third time"),
    ("3qk3/8/8/8/8/8/8/4K3 b - - 0 1", ["d8d7", "e1e2", "d7d8", "e2e1", "d8d7", "e1e2", "d7d8"],
     "draw", "hand: KQ v K, e2e1 repeats the position a third time, white"),
    ("k7/p2N4/P1P5/4r3/3Q4/8/5P1P/7K w - - 0 1", [], "win",
     "hand: taking the rook on e5 stalemates, Nxe5 mates"),
    ("7k/8/6K1/8/8/8/8/5Q2 w - - 0 1", [], "win", "hand: KQ v K, Qf7 stalemates"),
    ("8/8/8/8/6Q1/8/5K1p/7k w - - 0 1", [], "win", "hand: KQ v K+P, most quiet moves stalemate"),
    ("k7/2K5/8/8/8/8/8/1Q6 w - - 0 1", [], "win", "hand: KQ v K, Qb6 stalemates"),
]

Case = collections.namedtuple("Case", "check fen moves verdict origin")
Info = collections.namedtuple("Info", "depth multipv score bound pv")
Search = collections.namedtuple("Search", "infos bestmove")
Look = collections.namedtuple("Look", "fen checkers legal")


class StockfishGone(Exception):
    """Stockfish failed RETRIES times at one question: the position cannot be judged."""


# ------------------------------------------------------------------------------- scores

def parse_info(text):
    """An "info" line as an Info; depth and score are None when the line has none."""
    words = text.split()
    depth, multipv, score, bound, pv = None, 1, None, None, []
    index = 1
    while index < len(words):
        word = words[index]
        if word == "string":
            break
        if word == "pv":
            pv = words[index + 1:]
            break
        if word in ("depth", "multipv") and index + 1 < len(words):
            value = int(words[index + 1])
            if word == "depth":
                depth = value
            else:
                multipv = value
            index += 2
            continue
        if word == "score" and index + 2 < len(words):
            score = (words[index + 1], int(words[index + 2]))
            index += 3
            continue
        if word in ("lowerbound", "upperbound"):
            bound = word
        index += 1
    return Info(depth, multipv, score, bound, pv)


def score_value(score):
    """A score as one number for comparing: mates beyond every cp score, shorter ones more."""
    kind, number = score
    if kind == "cp":
        return number
    return MATE_VALUE - number if number > 0 else -MATE_VALUE - number


def show_score(score):
    return "no score" if score is None else f"{score[0]} {score[1]}"


def is_mate_for_mover(score):
    return score is not None and score[0] == "mate" and score[1] > 0


def margin_text(better, worse):
    """How much BETTER beats WORSE: cp, or "mate" when only one of them is a mate score."""
    if (better[0] == "mate") != (worse[0] == "mate"):
        return "mate"
    return str(score_value(better) - score_value(worse))


def margin_value(text):
    return math.inf if text == "mate" else int(text)


# ------------------------------------------------------------------------------ the board

def piece_at(fen, square):
    """The FEN letter of the piece on SQUARE ("e4"), or None for an empty square."""
    rows = fen.split()[0].split("/")
    row = rows[8 - int(square[1])]
    column = 0
    for letter in row:
        if letter.isdigit():
            column += int(letter)
            continue
        if column == ord(square[0]) - ord("a"):
            return letter
        column += 1
    return None


def side_to_move(fen):
    return fen.split()[1]


def own_pawn(fen):
    return "P" if side_to_move(fen) == "w" else "p"


def double_steps_beside_pawns(fen, legal):
    """The legal double pawn steps that land beside an enemy pawn."""
    pawn = own_pawn(fen)
    enemy = pawn.swapcase()
    start, landing = ("2", "4") if pawn == "P" else ("7", "5")
    steps = []
    for move in legal:
        if move[1] != start or move[3] != landing or move[0] != move[2]:
            continue
        if piece_at(fen, move[:2]) != pawn:
            continue
        beside = [chr(ord(move[0]) + step) + landing for step in (-1, 1)]
        if any(square[0] in "abcdefgh" and piece_at(fen, square) == enemy for square in beside):
            steps.append(move)
    return steps


def en_passant_captures(fen, legal):
    """The legal en-passant captures in FEN (Stockfish's FEN shows the square when a pawn
    stands beside the one that stepped)."""
    target = fen.split()[3]
    if target == "-":
        return []
    pawn = own_pawn(fen)
    return [move for move in legal
            if move[2:4] == target and move[0] != move[2] and piece_at(fen, move[:2]) == pawn]


# ------------------------------------------------------------------------ a UCI program

class Uci:
    """A UCI program kept open across positions; a fault closes it, the next use restarts it."""

    def __init__(self, command, options, timeout):
        self.command = command
        self.options = options
        self.timeout = timeout
        self.process = None
        self.multipv = 1

    def start(self):
        self.process = Process(self.command)
        self.process.send("uci")
        self.process.wait_for("uciok", self.timeout)
        for name, value in self.options:
            self.process.send(f"setoption name {name} value {value}")
        self.multipv = 1
        self.ready()

    def ready(self):
        self.process.send("isready")
        self.process.wait_for("readyok", self.timeout)

    def close(self):
        if self.process is not None:
            self.process.close()
            self.process = None

    def _run(self, ask):
        try:
            if self.process is None:
                self.start()
            return ask()
        except EngineFault:
            self.close()
            raise

    def _position(self, fen, moves):
        self.process.send(f"position fen {fen}" + (" moves " + " ".join(moves) if moves else ""))

    def search(self, fen, moves, go, multipv=1):
        """A fresh search ("ucinewgame" first) of FEN after MOVES with "go GO"."""
        def ask():
            if multipv != self.multipv:
                self.process.send(f"setoption name MultiPV value {multipv}")
                self.multipv = multipv
            self.process.send("ucinewgame")
            self.ready()
            self._position(fen, moves)
            self.process.send(f"go {go}")
            infos = []
            while True:
                text = self.process.read_line(self.timeout).strip()
                if text.startswith("info"):
                    infos.append(parse_info(text))
                elif text.startswith("bestmove"):
                    words = text.split()
                    return Search(infos, words[1] if len(words) > 1 else "")
        return self._run(ask)

    def look(self, fen, moves=()):
        """Stockfish's "d" FEN and checkers, and the legal moves by "go perft 1"."""
        def ask():
            self._position(fen, list(moves))
            self.process.send("d")
            board_fen = None
            while True:
                text = self.process.read_line(self.timeout).strip()
                if text.startswith("Fen:"):
                    board_fen = text[4:].strip()
                elif text.startswith("Checkers:"):
                    checkers = text[9:].split()
                    break
            if board_fen is None:
                raise EngineFault("no Fen: line in the answer to d")
            self.process.send("go perft 1")
            legal = []
            while True:
                text = self.process.read_line(self.timeout).strip()
                if text.startswith("Nodes searched"):
                    return Look(board_fen, checkers, legal)
                if ":" in text:
                    legal.append(text.split(":")[0])
        return self._run(ask)


def last_scored(search):
    """The last "info depth" line that has a score, or None."""
    scored = [info for info in search.infos if info.depth is not None and info.score is not None]
    return scored[-1] if scored else None


def principal_lines(search):
    """Stockfish's last exact line for each MultiPV index, best first."""
    lines = {}
    for info in search.infos:
        if info.depth is not None and info.score is not None and info.bound is None and info.pv:
            lines[info.multipv] = info
    return [lines[index] for index in sorted(lines)]


class Stockfish:
    """Stockfish asked with retries: a question it fails RETRIES times raises StockfishGone."""

    def __init__(self, path, timeout):
        self.uci = Uci([path], [("Threads", 1), ("Hash", 16)], timeout)

    def _ask(self, method, *arguments, **keywords):
        for _ in range(RETRIES):
            try:
                return method(*arguments, **keywords)
            except EngineFault as error:
                failure = error
        raise StockfishGone(str(failure))

    def search(self, fen, moves, go, multipv=1):
        return self._ask(self.uci.search, fen, moves, go, multipv)

    def look(self, fen, moves=()):
        return self._ask(self.uci.look, fen, moves)

    def close(self):
        self.uci.close()


# ---------------------------------------------------------------------------- the file

def parse_case(text, number):
    """One line of the position file as a Case, or None for a blank line or a comment."""
    text = text.strip()
    if not text or text.startswith("#"):
        return None
    fields = [field.strip() for field in text.split(" | ")]
    if len(fields) != 5 or fields[0] not in CHECKS or len(fields[1].split()) != 6:
        raise ValueError(f"line {number}: expected '<check> | <fen> | <moves> | <verdict> | "
                         f"<origin>'")
    moves = [] if fields[2] == "-" else fields[2].split()
    verdict = fields[3].split()
    kinds = {"mates": ("mate",), "enpassant": ("capture", "avoid"), "draws": ("draw", "win")}
    if not verdict or verdict[0] not in kinds[fields[0]]:
        raise ValueError(f"line {number}: a {fields[0]} case's verdict starts with one of "
                         f"{', '.join(kinds[fields[0]])}")
    return Case(fields[0], fields[1], moves, verdict, fields[4])


def read_cases(path):
    with open(path, encoding="utf-8") as file:
        cases = [parse_case(text, number) for number, text in enumerate(file, 1)]
    return [case for case in cases if case is not None]


def case_line(case):
    moves = " ".join(case.moves) if case.moves else "-"
    return " | ".join([case.check, case.fen, moves, " ".join(case.verdict), case.origin])


def write_cases(path, cases, seed):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    counts = collections.Counter(case.check for case in cases)
    with open(path, "w", encoding="utf-8") as file:
        file.write("# Positions for tools/search_referee.py, made by "
                   f"'tools/search_referee.py --generate --seed {seed}'.\n")
        file.write("# Fields: check | FEN | moves from it | Stockfish's verdict | origin\n")
        file.write("# " + ", ".join(f"{check} {counts[check]}" for check in CHECKS) + "\n")
        for case in cases:
            file.write(case_line(case) + "\n")


# ----------------------------------------------------------------------- Stockfish verdicts

def shortest_mate(stockfish, fen, moves):
    """The shortest mate in moves for the side to move that Stockfish finds: the least of its
    one line at "go depth 22", the best of MultiPV 6 at depth 22 (six moves with a search of
    their own) and one line at depth 30; None when none of them is a mate for the side to
    move. Any one of them alone now and then sees a mate longer than the shortest."""
    found = []
    for go, lines in (("depth 22", 1), ("depth 22", MATE_LINES), ("depth 30", 1)):
        best = principal_lines(stockfish.search(fen, moves, go, multipv=lines))
        if best and is_mate_for_mover(best[0].score):
            found.append(best[0].score[1])
    return min(found) if found else None


def mate_verdict(stockfish, fen, moves, wanted=range(1, 7)):
    """Stockfish's N for a mate in 1 to 6 (negative: the side to move is mated), else None.
    The line at "go depth 22" must say "score mate N"; N is then settled by shortest_mate,
    for a mated side from its every move: N = -(the longest of the shortest mates that
    follow them). To save searches, a position is settled only when its |N| at depth 22 is
    at most 8 and some length up to it is still WANTED (always when it is 7 or 8)."""
    info = last_scored(stockfish.search(fen, moves, "depth 22"))
    if not info or info.score[0] != "mate" or abs(info.score[1]) > 8:
        return None
    if not any(n in wanted for n in range(1, abs(info.score[1]) + 1)) \
            and abs(info.score[1]) <= 6:
        return None
    if info.score[1] > 0:
        mate = shortest_mate(stockfish, fen, moves)
    else:
        replies = []
        for move in stockfish.look(fen, moves).legal:
            reply = shortest_mate(stockfish, fen, list(moves) + [move])
            if reply is None:
                return None  # Stockfish does not see a mate after every move
            replies.append(reply)
        mate = -max(replies)
    return mate if mate is not None and 1 <= abs(mate) <= 6 else None


def capture_verdict(stockfish, fen, moves, look):
    """["capture", move, "margin", m] when Stockfish's best move at depth 16 is an en-passant
    capture that beats the second best by MARGIN or a mate; else None."""
    captures = en_passant_captures(look.fen, look.legal)
    if not captures or len(look.legal) < 2:
        return None
    lines = principal_lines(stockfish.search(fen, moves, "depth 16", multipv=2))
    if len(lines) < 2 or not lines[0].pv or lines[0].pv[0] not in captures:
        return None
    if score_value(lines[0].score) <= -LOST_CP:
        return None  # lost whatever it plays: which way to lose is no test of the capture
    margin = margin_text(lines[0].score, lines[1].score)
    if margin_value(margin) < MARGIN:
        return None
    return ["capture", lines[0].pv[0], "margin", margin]


def avoid_verdict(stockfish, fen, moves, step):
    """["avoid", step, "loss", l, "reply", capture] when Stockfish's best reply to the double
    STEP is an en-passant capture and STEP scores at least MARGIN under the best move."""
    after = stockfish.look(fen, list(moves) + [step])
    captures = en_passant_captures(after.fen, after.legal)
    if not captures:
        return None
    reply = stockfish.search(after.fen, [], "depth 16")
    if reply.bestmove not in captures:
        return None
    best = last_scored(stockfish.search(fen, moves, "depth 16"))
    stepped = last_scored(stockfish.search(fen, moves, f"depth 16 searchmoves {step}"))
    if best is None or stepped is None or score_value(best.score) <= -LOST_CP:
        return None
    loss = margin_text(best.score, stepped.score)
    if margin_value(loss) < MARGIN:
        return None
    return ["avoid", step, "loss", loss, "reply", reply.bestmove]


def stalemating_moves(stockfish, fen, moves, legal):
    """The moves in LEGAL after which the side to move has no move and is not in check."""
    result = []
    for move in legal:
        after = stockfish.look(fen, list(moves) + [move])
        if not after.legal and not after.checkers:
            result.append(move)
    return result


def draw_verdict(stockfish, fen, moves, kind):
    """Stockfish's verdict at depth 20 on a hand-made draws case, or None if it disagrees."""
    look = stockfish.look(fen, moves)
    lines = principal_lines(stockfish.search(fen, moves, "depth 20", multipv=2))
    if not lines:
        return None
    best = lines[0]
    if kind == "draw":
        if best.score != ("cp", 0):
            return None
        verdict = ["draw"]
        if len(lines) > 1:
            verdict += ["else", show_score(lines[1].score)]
        return verdict
    stalemates = stalemating_moves(stockfish, fen, moves, look.legal)
    winning = is_mate_for_mover(best.score) or (best.score[0] == "cp"
                                                and best.score[1] >= WIN_CP)
    if not stalemates or not winning or best.pv[0] in stalemates:
        return None
    return ["win", show_score(best.score), "avoid"] + stalemates


# --------------------------------------------------------------------------- generation

class Game:
    """One seeded game and the cases found in it, before the quotas are applied."""

    def __init__(self, number):
        self.number = number
        self.mates = []      # (N, fen, ply)
        self.captures = []   # (verdict, fen, ply)
        self.avoids = []     # (verdict, fen, ply)


def start_position(rng, stockfish, openings):
    """A line of the openings, or 6 to 10 random legal moves from the start (as a FEN)."""
    if openings and rng.random() < 0.5:
        return stockfish.look(rng.choice(openings)).fen
    fen = START_FEN
    for _ in range(rng.randint(6, 10)):
        look = stockfish.look(fen)
        if not look.legal:
            break
        fen = stockfish.look(fen, [rng.choice(sorted(look.legal))]).fen
    return fen


def play_game(number, seed, stockfish, openings, stop, needs):
    """Plays game NUMBER and searches it for the cases NEEDS names ("enpassant", and mates
    whose |N| is in needs["mates"] for either sign); returns a Game, or None when stopped."""
    rng = random.Random(f"{seed}-{number}")
    game = Game(number)
    fen = start_position(rng, stockfish, openings)
    positions, scores, seen = [], [], collections.Counter()
    sidelines = 0
    look = stockfish.look(fen)
    for ply in range(MAX_PLIES):
        if stop.is_set():
            return None
        positions.append(fen)
        key = " ".join(fen.split()[:4])
        seen[key] += 1
        if not look.legal or seen[key] >= 3 or int(fen.split()[4]) >= 100:
            break
        steps = double_steps_beside_pawns(fen, look.legal)
        for step in steps:
            if sidelines >= SIDELINES_PER_GAME or "enpassant" not in needs:
                break
            sidelines += 1
            search_double_step(stockfish, game, fen, step, ply)
        move, score = choose_move(rng, stockfish, fen, look, steps, ply, scores)
        scores.append(score)
        look = stockfish.look(fen, [move])
        fen = look.fen
    else:
        positions.append(fen)
        scores.append(None)
    if not look.legal and look.checkers and needs["mates"]:
        search_mates(stockfish, game, positions, scores, needs["mates"])
    return game


def choose_move(rng, stockfish, fen, look, steps, ply, scores):
    """The game's move and Stockfish's score for it (None for a random move)."""
    level = max((abs(score_value(score)) for score in scores[-2:] if score), default=0)
    calm = level < 400
    if steps and calm and rng.random() < 0.3:
        return rng.choice(steps), None
    if calm and rng.random() < (0.2 if ply < 30 else 0.05):
        return rng.choice(sorted(look.legal)), None
    search = stockfish.search(fen, [], f"depth {rng.randint(10, 14)}")
    info = last_scored(search)
    return search.bestmove, info.score if info else None


def search_double_step(stockfish, game, fen, step, ply):
    """Adds the capture and avoid cases that the double STEP from FEN gives."""
    after = stockfish.look(fen, [step])
    capture = capture_verdict(stockfish, after.fen, [], after)
    if capture:
        game.captures.append((capture, after.fen, ply + 1))
    avoid = avoid_verdict(stockfish, fen, [], step)
    if avoid:
        game.avoids.append((avoid, fen, ply))


def search_mates(stockfish, game, positions, scores, wanted):
    """Adds the positions before the checkmate that Stockfish scores as mates in 1 to 6."""
    last = len(positions) - 1
    for back in range(1, MATE_LOOKBACK + 1):
        index = last - back
        if index < 0:
            break
        score = scores[index]
        if score is not None and score[0] == "cp" and abs(score[1]) < 400:
            continue  # the game's own search saw nothing near a mate here
        mate = mate_verdict(stockfish, positions[index], [], wanted)
        if mate is not None:
            game.mates.append((mate, positions[index], index))


class Collection:
    """The cases taken from games, within the quotas, in the order of the games."""

    def __init__(self):
        self.mates = collections.defaultdict(list)   # N -> cases
        self.captures = []
        self.avoids = []
        self.fens = set()

    def needs(self):
        """What is still short of its quota: "mates" gives the |N| wanted for either sign."""
        needed = {"mates": [n for n in range(1, 7) if len(self.mates[n]) < MATE_QUOTA
                            or len(self.mates[-n]) < MATE_QUOTA]}
        if len(self.captures) < CAPTURE_QUOTA or len(self.avoids) < AVOID_QUOTA:
            needed["enpassant"] = True
        return needed if needed["mates"] or "enpassant" in needed else {}

    def take(self, game):
        origin = f"game {game.number} ply"
        # Rarest N first, then longer mates, so that every N gets its share.
        order = sorted(game.mates, key=lambda m: (len(self.mates[m[0]]), -abs(m[0]), m[2]))
        taken = 0
        for mate, fen, ply in order:
            if taken < MATES_PER_GAME and len(self.mates[mate]) < MATE_QUOTA \
                    and fen not in self.fens:
                self.mates[mate].append(Case("mates", fen, [], ["mate", str(mate)],
                                             f"{origin} {ply}"))
                self.fens.add(fen)
                taken += 1
        for found, kept, quota in ((game.captures, self.captures, CAPTURE_QUOTA),
                                   (game.avoids, self.avoids, AVOID_QUOTA)):
            taken = 0
            for verdict, fen, ply in found:
                if taken < EP_PER_GAME and len(kept) < quota and fen not in self.fens:
                    kept.append(Case("enpassant", fen, [], verdict, f"{origin} {ply}"))
                    self.fens.add(fen)
                    taken += 1

    def summary(self):
        spread = " ".join(f"{n:+d}:{len(self.mates[n])}" for n in range(-6, 7) if n)
        return f"mates {spread}; captures {len(self.captures)}; avoids {len(self.avoids)}"


def hand_cases(stockfish):
    """The hand-made cases that Stockfish confirms."""
    cases = []
    for fen, moves, origin in HAND_MATES:
        mate = mate_verdict(stockfish, fen, moves)
        if mate is None:
            print(f"left out ({origin}): stockfish sees no mate in 1 to 6", file=sys.stderr)
            continue
        cases.append(Case("mates", fen, moves, ["mate", str(mate)], origin))
    for fen, moves, step, origin in HAND_EN_PASSANT:
        if step is None:
            verdict = capture_verdict(stockfish, fen, moves, stockfish.look(fen, moves))
        else:
            verdict = avoid_verdict(stockfish, fen, moves, step)
        if verdict is None:
            print(f"left out ({origin}): stockfish does not confirm it", file=sys.stderr)
            continue
        cases.append(Case("enpassant", fen, moves, verdict, origin))
    for fen, moves, kind, origin in HAND_DRAWS:
        verdict = draw_verdict(stockfish, fen, moves, kind)
        if verdict is None:
            print(f"left out ({origin}): stockfish does not confirm it", file=sys.stderr)
            continue
        cases.append(Case("draws", fen, moves, verdict, origin))
    return cases


def read_openings(path):
    with open(path, encoding="utf-8") as file:
        return [line.split(";")[0].strip() for line in file if line.strip()]


def generate(options):
    """Plays seeded games two at a time (a Stockfish each) until the quotas are met; returns
    the cases, hand-made first."""
    openings = read_openings(options.openings) if options.openings else []
    local = threading.local()
    stockfishes = []
    lock = threading.Lock()
    stop = threading.Event()

    def worker(number, needs):
        stockfish = getattr(local, "stockfish", None)
        if stockfish is None:
            stockfish = local.stockfish = Stockfish(options.stockfish, options.timeout)
            with lock:
                stockfishes.append(stockfish)
        return play_game(number, options.seed, stockfish, openings, stop, needs)

    collection = Collection()
    try:
        hand = Stockfish(options.stockfish, options.timeout)
        try:
            cases = hand_cases(hand)
        finally:
            hand.close()
        # Game N is submitted when game N - 2 has been taken, with what is still needed then,
        # so the file does not depend on which of the two games ends first.
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            pending = collections.deque(pool.submit(worker, n, collection.needs())
                                        for n in range(2))
            number = 2
            while pending:
                game = pending.popleft().result()
                if stop.is_set() or game is None:
                    continue
                collection.take(game)
                print(f"game {game.number}: {collection.summary()}", file=sys.stderr)
                if not collection.needs():
                    stop.set()
                elif number < GAMES:
                    pending.append(pool.submit(worker, number, collection.needs()))
                    number += 1
    finally:
        stop.set()
        for stockfish in stockfishes:
            stockfish.close()
    mates = [case for n in sorted(collection.mates, key=lambda n: (abs(n), -n))
             for case in collection.mates[n]]
    hand_mates = [case for case in cases if case.check == "mates"]
    hand_ep = [case for case in cases if case.check == "enpassant"]
    draws = [case for case in cases if case.check == "draws"]
    return hand_mates + mates + hand_ep + collection.captures + collection.avoids + draws


# ------------------------------------------------------------------------------ checking

def engine_search(engine, case, depth):
    """The engine's last scored "info depth" line and bestmove, or a fault's description."""
    try:
        search = engine.search(case.fen, case.moves, f"depth {depth}")
    except EngineFault as error:
        return None, None, f"engine fault: {error}"
    return last_scored(search), search.bestmove, None


def pv_problem(stockfish, case, pv, mate):
    """Why PV does not end in the checkmate that "mate MATE" claims, or None when it does."""
    plies = 2 * mate - 1 if mate > 0 else -2 * mate
    played = list(case.moves)
    for number, move in enumerate(pv, 1):
        if move not in stockfish.look(case.fen, played).legal:
            return f"pv move {number} ({move}) is illegal"
        played.append(move)
    end = stockfish.look(case.fen, played)
    if end.legal or not end.checkers:
        return "the pv does not end in checkmate"
    if len(pv) != plies:
        return f"the pv mates in {len(pv)} plies, not the {plies} of mate {mate}"
    return None


def second_look(stockfish, case, mate, info, bestmove):
    """For a result that is not exact: whether our pv mates, and Stockfish at depth 30 on the
    position and on our bestmove alone. Returns the lines that say so, and whether they show
    that our shorter mate holds, so that Stockfish's MATE was too long."""
    if info is None or not bestmove:
        return [], False
    try:
        lines = []
        mates = False
        if info.score[0] == "mate" and info.pv:
            problem = pv_problem(stockfish, case, info.pv, info.score[1])
            mates = problem is None
            lines.append("our pv " + ("mates as it says" if mates else f"does not: {problem}"))
        root = last_scored(stockfish.search(case.fen, case.moves, "depth 30"))
        ours = last_scored(stockfish.search(case.fen, case.moves,
                                            f"depth 30 searchmoves {bestmove}"))
    except StockfishGone as error:
        return [f"stockfish could not take a second look: {error}"], False
    lines.append(f"stockfish at depth 30: {show_score(root.score if root else None)} "
                 f"(pv {' '.join(root.pv[:8]) if root else ''}); our {bestmove} alone: "
                 f"{show_score(ours.score if ours else None)}")
    shorter = info.score[0] == "mate" and (info.score[1] > 0) == (mate > 0) \
        and abs(info.score[1]) < abs(mate)
    confirmed = ours is not None and ours.score == info.score \
        and (mate > 0 or (root is not None and root.pv[:1] == [bestmove]))
    return lines, mates and shorter and confirmed


def judge_mate(stockfish, case, mate, info, bestmove):
    """"exact", "short" or "missed" for the engine's last line, and what is wrong with it."""
    if info is None or info.score[0] != "mate" or (info.score[1] > 0) != (mate > 0):
        return "missed", "no mate score for the right side"
    if info.score[1] != mate:
        return "short", f"mate {info.score[1]}, not mate {mate}"
    if not info.pv or bestmove != info.pv[0]:
        return "short", f"bestmove {bestmove} is not the pv's first move"
    problem = pv_problem(stockfish, case, info.pv, mate)
    return ("exact", None) if problem is None else ("short", problem)


def check_mates(cases, engine, stockfish):
    counts = collections.Counter()
    for case in cases:
        mate = int(case.verdict[1])
        depth = min(16, max(8, 2 * abs(mate) + 4))
        info, bestmove, fault = engine_search(engine, case, depth)
        said = fault or f"ours {show_score(info.score) if info else 'no score'}"
        where = f"fen {case.fen}" + (f" moves {' '.join(case.moves)}" if case.moves else "")
        try:
            verdict, problem = ("missed", fault) if fault else \
                judge_mate(stockfish, case, mate, info, bestmove)
        except StockfishGone as error:
            verdict, problem = "skip", None
            details = [where, f"stockfish could not check our pv: {error}"]
        if verdict in ("short", "missed"):
            looks, too_long = second_look(stockfish, case, mate, info, bestmove)
            if too_long:
                verdict = "toolong"
            details = [where,
                       f"we said {show_score(info.score) if info else 'nothing'} bestmove "
                       f"{bestmove} pv {' '.join(info.pv) if info else ''}; {problem}",
                       f"stockfish said mate {mate}"] + looks
        elif verdict == "exact":
            details = []
        counts[verdict] += 1
        report(verdict, case, f"mate {mate:+d} depth {depth:2} {said}", details)
    print(f"mates: {len(cases)} positions, {counts['exact']} exact, {counts['short']} short, "
          f"{counts['missed']} missed, {counts['toolong']} where stockfish's mate was too long"
          + (f", {counts['skip']} unchecked" if counts["skip"] else ""))
    return counts["short"] + counts["missed"] > 0, counts["skip"] > 0


def check_enpassant(cases, engine):
    captures = [case for case in cases if case.verdict[0] == "capture"]
    avoids = [case for case in cases if case.verdict[0] == "avoid"]
    played = avoided = 0
    for case in captures + avoids:
        expected = case.verdict[1]
        depth = CAPTURE_DEPTH if case.verdict[0] == "capture" else AVOID_DEPTH
        info, bestmove, fault = engine_search(engine, case, depth)
        if case.verdict[0] == "capture":
            good = fault is None and bestmove == expected
            played += good
            verdict = "ok" if good else "miss"
            told = f"capture {expected}"
        else:
            good = fault is None and bestmove != expected
            avoided += good
            verdict = "ok" if good else "FAIL"
            told = f"avoid {expected}"
        said = fault or f"{bestmove} ({show_score(info.score) if info else 'no score'})"
        details = [] if good else [
            f"fen {case.fen}" + (f" moves {' '.join(case.moves)}" if case.moves else ""),
            f"we said bestmove {said}",
            f"stockfish said {' '.join(case.verdict)}"]
        report(verdict, case, f"{told:<14} ours {said}", details)
    needed = math.ceil(CAPTURE_SHARE * len(captures))
    print(f"enpassant: {len(captures)} captures, {played} played (at least {needed} needed); "
          f"{len(avoids)} double steps to avoid, {avoided} avoided")
    return played < needed or avoided < len(avoids), False


def check_draws(cases, engine):
    passed = 0
    for case in cases:
        info, bestmove, fault = engine_search(engine, case, 12)
        score = info.score if info else None
        if fault:
            good = False
        elif case.verdict[0] == "draw":
            good = score == ("cp", 0)
        else:
            stalemates = case.verdict[case.verdict.index("avoid") + 1:]
            winning = is_mate_for_mover(score) or (score is not None and score[0] == "cp"
                                                   and score[1] >= WIN_CP)
            good = winning and bestmove not in stalemates
        passed += good
        said = fault or f"{show_score(score)} bestmove {bestmove}"
        details = [] if good else [
            f"fen {case.fen}" + (f" moves {' '.join(case.moves)}" if case.moves else ""),
            f"we said {said}",
            f"stockfish said {' '.join(case.verdict)}"]
        report("ok" if good else "FAIL", case, f"{case.verdict[0]:<5} ours {said}", details)
    print(f"draws: {len(cases)} positions, {passed} as expected")
    return passed < len(cases), False


def report(verdict, case, text, details):
    print(f"{verdict:<7} {text}  [{case.origin}]")
    for line in details:
        print(f"        {line}")
    sys.stdout.flush()


def run_checks(cases, options):
    """Runs the chosen checks; returns the exit status."""
    engine = Uci([options.engine, "-uci"], [("OwnBook", "false"), ("Hash", 16)],
                 options.timeout)
    stockfish = Stockfish(options.stockfish, options.timeout)
    failed = unchecked = False
    try:
        for check in options.checks:
            chosen = [case for case in cases if case.check == check]
            if check == "mates":
                result = check_mates(chosen, engine, stockfish)
            elif check == "enpassant":
                result = check_enpassant(chosen, engine)
            else:
                result = check_draws(chosen, engine)
            failed |= result[0]
            unchecked |= result[1]
    finally:
        engine.close()
        stockfish.close()
    if failed:
        return 1
    return 2 if unchecked else 0


# ---------------------------------------------------------------------------------- main

def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        description="Checks the UCI mode's search against Stockfish's verdicts.")
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--from-file", metavar="FILE", help="the position file to check")
    source.add_argument("--generate", action="store_true",
                        help="make the position file from seeded games, then check it")
    parser.add_argument("checks", nargs="*", metavar="CHECK",
                        help="mates, enpassant or draws (default: all three)")
    parser.add_argument("--seed", type=int, default=1, help="the seed of --generate")
    parser.add_argument("--output", default=POSITIONS, help="the file --generate writes")
    parser.add_argument("--openings", default=OPENINGS, help="EPD openings for --generate")
    parser.add_argument("--engine", default=ENGINE, help="the engine's binary (run with -uci)")
    parser.add_argument("--stockfish", default=STOCKFISH, help="the referee's binary")
    parser.add_argument("--timeout", type=float, default=600,
                        help="seconds a program may stay silent (default 600)")
    options = parser.parse_args(argv)
    unknown = [check for check in options.checks if check not in CHECKS]
    if unknown:
        parser.error(f"unknown check {unknown[0]!r} (choose from {', '.join(CHECKS)})")
    options.checks = [check for check in CHECKS if check in options.checks] or list(CHECKS)
    return options


def main(argv):
    options = parse_arguments(argv)
    if options.generate:
        try:
            cases = generate(options)
        except StockfishGone as error:
            print(f"search_referee: stockfish keeps failing: {error}", file=sys.stderr)
            return 3
        except OSError as error:
            print(f"search_referee: {error}", file=sys.stderr)
            return 3
        write_cases(options.output, cases, options.seed)
        print(f"wrote {len(cases)} cases to {options.output}", file=sys.stderr)
        path = options.output
    else:
        path = options.from_file
    try:
        cases = read_cases(path)
    except (OSError, ValueError, UnicodeDecodeError) as error:
        print(f"search_referee: {path}: {error}", file=sys.stderr)
        return 3
    return run_checks(cases, options)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
