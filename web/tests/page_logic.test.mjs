// web/tests/page_logic.test.mjs: the page's own rules, under Node.js: its FEN check agrees
// with the native engine's on what it refuses and why, its levels follow the range the engine
// declares, a refused position's answer is never taken for a move, the analysis's scores and
// the spoken moves read as a person expects, and the clocks charge and add as they should.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { resolve } from 'node:path';
import { Chess } from 'chess.js';
import { checkFen } from '../src/fen_rules.js';
import { levelsFor, parseOption, FULL_STRENGTH } from '../src/levels.js';
import { parseInfo, readSearchLine } from '../src/engine.js';
import { whiteScore, whiteShare, scoreText, sanLine } from '../src/analysis.js';
import { spokenMove } from '../src/speech.js';
import { createClocks, startClock, chargeClock, timeLeft, clockText } from '../src/clocks.js';
import { startEngine } from './engine_process.mjs';

const NATIVE_ENGINE = resolve(process.env.ZEMUR_NATIVE_ENGINE || 'build/zemur');

// Each FEN with the reason the engine refuses it (null: it takes it).
const FENS = [
  ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1', null],
  ['rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1', null],
  ['4k3/8/8/8/8/8/8/4K3 w - -', null],
  ['r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1', null],
  ['4k3/8/8/8/8/8/4r3/4K3 w - - 0 1', null],
  ['8/8/8/8/8/8/8/8 w - - 0 10000001', 'white does not have exactly one king'],
  ['4k3/8/8/8/8/8/8/K3R3 w - - 0 1', 'the side not to move is in check'],
  ['4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1', 'the side not to move is in check'],
  ['4k3/8/8/8/8/8/8/4K2R b K - 0 1', null],
  ['4k3/8/8/8/8/8/8/4KK2 w - - 0 1', 'white does not have exactly one king'],
  ['8/8/8/8/8/8/8/4K3 w - - 0 1', 'black does not have exactly one king'],
  ['P3k3/8/8/8/8/8/8/4K3 w - - 0 1', 'a pawn stands on the first or last rank'],
  ['4k3/8/8/8/8/8/8/p3K3 b - - 0 1', 'a pawn stands on the first or last rank'],
  ['4k3/8/8/8/8/8/8/4K3 w K - 0 1', 'a castling right without its king and rook on their start squares'],
  ['r3k3/8/8/8/8/8/8/4K3 w q - 0 1', null],
  ['4k2r/8/8/8/8/8/8/3K3R w Kk - 0 1', 'a castling right without its king and rook on their start squares'],
  ['4k3/8/8/8/8/8/8/4K2R w KK - 0 1', 'the castling field names a right twice'],
  ['4k3/8/8/8/8/8/8/4K2R w X - 0 1', 'the castling field holds a letter other than KQkq'],
  ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1', 'the en-passant square is on the wrong rank'],
  ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e6 0 1', 'the en-passant square does not follow a pawn\'s two-square step'],
  ['rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w KQkq e6 0 2', null],
  ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq z9 0 1', 'the en-passant field is no square'],
  ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1', 'the side to move is not w or b'],
  ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1', 'the half-move clock is not a number from 0 to 100000'],
  ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0', 'the move number is not a number from 1 to 100000'],
  ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 100001', 'the move number is not a number from 1 to 100000'],
  ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0', 'not four or six fields'],
  ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 x', 'more than six fields'],
  ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1', 'the placement does not have 8 ranks'],
  ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq - 0 1', 'the placement has more than 8 ranks'],
  ['rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1', 'a rank of the placement does not hold 8 squares'],
  ['rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1', 'the placement holds a character that is no piece'],
  ['rnbqkbnr/pppppppp/44/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1', null],
  ['rnbqkbnr/pppppppp/5p3/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1', 'a rank of the placement does not hold 8 squares'],
  ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1', 'the placement holds a character that is no piece'],
];

test('the page refuses a FEN exactly when the engine does, for the engine\'s reason', async () => {
  const engine = startEngine(NATIVE_ENGINE, ['-uci']);
  try {
    for (const [fen, reason] of FENS) {
      const page = checkFen(fen);
      assert.equal(page.error ?? null, reason, 'the page on ' + fen);
      const from = engine.lines.length;
      engine.send(`position fen ${fen}\nisready\n`);
      const ready = await engine.waitFor((line) => line === 'readyok', from);
      const refusal = engine.lines.slice(from, ready).find((line) => line.startsWith('info string position refused'));
      assert.equal(refusal ?? null, reason === null ? null : 'info string position refused: bad FEN: ' + reason,
                   'the engine on ' + fen);
      if (reason === null) {
        // What the page sends instead: six fields, KQkq castling, and a position chess.js reads.
        assert.equal(page.fen.split(' ').length, 6, fen);
        assert.doesNotThrow(() => new Chess(page.fen), fen);
      }
    }
  } finally {
    engine.send('quit\n');
    await engine.exited;
  }
});

