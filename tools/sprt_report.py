#!/usr/bin/env python3
"""tools/sprt_report.py: what tools/sprt.sh reads from a match runner's output (fastchess or
cutechess-cli, written to runner.out).

    sprt_report.py final RUNNER_OUT KIND RUNNER_STATUS
        the summary line of a finished match, and the exit status sprt.sh ends with;
    sprt_report.py progress RUNNER_OUT
        one line on a match in progress: games finished, NEW's score, the Elo of that score,
        and the runner's last reported LLR ("?" before its first report); nothing before the
        first game has finished.
"""
import math
import re
import sys


def last(pattern, text):
    found = re.findall(pattern, text)
    return found[-1] if found else None


def finished_games(text):
    return [line for line in text.splitlines() if line.startswith('Finished game')]


def score_of_new(finished):
    """NEW's wins, losses and draws, from the "Finished game N (WHITE vs BLACK): RESULT" lines."""
    wins = losses = draws = 0
    for line in finished:
        m = re.match(r'Finished game \d+ \((\S+) vs (\S+)\): (1-0|0-1|1/2-1/2)', line)
        if not m:
            continue
        white, result = m.group(1), m.group(3)
        if result == '1/2-1/2':
            draws += 1
        elif (result == '1-0') == (white == 'new'):
            wins += 1
        else:
            losses += 1
    return wins, losses, draws


def elo_of(wins, losses, draws):
    """The logistic Elo difference of a score; "inf" or "-inf" at a whole score either way."""
    games = wins + losses + draws
    score = (wins + draws / 2) / games
    if score <= 0:
        return '-inf'
    if score >= 1:
        return 'inf'
    return '%.1f' % (0.0 - 400 * math.log10(1 / score - 1))  # an even score is 0.0, not -0.0


def llr_so_far(text):
    return (last(r'LLR: (-?[\d.]+) ', text) or last(r'SPRT: llr (-?[\d.]+) ', text) or '?')


def progress(path):
    try:
        text = open(path, errors='replace').read()
    except OSError:
        return 0
    wins, losses, draws = score_of_new(finished_games(text))
    if wins + losses + draws > 0:
        print('sprt: progress: games %d, score %d-%d-%d, elo %s, llr %s'
              % (wins + losses + draws, wins, losses, draws, elo_of(wins, losses, draws), llr_so_far(text)))
    return 0


def final(path, kind, status):
    text = open(path, errors='replace').read()
    if kind == 'fastchess':
        wld = last(r'Games: \d+, Wins: (\d+), Losses: (\d+), Draws: (\d+)', text)
        llr = last(r'LLR: (-?[\d.]+) \([^)]*\) \((-?[\d.]+), (-?[\d.]+)\)', text)
    else:
        wld = last(r'Score of new vs old: (\d+) - (\d+) - (\d+)', text)
        llr = last(r'SPRT: llr (-?[\d.]+) \([^)]*\), lbound (-?[\d.]+), ubound (-?[\d.]+)', text)
    # The line that starts with it: fastchess's also holds the normalised Elo, "nElo: ...".
    elo = last(r'(?m)^Elo(?: difference)?: (-?[\d.]+|-?inf|-?nan) \+/- (-?[\d.]+|-?inf|-?nan)', text)
    if not wld:
        sys.stderr.write(text[-3000:])
        print('sprt: the runner finished no game (exit status %s); see %s' % (status, path))
        return 2
    result = 'H1' if 'H1 was accepted' in text else 'H0' if 'H0 was accepted' in text else 'open'
    finished = finished_games(text)

    def faults(pattern):
        return sum(1 for line in finished if re.search(pattern, line))
    warnings = sum(1 for line in text.splitlines() if re.match(r'warning', line, re.I))
    wins, losses, draws = (int(x) for x in wld)
    print('sprt: games %d, score %d-%d-%d, elo %s +- %s, llr %s (%s, %s), result %s, '
          'time-losses %d, illegal %d, disconnects %d, warnings %d'
          % (wins + losses + draws, wins, losses, draws, *(elo or ('?', '?')),
             *(llr or ('?', '?', '?')), result, faults(r'loses on time'),
             faults(r'illegal move'), faults(r'disconnects|crash|stalls'), warnings))
    return {'H1': 0, 'H0': 1}.get(result, 3)

if __name__ == '__main__':
    if len(sys.argv) == 3 and sys.argv[1] == 'progress':
        sys.exit(progress(sys.argv[2]))
    if len(sys.argv) == 5 and sys.argv[1] == 'final':
        sys.exit(final(sys.argv[2], sys.argv[3], sys.argv[4]))
    sys.stderr.write(__doc__)
    sys.exit(2)
