// web/tests/node_engine.test.mjs: the WebAssembly engine under Node.js (node build-web/zemur.js
// -uci) against the native engine: the same searches give the same lines, and its standard
// input behaves as a pipe's: "stop" ends a running search, "quit" ends the process at once.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { resolve } from 'node:path';
import { runEngine, startEngine } from './engine_process.mjs';

const WEB_ENGINE = resolve(process.env.ZEMUR_WEB_BUILD || 'build-web', 'zemur.js');
const NATIVE_ENGINE = resolve(process.env.ZEMUR_NATIVE_ENGINE || 'build/zemur');

// Positions with a depth each: openings, middlegames with captures and checks, promotions,
// castling and en passant rights, endgames, a mate to find and one to suffer.
const SEARCHES = [
  ['startpos', 8],
  ['fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3', 7],
  ['fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1', 6],
  ['fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1', 9],
  ['fen rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8', 6],
  ['fen rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3', 7],
  ['fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1', 4],
  ['fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1', 3],
  ['fen 8/P7/8/8/8/8/7k/K7 w - - 0 1', 8],
  ['startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6', 7],
];

// The lines of a search without their time and speed, which depend on the machine.
function comparable(lines) {
  return lines.map((line) => line.replace(/ time \d+/, '').replace(/ nps \d+/, ''));
}

function speed(lines) {
  let nodes = 0;
  let ms = 0;
  for (const line of lines) {
    const m = /^info depth \d+ .*nodes (\d+) time (\d+)/.exec(line);
    if (m) {
      nodes = Number(m[1]);
      ms = Number(m[2]);
    }
  }
  return { nodes, ms };
}

test('go depth gives the native engine\'s info and bestmove lines', async () => {
  const web = { nodes: 0, ms: 0 };
  const native = { nodes: 0, ms: 0 };
  for (const [position, depth] of SEARCHES) {
    const input = `setoption name OwnBook value false\nposition ${position}\ngo depth ${depth}\n`;
    const ours = await runEngine('node', [WEB_ENGINE, '-uci'], input);
    const theirs = await runEngine(NATIVE_ENGINE, ['-uci'], input);
    assert.equal(ours.status, 0, ours.stderr);
    assert.equal(ours.stderr, '');
    assert.deepEqual(comparable(ours.lines), comparable(theirs.lines), position);
    assert.match(ours.lines.at(-1), /^bestmove /);
    const a = speed(ours.lines);
    const b = speed(theirs.lines);
    web.nodes += a.nodes;
    web.ms += a.ms;
    native.nodes += b.nodes;
    native.ms += b.ms;
  }
  // The speed figure, for the record: nodes per second over the whole table.
  const nps = (s) => Math.round((s.nodes * 1000) / Math.max(1, s.ms));
  console.log(`# speed: WebAssembly under Node.js ${nps(web)} nodes/s, native ${nps(native)} nodes/s,` +
              ` ratio ${(nps(web) / nps(native)).toFixed(2)}`);
});

test('the book ships inside the build: the start position is answered from it', async () => {
  const run = await runEngine('node', [WEB_ENGINE, '-uci'], 'position startpos\ngo depth 20\n');
  assert.equal(run.status, 0);
  // A book move comes without a search, so without info lines.
  assert.equal(run.lines.length, 1);
  assert.match(run.lines[0], /^bestmove [a-h][1-8][a-h][1-8]( ponder [a-h][1-8][a-h][1-8])?$/);
});

test('stop ends an infinite search while the input stays open, and quit ends the process', async () => {
  const engine = startEngine('node', [WEB_ENGINE, '-uci']);
  try {
    engine.send('uci\n');
    await engine.waitFor((l) => l === 'uciok');
    engine.send('position startpos\ngo infinite\n');
    await engine.waitFor((l) => l.startsWith('info depth 5 '));
    const before = engine.lines.length;
    engine.send('isready\n');
    await engine.waitFor((l) => l === 'readyok', before);
    assert.ok(!engine.lines.some((l) => l.startsWith('bestmove')), 'the search goes on after isready');
    engine.send('stop\n');
    const at = await engine.waitFor((l) => l.startsWith('bestmove'), before);
    assert.match(engine.lines[at], /^bestmove [a-h][1-8][a-h][1-8]( ponder [a-h][1-8][a-h][1-8][nbrq]?)?$/);
    engine.send('quit\n');
    // The input is still open: the process must end by itself.
    assert.equal(await engine.exited, 0);
    assert.equal(engine.stderr, '');
  } finally {
    engine.kill();
  }
});

test('input from a file or a pipe, its last line without a newline', async () => {
  const input = 'isready\nposition fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1\ngo depth 2';
  for (const fromFile of [false, true]) {
    const run = await runEngine('node', [WEB_ENGINE, '-uci'], input, fromFile);
    assert.equal(run.status, 0, run.stderr);
    assert.deepEqual(run.lines, ['readyok', 'bestmove 0000'], fromFile ? 'file' : 'pipe');
  }
});
