#!/usr/bin/env python3
"""tools/referee_positions.py: makes tests/perft/referee_cases.txt, the positions that
tools/perft_referee.py checks the engine's perft on.

    tools/referee_positions.py [--output FILE] [--seed S] [--stockfish PATH]

The file holds, in this order:
  - the six positions of the usual published perft table at depth 5, and the start position
    at depth 6;
  - positions from play: seeded pseudo-random games from the start position in which
    Stockfish chooses the moves (its best move at depth 1, 2 or 3, or one of its legal moves
    at random), each position read off its "d" command ("Fen:") and taken when it shows a
    feature still short of its quota: an en-passant square, the side to move in check, a
    pinned piece, a promotion, castling rights for both sides, each castling playable, an
    en-passant capture that the pawn may not make (a pin, or a rank opened to its king);
  - hand-made edge cases of en passant, castling and promotion;
  - Chess960 start positions by their numbers (518 is the standard one), at depth 5, in
    Shredder-FEN (castling rights as rook files) and X-FEN (KQkq for outermost rooks);
  - Chess960 positions from play the same way from Chess960 starts, with Stockfish in
    Chess960 mode, taken for castling rights and for castlings in which the king or the
    rook stands on its destination already;
  - hand-made Chess960 castling edge cases.
Each position gets depth 5 when Stockfish counts at most 20 million nodes there, else 4 (the
hand-made ones up to 6, under 10 million). Every feature is counted, and the counts are
printed and written at the top of the file. The same seed and Stockfish give the same file.
"""

import argparse
import collections
import os
import random
import sys

sys.dont_write_bytecode = True  # importing the referee leaves no __pycache__ in tools/
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import perft_referee  # noqa: E402  (the UCI driving, shared with the referee)

OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "perft",
                      "referee_cases.txt")
LEGEND = [
    "Features: ep = an en-passant square, ep-illegal = a pawn beside it may not take,",
    "check, pin = a pinned piece of the side to move, promotion = a promotion is legal,",
    "rights-both = castling rights for both sides, O-O / O-O-O = that castling is legal,",
    "king-on-target / rook-on-target = a legal castling whose king / rook is on its",
    "destination already.",
]
NODE_LIMIT = 20_000_000
HAND_NODE_LIMIT = 10_000_000
START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"