test('a FEN taken is written as chess.js reads it: fewest digits, castling in KQkq, counters kept', () => {
  assert.equal(checkFen('r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1').fen, 'r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1');
  assert.equal(checkFen('4k3/8/8/8/8/8/8/4K2R b K -').fen, '4k3/8/8/8/8/8/8/4K2R b K - 0 1');
  assert.equal(checkFen('  4k3/8/8/8/8/8/8/4K3 w - - 7 42 ').fen, '4k3/8/8/8/8/8/8/4K3 w - - 7 42');
  assert.equal(checkFen('4k3/8/8/8/8/8/44/1111K3 w - - 0 1').fen, '4k3/8/8/8/8/8/8/4K3 w - - 0 1');
});

const UCI_ANSWER = [
  'option name Hash type spin default 16 min 1 max 4096',
  'option name MultiPV type spin default 1 min 1 max 256',
  'option name UCI_LimitStrength type check default false',
  'option name UCI_Elo type spin default 3000 min 800 max 3000',
  'option name Skill Level type spin default 20 min 0 max 20',
  'option name BookFile type string default zemurbook.txt',
  'option name Clear Hash type button',
];

function optionsOf(lines) {
  return new Map(lines.map(parseOption).filter(Boolean).map((o) => [o.name, o]));
}

test('an option line is read with its name, type, default and range', () => {
  const options = optionsOf(UCI_ANSWER);
  assert.deepEqual(options.get('Skill Level'), { name: 'Skill Level', type: 'spin', default: '20', min: 0, max: 20 });
  assert.deepEqual(options.get('BookFile'), { name: 'BookFile', type: 'string', default: 'zemurbook.txt' });
  assert.deepEqual(options.get('Clear Hash'), { name: 'Clear Hash', type: 'button' });
  assert.equal(parseOption('id name Zemur'), null);
});

test('the named levels span the UCI_Elo range the engine declares, in order, and full strength lifts the limit', () => {
  const cases = [
    [UCI_ANSWER, [800, 1240, 1680, 2120, 2560]],
    [UCI_ANSWER.map((l) => l.replace('min 800 max 3000', 'min 1320 max 2850')), [1320, 1626, 1932, 2238, 2544]],
  ];
  for (const [lines, elos] of cases) {
    const levels = levelsFor(optionsOf(lines));
    assert.equal(levels.at(-1).id, FULL_STRENGTH);
    assert.deepEqual(levels.at(-1).settings, [['UCI_LimitStrength', 'false'], ['Skill Level', '20']]);
    const named = levels.slice(0, -1);
    assert.deepEqual(named.map((l) => Number(l.settings.find(([name]) => name === 'UCI_Elo')[1])), elos);
    for (const level of named) {
      assert.deepEqual(level.settings[0], ['UCI_LimitStrength', 'true']);
      assert.match(level.label, /^[A-Z][a-z]+ \(\d+\)$/);
    }
  }
  // Skill Level alone, then no level option at all: full strength only.
  const skillOnly = levelsFor(optionsOf(UCI_ANSWER.filter((l) => !/UCI_/.test(l))));
  assert.deepEqual(skillOnly.slice(0, -1).map((l) => l.settings), [0, 4, 8, 12, 16].map((v) => [['Skill Level', String(v)]]));
  assert.deepEqual(levelsFor(optionsOf(['option name Hash type spin default 16 min 1 max 4096'])).map((l) => l.id), [FULL_STRENGTH]);
});

test('a search\'s lines: infos with their line number, the answer, and a refusal in place of the answer', () => {
  const search = {};
  const info = readSearchLine(search, 'info depth 5 seldepth 7 multipv 2 score cp -31 nodes 900 pv e7e5 g1f3');
  assert.deepEqual(info, { type: 'info', info: { pv: ['e7e5', 'g1f3'], multipv: 2, depth: 5, seldepth: 7, score: { cp: -31 }, nodes: 900 } });
  assert.equal(parseInfo('info depth 3 score mate -2 pv a1a2').multipv, 1, 'a line without multipv is the first');
  assert.deepEqual(parseInfo('info depth 9 score cp 40 lowerbound pv d2d4').score, { cp: 40 });
  assert.equal(readSearchLine(search, 'info string book move'), null);
  assert.deepEqual(readSearchLine(search, 'bestmove e7e5 ponder g1f3'), { type: 'best', move: 'e7e5' });

  // The engine refuses the position and answers for the one before: that answer is no move.
  const refused = {};
  assert.equal(readSearchLine(refused, 'info string position refused: bad FEN: the side not to move is in check'), null);
  assert.equal(readSearchLine(refused, 'info depth 1 score cp 0 pv e2e4'), null);
  assert.deepEqual(readSearchLine(refused, 'bestmove e2e4'),
                   { type: 'refused', reason: 'bad FEN: the side not to move is in check' });
});

