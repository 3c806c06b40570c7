#!/usr/bin/env python3
"""tools/answer_latency.py [ENGINE]: how long the UCI mode takes to answer a "go" that leaves it
no time (no clock left, a move time of 1 ms, a node budget of 1), on busy middlegames.

For each kind of "go", prints the slowest answer over the positions: the wall time from the
moment the "go" line is written to the moment "bestmove" is read, after "isready" has made sure
that the position is set. ENGINE defaults to build/zemur; the book is off."""
import subprocess, sys, time
ENGINE = sys.argv[1] if len(sys.argv) > 1 else "build/zemur"
FENS = [
 "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8",
 "r2q1rk1/1b1nbppp/p2ppn2/1p6/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - - 0 12",
 "r1b2rk1/2q1bppp/p1nppn2/1p6/3NPP2/2N1B3/PPPQB1PP/2KR3R w - - 0 11",
 "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/2RQ1RK1 w - - 0 11",
 "r3k2r/pp1nbppp/2p1pn2/q2p4/2PP1B2/2N1PN2/PPQ2PPP/R3KB1R w KQkq - 0 9",
 "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
 "1r2r1k1/pp1q1ppp/2nbbn2/3p4/3P4/2NBBN2/PPQ2PPP/R4RK1 w - - 0 14",
 "r1bqr1k1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP1N1PPP/R1BQR1K1 w - - 0 8",
 "rnb2rk1/pp3ppp/4pn2/q1pp4/1bPP4/2N1PN2/PPQB1PPP/R3KB1R w KQ - 0 8",
 "r2qr1k1/pp1bbppp/2n1pn2/3p4/3P1B2/P1NBPN2/1P3PPP/R2Q1RK1 w - - 0 11",
]
GOS = ["go wtime 0 btime 0", "go movetime 1", "go nodes 1", "go wtime 10 btime 10"]
p = subprocess.Popen([ENGINE, "-uci"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
def send(s): p.stdin.write(s + "\n"); p.stdin.flush()
def wait(prefix):
    while True:
        line = p.stdout.readline()
        if line.startswith(prefix): return line
send("uci"); wait("uciok"); send("setoption name OwnBook value false"); send("isready"); wait("readyok")
worst = {g: 0.0 for g in GOS}
for fen in FENS:
    for go in GOS:
        send("ucinewgame"); send("position fen " + fen); send("isready"); wait("readyok")
        t = time.perf_counter(); send(go); line = wait("bestmove"); ms = (time.perf_counter() - t) * 1000
        worst[go] = max(worst[go], ms)
for go in GOS: print(f"{go:24s} worst {worst[go]:.1f} ms over {len(FENS)} middlegames")
send("quit")