PUBLISHED = [  # the usual perft table (the start position also at depth 6)
    (6, START_FEN, "start position"),
    (5, START_FEN, "start position"),
    (5, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "kiwipete"),
    (5, "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "position 3"),
    (5, "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", "position 4"),
    (5, "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", "position 5"),
    (5, "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
     "position 6"),
]

HAND_MADE = [
    ("8/8/8/KPp4r/8/8/8/7k w - c6 0 1", "e.p. would open the king's rank: illegal"),
    ("8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1", "black e.p. would open the king's rank: illegal"),
    ("8/8/8/8/k1pPp2Q/8/8/3K4 b - d3 0 1", "two e.p. capturers, each legal: the other blocks"),
    ("8/6b1/8/3pP3/8/8/1K6/7k w - d6 0 2", "e.p. out of a diagonal pin: illegal"),
    ("8/6b1/8/4Pp2/8/8/1K6/7k w - f6 0 2", "e.p. along a diagonal pin: legal"),
    ("8/8/2B5/8/3Pp3/8/6k1/K7 b - d3 0 1", "black e.p. out of a diagonal pin: illegal"),
    ("4r1k1/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e.p. out of a file pin: illegal"),
    ("8/3k4/8/2pP4/8/8/8/4K3 w - c6 0 2", "e.p. gives check by the pawn"),
    ("8/8/8/R1pP3k/8/8/8/4K3 w - c6 0 2", "e.p. gives a discovered check along the rank"),
    ("8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", "e.p. takes the pawn that gives check"),
    ("1b2k3/8/8/2pP4/5K2/8/8/8 w - c6 0 2", "e.p. does not answer a discovered check"),
    ("rnbqkbnr/pppp1ppp/8/4p3/8/5N2/PPPPPPPP/RNBQKB1R w KQkq e6 0 2",
     "e.p. square with no capturer beside the pawn"),
    ("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3", "black e.p. capture"),
    ("1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "long castling with b1 attacked: legal"),
    ("r3k3/8/8/8/8/8/8/1R2K3 b q - 0 1", "black long castling with b8 attacked: legal"),
    ("4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", "short castling through f1 attacked: illegal"),
    ("3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "long castling through d1 attacked: illegal"),
    ("4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", "short castling into check on g1: illegal"),
    ("2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "long castling into check on c1: illegal"),
    ("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "both castlings legal"),
    ("4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", "castling out of check: illegal"),
    ("4k3/8/8/8/8/8/8/RN2K1NR w KQ - 0 1", "both castlings blocked by knights"),
    ("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "black to move, all castlings"),
    ("r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq - 0 1", "promotion, and promotion taking a castling rook"),
    ("4k3/8/8/8/8/8/1p6/R3K3 b Q - 0 1", "black promotion taking a castling rook"),
    ("3nk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "promotion only by capture"),
    ("8/5P1k/8/8/8/8/8/K7 w - - 0 1", "under-promotion to a knight gives check"),
    ("8/8/8/8/8/8/1pk5/4K3 b - - 0 1", "black promotions, one giving check"),
]

HAND_MADE_960 = [
    ("1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w KQkq - 0 1",
     "short castling with the king on g1 already (X-FEN)"),
    ("r1k4r/pppppppp/8/8/8/8/PPPPPPPP/R1K4R w HAha - 0 1",
     "long castling with the king on c1 already"),
    ("1n1rk2r/pppppppp/8/8/8/8/PPPPPPPP/1N1RK2R w HDhd - 0 1",
     "long castling with the rook on d1 already, a knight on b1"),
    ("2k2r2/pppppppp/8/8/8/8/PPPPPPPP/2K2R2 w Ff - 0 1",
     "short castling with the rook on f1 already"),
    ("r4kr1/pppppppp/8/8/8/8/PPPPPPPP/R4KR1 w GAga - 0 1",
     "short castling swaps king f1 and rook g1"),
    ("2rk3r/pppppppp/8/8/8/8/PPPPPPPP/2RK3R b HChc - 0 1",
     "black long castling swaps king d8 and rook c8"),
    ("1rkr4/pppppppp/8/8/8/8/PPPPPPPP/1RKR4 w DBdb - 0 1",
     "long castling blocked only by the other rook"),
    ("rkr5/pppppppp/8/8/8/8/PPPPPPPP/RKR5 w KQkq - 0 1",
     "long castling blocked only by the other rook, king on b1 (X-FEN)"),
    ("3k2rr/pppppppp/8/8/8/8/PPPPPPPP/3K2RR w Gg - 0 1",
     "castling with the inner rook of two"),
    ("4k3/8/8/8/8/8/8/rRK5 w B - 0 1",
     "the castling rook shields the king from a rook on a1: illegal"),
    ("4k3/8/8/8/8/8/8/qR1K4 w B - 0 1",
     "the castling rook shields the king's destination from a queen on a1: illegal"),
    ("Rrk5/8/8/8/8/8/8/4K3 b b - 0 1",
     "black: the castling rook shields the king from a rook on a8: illegal"),
    ("1k2r3/8/8/8/8/8/8/1K5R w H - 0 1", "short castling across an attacked e1: illegal"),
    ("1k1r4/8/8/8/8/8/8/RK6 w A - 0 1", "long castling onto a d1 attacked, by the rook: legal"),
]

# --------------------------------------------------------------------- Chess960 numbering

KNIGHTS = [(0, 1), (0, 2), (0, 3), (0, 4), (1, 2), (1, 3), (1, 4), (2, 3), (2, 4), (3, 4)]


def chess960_start(number):
    """White's back rank of Chess960 start NUMBER (0-959), e.g. 518 -> "RNBQKBNR": the
    light-squared bishop, the dark-squared bishop, the queen, the knights by the knight table,
    then rook, king, rook on the squares left."""
    rank = [None] * 8
    number, light = divmod(number, 4)
    number, dark = divmod(number, 4)
    knights, queen = divmod(number, 6)
    rank[2 * light + 1] = rank[2 * dark] = "B"
    empty = [file for file in range(8) if rank[file] is None]
    rank[empty[queen]] = "Q"
    empty = [file for file in range(8) if rank[file] is None]
    for index in KNIGHTS[knights]:
        rank[empty[index]] = "N"
    for file, piece in zip([file for file in range(8) if rank[file] is None], "RKR"):
        rank[file] = piece
    return "".join(rank)


def check_numbering():
    known = {518: "RNBQKBNR", 0: "BBQNNRKR", 959: "RKRNNQBB"}
    for number, rank in known.items():
        if chess960_start(number) != rank:
            raise AssertionError(f"start {number} came out {chess960_start(number)}")
    if len({chess960_start(number) for number in range(960)}) != 960:
        raise AssertionError("two start numbers give the same position")


def start_fen(number, shredder):
    """Start NUMBER's FEN, its castling rights as rook files (Shredder) or as KQkq (X-FEN)."""
    rank = chess960_start(number)
    rooks = [file for file, piece in enumerate(rank) if piece == "R"]
    rights = "".join("abcdefgh"[file] for file in reversed(rooks)) if shredder else "kq"
    return f"{rank.lower()}/pppppppp/8/8/8/8/PPPPPPPP/{rank} w {rights.upper()}{rights} - 0 1"


# ------------------------------------------------------------------------ a board's looks

ORTHOGONAL = ((1, 0), (-1, 0), (0, 1), (0, -1))
DIAGONAL = ((1, 1), (1, -1), (-1, 1), (-1, -1))
KNIGHT_STEPS = ((1, 2), (2, 1), (2, -1), (1, -2), (-1, -2), (-2, -1), (-2, 1), (-1, 2))


def parse_board(placement):
    """{(file, rank): piece letter}, files and ranks counted from 0."""
    board = {}
    for row, text in enumerate(placement.split("/")):
        file = 0
        for char in text:
            if char.isdigit():
                file += int(char)
            else:
                board[(file, 7 - row)] = char
                file += 1
    return board


def square_name(square):
    return "abcdefgh"[square[0]] + str(square[1] + 1)


def parse_square(name):
    return "abcdefgh".index(name[0]), int(name[1]) - 1


def mine(piece, white):
    """PIECE ("p", "k", ...) in WHITE's colour (upper case for white)."""
    return piece.upper() if white else piece.lower()


def king_square(board, white):
    return next(square for square, piece in board.items() if piece == mine("k", white))


def pieces_on_ray(board, square, step, count=2):
    """The first COUNT (square, piece) pairs met going from SQUARE by STEP."""
    found = []
    file, rank = square[0] + step[0], square[1] + step[1]
    while 0 <= file < 8 and 0 <= rank < 8 and len(found) < count:
        if (file, rank) in board:
            found.append(((file, rank), board[(file, rank)]))
        file, rank = file + step[0], rank + step[1]
    return found


def attacked(board, square, by_white):
    """Whether a piece of BY_WHITE's colour attacks SQUARE."""
    file, rank = square
    behind = rank - 1 if by_white else rank + 1
    if any(board.get((file + side, behind)) == mine("p", by_white) for side in (-1, 1)):
        return True
    if any(board.get((file + df, rank + dr)) == mine("n", by_white) for df, dr in KNIGHT_STEPS):
        return True
    near = ORTHOGONAL + DIAGONAL
    if any(board.get((file + df, rank + dr)) == mine("k", by_white) for df, dr in near):
        return True
    for steps, sliders in ((ORTHOGONAL, "rq"), (DIAGONAL, "bq")):
        for step in steps:
            first = pieces_on_ray(board, square, step, 1)
            if first and first[0][1] in [mine(kind, by_white) for kind in sliders]:
                return True
    return False


def pinned_pieces(board, white):
    """The squares of WHITE's pieces that stand between their king and an enemy slider."""
    king = king_square(board, white)
    pinned = []
    for steps, sliders in ((ORTHOGONAL, "rq"), (DIAGONAL, "bq")):
        for step in steps:
            ray = pieces_on_ray(board, king, step)
            if (len(ray) == 2 and ray[0][1] in mine("pnbrqk", white)
                    and ray[1][1] in [mine(kind, not white) for kind in sliders]):
                pinned.append(ray[0][0])
    return pinned


# ------------------------------------------------------------------------------ features

def castling_move(board, move, white, chess960):
    """("O-O" | "O-O-O", king square, rook square) when MOVE castles, else None."""
    origin, target = parse_square(move[:2]), parse_square(move[2:4])
    if board.get(origin) != mine("k", white):
        return None
    if chess960:
        if board.get(target) != mine("r", white):
            return None
        rook = target
    elif origin[0] == 4 and abs(target[0] - 4) == 2:
        rook = (7 if target[0] == 6 else 0, origin[1])
    else:
        return None
    return ("O-O" if rook[0] > origin[0] else "O-O-O"), origin, rook


def castling_features(board, moves, white, chess960):
    found = set()
    for move in moves:
        castling = castling_move(board, move, white, chess960)
        if castling is None:
            continue
        side, king, rook = castling
        found.add(side)
        king_to, rook_to = (6, 5) if side == "O-O" else (2, 3)
        if king[0] == king_to:
            found.add("king-on-target")
        if rook[0] == rook_to:
            found.add("rook-on-target")
    return found


def illegal_en_passant(board, ep, moves, white):
    """Whether a pawn beside the en-passant square's pawn may not take it en passant."""
    target = parse_square(ep)
    start_rank = target[1] - 1 if white else target[1] + 1
    capturers = [(target[0] + side, start_rank) for side in (-1, 1)
                 if board.get((target[0] + side, start_rank)) == mine("p", white)]
    made = [move for move in moves
            if move[2:4] == ep and parse_square(move[:2]) in capturers]
    return len(made) < len(capturers)


def features(fen, moves, chess960):
    """The features (names as in the file's counts) of FEN with its legal MOVES."""
    placement, side, rights, ep = fen.split()[:4]
    board = parse_board(placement)
    white = side == "w"
    in_check = attacked(board, king_square(board, white), not white)
    found = castling_features(board, moves, white, chess960)
    found |= {name for name, present in (
        ("ep", ep != "-"),
        ("check", in_check),
        ("pin", bool(pinned_pieces(board, white))),
        ("promotion", any(len(move) == 5 for move in moves)),
        ("rights-both", any(c.isupper() for c in rights) and any(c.islower() for c in rights)),
        ("ep-illegal", ep != "-" and not in_check and illegal_en_passant(board, ep, moves, white)),
    ) if present}
    return found


def check_position(fen):
    """Raises ValueError when FEN cannot come about: a king short, a pawn on the first or last
    rank, the side that is not to move in check, an en-passant square without its pawn."""
    placement, side, _, ep = fen.split()[:4]
    board = parse_board(placement)
    white = side == "w"
    if sorted(piece for piece in board.values() if piece in "Kk") != ["K", "k"]:
        raise ValueError(f"{fen}: not one king a side")
    if any(piece in "Pp" and rank in (0, 7) for (_, rank), piece in board.items()):
        raise ValueError(f"{fen}: a pawn on the first or last rank")
    if attacked(board, king_square(board, not white), white):
        raise ValueError(f"{fen}: the side not to move is in check")
    if ep != "-":
        file, rank = parse_square(ep)
        pawn = (file, rank - 1) if white else (file, rank + 1)
        if rank != (5 if white else 2) or board.get(pawn) != mine("p", not white):
            raise ValueError(f"{fen}: no pawn that can just have passed {ep}")


def x_fen(fen):
    """FEN (castling rights as rook files) with K, Q, k, q for the outermost rooks."""
    fields = fen.split()
    board = parse_board(fields[0])
    rights = ""
    for right in fields[2].replace("-", ""):
        white = right.isupper()
        king = king_square(board, white)
        rook_file = "abcdefgh".index(right.lower())
        rank = 0 if white else 7
        outside = range(rook_file + 1, 8) if rook_file > king[0] else range(rook_file)
        outermost = all(board.get((file, rank)) != mine("r", white) for file in outside)
        short = "k" if rook_file > king[0] else "q"
        rights += mine(short, white) if outermost else right
    fields[2] = rights or "-"
    return " ".join(fields)


# ------------------------------------------------------------------------------ Stockfish

class Stockfish(perft_referee.UciPerft):
    """Stockfish for making positions: legal moves, best moves, FENs, perft counts."""

    def __init__(self, path):
        super().__init__([path], timeout=600)
        self.start()

    def count(self, rules, fen, depth):
        return self.perft(perft_referee.Case(0, rules, depth, fen, ""))

    def legal_moves(self, rules, fen):
        return sorted(self.count(rules, fen, 1).moves)

    def best_move(self, rules, fen, depth):
        self.set_rules(rules)
        self.process.send(f"position fen {fen}")
        self.process.send(f"go depth {depth}")
        while True:
            words = self.process.read_line(self.timeout).split()
            if words and words[0] == "bestmove":
                return words[1]

    def fen_after(self, rules, fen, move):
        """The FEN of FEN after MOVE, as Stockfish's "d" writes it."""
        self.set_rules(rules)
        self.process.send(f"position fen {fen} moves {move}")
        self.process.send("d")
        while True:
            line = self.process.read_line(self.timeout)
            if line.startswith("Fen: "):
                return line[len("Fen: "):].strip()

    def new_game(self):
        self.process.send("ucinewgame")


def choose_depth(stockfish, rules, fen, deepest, limit):
    """(depth, nodes) for the deepest depth from 4 to DEEPEST whose count is at most LIMIT, or
    None when even depth 4 counts more."""
    best = None
    for depth in range(4, deepest + 1):
        nodes = stockfish.count(rules, fen, depth).total
        if nodes > limit:
            break
        best = depth, nodes
        if nodes * 8 > limit:  # the next depth would run over
            break
    return best


# ---------------------------------------------------------------------------- the games

def play(stockfish, rules, fen, rng, plies):
    """Yields (ply, FEN, legal moves) along one game from FEN: each move is Stockfish's best
    at depth 1-3 or, a third of the time, a random legal move."""
    stockfish.new_game()
    for ply in range(plies + 1):
        moves = stockfish.legal_moves(rules, fen)
        yield ply, fen, moves
        if not moves or int(fen.split()[4]) >= 100:
            return
        if rng.random() < 1 / 3:
            move = rng.choice(moves)
        else:
            move = stockfish.best_move(rules, fen, rng.choice((1, 2, 3)))
        fen = stockfish.fen_after(rules, fen, move)


class Picker:
    """Takes positions from games while a feature they show is short of its quota, at most
    PER_GAME from a game, and gives each a depth with MEASURE (None drops the position)."""

    def __init__(self, quotas, wanted, per_game, measure):
        self.quotas = quotas
        self.wanted = wanted
        self.per_game = per_game
        self.measure = measure
        self.counts = collections.Counter()
        self.taken = []  # (game, ply, label, fen, features, (depth, nodes))
        self.seen = set()

    def done(self):
        met = all(self.counts[name] >= quota for name, quota in self.quotas.items())
        return met and len(self.taken) >= self.wanted

    def offer_game(self, positions, game, label, chess960):
        taken_here = 0
        for ply, fen, moves in positions:
            key = " ".join(fen.split()[:4])
            if taken_here == self.per_game or key in self.seen:
                continue
            found = features(fen, moves, chess960)
            if all(self.counts[name] >= self.quotas.get(name, 0) for name in found):
                continue
            measured = self.measure(fen)
            if measured is not None:
                self.taken.append((game, ply, label, fen, found, measured))
                self.seen.add(key)
                self.counts.update(found)
                taken_here += 1


def games_from(stockfish, rules, starts, picker, seed, max_games):
    """Plays games until PICKER is done or MAX_GAMES are played, each from the start that
    STARTS (a function of the game's random stream) gives as (FEN, label), and offers PICKER
    their positions from ply 6 on, in a random order."""
    for game in range(max_games):
        if picker.done():
            break
        rng = random.Random(f"{seed}-{rules}-{game}")
        fen, label = starts(rng)
        positions = [position for position in
                     play(stockfish, rules, fen, rng, rng.randrange(20, 160)) if position[0] >= 6]
        rng.shuffle(positions)
        picker.offer_game(positions, game, f"{label}game {game}", rules == "chess960")


# ---------------------------------------------------------------------------- the sections

Entry = collections.namedtuple("Entry", "rules depth nodes fen comment features")


def entry(stockfish, rules, fen, comment, depth=None, deepest=6, limit=HAND_NODE_LIMIT):
    """A case of the file: FEN checked, its features found, its depth fixed or chosen."""
    check_position(fen)
    found = features(fen, stockfish.legal_moves(rules, fen), rules == "chess960")
    if depth is None:
        measured = choose_depth(stockfish, rules, fen, deepest, limit)
        if measured is None:
            raise ValueError(f"{fen}: over {limit} nodes at depth 4")
        depth, nodes = measured
    else:
        nodes = stockfish.count(rules, fen, depth).total
    return Entry(rules, depth, nodes, fen, comment, found)


def published(stockfish, _seed):
    return [entry(stockfish, "standard", fen, name, depth) for depth, fen, name in PUBLISHED]


def played_entries(picker, rules, transform=lambda index, fen: fen):
    entries = []
    for index, (_, ply, label, fen, found, (depth, nodes)) in enumerate(sorted(picker.taken)):
        comment = f"{label} ply {ply}: {', '.join(sorted(found))}"
        entries.append(Entry(rules, depth, nodes, transform(index, fen), comment, found))
    return entries


def from_play(stockfish, seed):
    quotas = {"ep": 16, "check": 12, "pin": 16, "promotion": 10, "rights-both": 14,
              "O-O": 8, "O-O-O": 6, "ep-illegal": 2}
    measure = lambda fen: choose_depth(stockfish, "standard", fen, 5, NODE_LIMIT)  # noqa: E731
    picker = Picker(quotas, 64, 2, measure)
    games_from(stockfish, "standard", lambda rng: (START_FEN, ""), picker, seed, 400)
    return played_entries(picker, "standard")


def hand_made(stockfish, _seed):
    return [entry(stockfish, "standard", fen, comment) for fen, comment in HAND_MADE]


def starts_960(stockfish, seed):
    """Start positions 518 (in both forms), 0, 959 and 30 more, Shredder-FEN and X-FEN by
    turns."""
    rng = random.Random(f"{seed}-starts")
    numbers = [518, 518, 0, 959] + sorted(rng.sample(range(1, 959), 30))
    entries = []
    for index, number in enumerate(numbers):
        shredder = index % 2 == 0
        form = "Shredder-FEN" if shredder else "X-FEN"
        fen = start_fen(number, shredder)
        entries.append(entry(stockfish, "chess960", fen, f"start {number} ({form})", 5))
    return entries


def castling_starts():
    """The start numbers whose king stands beside a rook in a corner: b1 by a1, or g1 by h1."""
    ranks = {number: chess960_start(number) for number in range(960)}
    return [number for number, rank in ranks.items()
            if rank.startswith("RK") or rank.endswith("KR")]


def play_960(stockfish, seed):
    quotas = {"rights-both": 16, "O-O": 8, "O-O-O": 8, "king-on-target": 4,
              "rook-on-target": 4, "check": 3, "pin": 3}
    near_corner = castling_starts()

    def starts(rng):
        number = rng.choice(near_corner) if rng.random() < 0.5 else rng.randrange(960)
        return start_fen(number, True), f"start {number} "

    measure = lambda fen: choose_depth(stockfish, "chess960", fen, 5, NODE_LIMIT)  # noqa: E731
    picker = Picker(quotas, 28, 2, measure)
    games_from(stockfish, "chess960", starts, picker, seed, 400)
    return played_entries(picker, "chess960",
                          lambda index, fen: x_fen(fen) if index % 2 else fen)


def hand_made_960(stockfish, _seed):
    return [entry(stockfish, "chess960", fen, comment) for fen, comment in HAND_MADE_960]


# ----------------------------------------------------------------------------------- output

SECTIONS = [
    ("the published perft table", published),
    ("standard positions from play", from_play),
    ("standard edge cases", hand_made),
    ("Chess960 start positions", starts_960),
    ("Chess960 positions from play", play_960),
    ("Chess960 castling edge cases", hand_made_960),
]


def summary(sections):
    """Comment lines: each section's cases and nodes, and the count of each feature in it."""
    lines = []
    for title, entries in sections:
        nodes = sum(item.nodes for item in entries)
        lines.append(f"{title}: {len(entries)} cases, {nodes} nodes")
        counts = collections.Counter(name for item in entries for name in item.features)
        if counts:
            lines.append("    " + ", ".join(f"{name} {counts[name]}" for name in sorted(counts)))
    total = sum(item.nodes for _, entries in sections for item in entries)
    lines.append(f"all: {sum(len(entries) for _, entries in sections)} cases, {total} nodes")
    return lines


def write_file(path, sections, seed):
    with open(path, "w", encoding="utf-8") as file:
        file.write("# Perft cases for tools/perft_referee.py: <rules> <depth> <fen> ; comment\n"
                   f"# Made by tools/referee_positions.py --seed {seed}; Stockfish chose the "
                   "moves of the games.\n")
        file.write("".join(f"# {line}\n" for line in LEGEND))
        file.write("".join(f"# {line}\n" for line in summary(sections)))
        for title, entries in sections:
            file.write(f"\n# {title}\n")
            for item in entries:
                file.write(f"{item.rules} {item.depth} {item.fen} ; {item.comment}\n")


def main(argv):
    parser = argparse.ArgumentParser(description="Makes the perft referee's case file.")
    parser.add_argument("--output", default=OUTPUT, help="the file to write")
    parser.add_argument("--seed", type=int, default=1, help="the seed of the games")
    parser.add_argument("--stockfish", default=perft_referee.STOCKFISH)
    options = parser.parse_args(argv)
    check_numbering()
    sections = []
    try:
        stockfish = Stockfish(options.stockfish)
        try:
            for title, make in SECTIONS:
                sections.append((title, make(stockfish, options.seed)))
                print(f"made {title}", file=sys.stderr)
        finally:
            stockfish.close()
    except perft_referee.EngineFault as error:
        print(f"referee_positions: {error}; nothing written", file=sys.stderr)
        return 1
    os.makedirs(os.path.dirname(os.path.abspath(options.output)), exist_ok=True)
    write_file(options.output, sections, options.seed)
    print("\n".join(summary(sections)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