test('scores from White\'s side: the sign, the text and the bar\'s share', () => {
  assert.deepEqual(whiteScore({ cp: 35 }, false), { cp: -35 });
  assert.deepEqual(whiteScore({ mate: 3 }, false), { mate: -3 });
  assert.equal(scoreText({ cp: 35 }), '+0.35');
  assert.equal(scoreText({ cp: -120 }), '-1.20');
  assert.equal(scoreText({ cp: 0 }), '0.00');
  assert.equal(scoreText({ mate: 2 }), '#2');
  assert.equal(scoreText({ mate: -4 }), '#-4');
  assert.equal(whiteShare({ cp: 0 }), 0.5);
  assert.equal(whiteShare(null), 0.5);
  assert.equal(whiteShare({ mate: 1 }), 1);
  assert.equal(whiteShare({ mate: -1 }), 0);
  const shares = [-2000, -300, -50, 0, 50, 300, 2000].map((cp) => whiteShare({ cp }));
  for (let i = 1; i < shares.length; i++) assert.ok(shares[i] > shares[i - 1], 'the bar grows with the score');
  assert.ok(Math.abs(whiteShare({ cp: 300 }) + whiteShare({ cp: -300 }) - 1) < 1e-12, 'symmetric');
  assert.ok(shares[0] > 0 && shares.at(-1) < 1, 'no score but a mate fills the bar');
});

test('a line in SAN stops at its first move that is not legal', () => {
  const start = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
  assert.deepEqual(sanLine(start, ['e2e4', 'e7e5', 'g1f3']), ['e4', 'e5', 'Nf3']);
  assert.deepEqual(sanLine(start, ['e2e4', 'e2e4', 'g1f3']), ['e4']);
  assert.deepEqual(sanLine('4k3/P7/8/8/8/8/8/4K3 w - - 0 1', ['a7a8q']), ['a8=Q+']);
});

test('moves in words, as a screen reader says them', () => {
  const cases = [
    ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1', 'Nf3', 'knight from g1 to f3'],
    ['r3k3/8/8/8/8/8/8/4K2R w K - 0 1', 'O-O', 'castles kingside'],
    ['r3k3/8/8/8/8/8/8/4K3 b q - 0 1', 'O-O-O', 'castles queenside'],
    ['4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1', 'exd6', 'pawn from e5 to d6 takes pawn en passant'],
    ['1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1', 'axb8=Q+', 'pawn from a7 to b8 takes rook, promotes to queen, check'],
    ['6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1', 'Ra8#', 'rook from a1 to a8, checkmate'],
  ];
  for (const [fen, san, words] of cases) assert.equal(spokenMove(new Chess(fen).move(san)), words, san);
});

test('clocks: the mover is charged its time and given the increment; a clock at zero has lost', () => {
  const clocks = createClocks(3, 2);
  assert.deepEqual([clocks.w, clocks.b, clocks.increment], [180000, 180000, 2000]);
  assert.equal(chargeClock(clocks, 'w', true), true, 'a stopped clock charges nothing');
  assert.equal(clocks.w, 180000);
  startClock(clocks);
  assert.ok(timeLeft(clocks, 'w', 'w') <= 180000 && timeLeft(clocks, 'b', 'w') === 180000, 'only the side to move runs');
  assert.equal(chargeClock(clocks, 'w', true), true);
  assert.ok(clocks.w > 180000 && clocks.w <= 182000, 'the increment, less the time taken: ' + clocks.w);
  startClock(clocks);
  assert.equal(chargeClock(clocks, 'b', false), true);
  assert.ok(clocks.b <= 180000, 'no increment without a move');
  clocks.w = 0.5;
  clocks.turnStarted = performance.now() - 1;
  assert.equal(chargeClock(clocks, 'w', true), false, 'out of time');
  assert.equal(clocks.w, 0);
  assert.deepEqual([59000, 60000, 61000, 1, 0, -5].map(clockText), ['0:59', '1:00', '1:01', '0:01', '0:00', '0:00']);
});
