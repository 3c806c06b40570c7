// web/tests/browser.test.mjs: the page in Debian's headless Chromium, driven by playwright-core
// through clicks and drags on its squares, checked against the rules library: whole games
// against the engine, "Move now", take back, positions from FEN, new games, a clock game and
// the page served without cross-origin isolation. Every page must write nothing to the
// console's error channel. Screenshots go to <build>/test-artefacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { Chess } from 'chess.js';
import { chromium } from 'playwright-core';

const BUILD = resolve(process.env.ZEMUR_WEB_BUILD || 'build-web');
const ARTEFACTS = join(BUILD, 'test-artefacts');
const GAMES = 10;
const GAME_PLY_LIMIT = 100;
const SEED = Number(process.env.ZEMUR_WEB_SEED || 20261225);

// Chromium as the setting names it, else the first on PATH.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', 'command -v ' + name], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no Chromium on PATH: install Debian\'s chromium or set CHROMIUM');
}

// Flags that keep Chromium from reaching for the network at start.
const CHROMIUM_ARGS = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                       '--disable-component-update', '--disable-sync'];

const servers = [];
async function serve(extra) {
  const child = spawn('node', [resolve('web/serve.mjs'), BUILD, '--port', '0', ...extra],
                      { stdio: ['ignore', 'pipe', 'ignore'] });
  servers.push(child);
  const url = await new Promise((ok, fail) => {
    let text = '';
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (part) => {
      text += part;
      if (text.includes('\n')) ok(text.split('\n')[0]);
    });
    child.on('exit', (code) => fail(new Error('the server ended: ' + code)));
  });
  return url;
}

let isolatedUrl;
let plainUrl;
let executablePath;
before(async () => {
  mkdirSync(ARTEFACTS, { recursive: true });
  executablePath = findChromium();
  isolatedUrl = await serve([]);
  plainUrl = await serve(['--no-isolation']);
});
after(() => {
  for (const child of servers) child.kill();
});

// A browser failure that is not the page's: the browser or its tab crashed or went away.
function browserFailed(error, browser) {
  return !browser.isConnected() || /Target crashed|Target closed|Browser closed|has been closed/i.test(String(error));
}

// Runs body(page) on a fresh page at url, in a fresh browser; a browser that crashes is
// started again (up to three times), a failed check is not. The page's console errors fail it.
async function withPage(url, body, viewport = { width: 1100, height: 800 }) {
  for (let attempt = 1; ; attempt++) {
    const browser = await chromium.launch({ executablePath, args: CHROMIUM_ARGS });
    const errors = [];
    try {
      const page = await browser.newPage({ viewport });
      page.on('console', (message) => {
        if (message.type() === 'error') errors.push(message.text());
      });
      page.on('pageerror', (error) => errors.push(String(error)));
      await page.goto(url);
      await page.waitForFunction(() => /to move|wins|Draw/.test(document.getElementById('status').textContent));
      await body(page);
      assert.deepEqual(errors, [], 'console errors');
      return;
    } catch (error) {
      if (attempt < 3 && browserFailed(error, browser)) {
        console.log(`# the browser failed (${String(error).split('\n')[0]}); starting it again`);
        continue;
      }
      throw error;
    } finally {
      await browser.close().catch(() => {});
    }
  }
}

// A small seeded generator, so that a failing run's person moves can be played again.
function generator(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// The move list as the page shows it, without move numbers.
function movesOf(text) {
  return text.split(/\s+/).filter((w) => w && !/^\d+\.(\.\.)?$/.test(w));
}

async function pageMoves(page) {
  return movesOf(await page.textContent('#moves'));
}

async function pageBoard(page) {
  return page.evaluate(() => {
    const board = {};
    for (const square of document.querySelectorAll('#board [data-square]')) {
      const piece = square.querySelector('piece');
      if (piece) board[square.dataset.square] = piece.className;
    }
    return board;
  });
}

const NAMES = { p: 'pawn', n: 'knight', b: 'bishop', r: 'rook', q: 'queen', k: 'king' };
function expectedBoard(chess) {
  const board = {};
  for (const row of chess.board())
    for (const piece of row)
      if (piece) board[piece.square] = (piece.color === 'w' ? 'white ' : 'black ') + NAMES[piece.type];
  return board;
}

// What the status must read for a game in this state (the engine's resignation aside).
function expectedStatus(chess) {
  const side = chess.turn() === 'w' ? 'White' : 'Black';
  const other = chess.turn() === 'w' ? 'Black' : 'White';
  if (chess.isCheckmate()) return other + ' wins by checkmate';
  if (chess.isStalemate()) return 'Draw by stalemate';
  if (chess.isThreefoldRepetition()) return 'Draw by repetition';
  if (chess.isInsufficientMaterial()) return 'Draw by insufficient material';
  if (chess.isDrawByFiftyMoves()) return 'Draw by the fifty-move rule';
  return side + ' to move' + (chess.inCheck() ? ' (check)' : '');
}

async function checkPage(page, chess, label) {
  assert.deepEqual(await pageMoves(page), chess.history(), label + ': move list');
  assert.deepEqual(await pageBoard(page), expectedBoard(chess), label + ': board');
  assert.equal(await page.textContent('#status'), expectedStatus(chess), label + ': status');
}

async function squareCentre(page, square) {
  const box = await page.locator(`[data-square="${square}"]`).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// The person's move: two clicks, or a drag from square to square; a promotion is then chosen.
async function personMove(page, move, drag) {
  if (drag) {
    const from = await squareCentre(page, move.from);
    const to = await squareCentre(page, move.to);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y, { steps: 5 });
    await page.mouse.up();
  } else {
    await page.click(`[data-square="${move.from}"]`);
    await page.click(`[data-square="${move.to}"]`);
  }
  if (move.promotion) await page.click(`[data-promotion="${move.promotion}"]`);
}

// Waits until the page's move list has more than `count` moves or the game has ended.
async function waitForMoves(page, count, timeout = 30000) {
  await page.waitForFunction(
    (n) => {
      const words = document.getElementById('moves').textContent.split(/\s+/);
      const moves = words.filter((w) => w && !/^\d+\.(\.\.)?$/.test(w)).length;
      return moves > n || !/to move/.test(document.getElementById('status').textContent);
    },
    count,
    { timeout },
  );
}

async function newGame(page, colour, time) {
  await page.selectOption('#colour', colour);
  await page.selectOption('#time', time);
  await page.click('#new');
}

async function setFen(page, fen) {
  await page.evaluate(() => (document.getElementById('fen').closest('details').open = true));
  await page.fill('#fen', fen);
  await page.click('#set-fen');
}

// Plays one game: the person's moves drawn from the legal ones, every engine move checked.
// Returns how it ended.
async function playGame(page, colour, random, number) {
  await newGame(page, colour, '100');
  const chess = new Chess();
  let engineMoves = 0;
  for (;;) {
    if (chess.turn() === colour) {
      if (!/to move/.test(await page.textContent('#status'))) break;
      if (chess.history().length >= GAME_PLY_LIMIT) break;
      const moves = chess.moves({ verbose: true });
      const move = moves[Math.floor(random() * moves.length)];
      await personMove(page, move, chess.history().length % 3 === 2);
      chess.move(move);
      await page.waitForFunction((n) => {
        const words = document.getElementById('moves').textContent.split(/\s+/);
        return words.filter((w) => w && !/^\d+\.(\.\.)?$/.test(w)).length >= n;
      }, chess.history().length);
      // The engine may answer at once (from its book): the page is checked when the person
      // is to move again, or when the game is over.
      if (!chess.isGameOver()) continue;
    } else {
      const before = chess.history().length;
      await waitForMoves(page, before);
      const shown = await pageMoves(page);
      if (shown.length === before) break;  // the game ended without an engine move
      assert.equal(shown.length, before + 1, `game ${number}: one engine move at a time`);
      // The engine's move, as the page wrote it, must be a legal move here.
      assert.doesNotThrow(() => chess.move(shown[before]), `game ${number}: engine move ${shown[before]} is legal`);
      engineMoves++;
    }
    await checkPage(page, chess, `game ${number}, ply ${chess.history().length}`);
  }
  const status = await page.textContent('#status');
  let ending;
  if (/wins by resignation/.test(status)) {
    const winner = colour === 'w' ? 'White' : 'Black';
    assert.equal(status, winner + ' wins by resignation');
    ending = 'resignation';
  } else {
    assert.equal(status, expectedStatus(chess), `game ${number}: status`);
    ending = chess.isGameOver() ? status : 'move limit';
  }
  // The PGN holds the same game and its result.
  const pgn = await page.inputValue('#pgn');
  const replay = new Chess();
  replay.loadPgn(pgn);
  assert.deepEqual(replay.history(), chess.history(), `game ${number}: PGN`);
  return { ending, plies: chess.history().length, engineMoves };
}

test(`${GAMES} games played by clicks and drags: legal engine moves, true move list, board and status`, async () => {
  const random = generator(SEED);
  const endings = [];
  await withPage(isolatedUrl, async (page) => {
    assert.equal(await page.evaluate(() => crossOriginIsolated), true);
    for (let game = 1; game <= GAMES; game++) {
      const colour = game % 2 ? 'w' : 'b';
      const outcome = await playGame(page, colour, random, game);
      endings.push(outcome);
      console.log(`# game ${game} (person ${colour === 'w' ? 'White' : 'Black'}): ${outcome.ending} after ${outcome.plies} plies, ${outcome.engineMoves} engine moves`);
      if (game === 1) await page.screenshot({ path: join(ARTEFACTS, 'board.png') });
    }
  });
  assert.equal(endings.length, GAMES);
});

test('Move now ends a long search at once, and the engine\'s thinking is shown in SAN', async () => {
  await withPage(isolatedUrl, async (page) => {
    await newGame(page, 'w', '10000');
    const fen = 'r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3';
    await setFen(page, fen);
    const chess = new Chess(fen);
    await personMove(page, { from: 'f1', to: 'c4' }, false);
    chess.move('Bc4');
    // The search has started once it reports; its line is in SAN, from Black's move on.
    await page.waitForFunction(() => /^depth \d+/.test(document.getElementById('thinking').textContent));
    const thinking = await page.textContent('#thinking');
    assert.match(thinking, /^depth \d+ {2}[+-]?\d+\.\d\d|#-?\d+/);
    const line = thinking.split(/ {2}/)[2].split(' ');
    const check = new Chess(chess.fen());
    for (const san of line) assert.doesNotThrow(() => check.move(san), `thinking line ${thinking}`);
    assert.equal(await page.isEnabled('#stop'), true);
    const clicked = Date.now();
    await page.click('#stop');
    await waitForMoves(page, 1, 9000);
    // Well within the ten seconds the search had.
    assert.ok(Date.now() - clicked < 5000, 'the engine answered ' + (Date.now() - clicked) + ' ms after Move now');
    chess.move((await pageMoves(page))[1]);
    await checkPage(page, chess, 'after Move now');
  });
});

test('take back: after the engine\'s reply, and while it thinks', async () => {
  await withPage(isolatedUrl, async (page) => {
    await newGame(page, 'w', '100');
    const chess = new Chess();
    for (const move of [{ from: 'e2', to: 'e4' }, { from: 'g1', to: 'f3' }]) {
      await personMove(page, move, false);
      chess.move(move);
      await waitForMoves(page, chess.history().length);
      chess.move((await pageMoves(page))[chess.history().length]);
    }
    await checkPage(page, chess, 'before taking back');
    await page.click('#takeback');
    chess.undo();
    chess.undo();
    await checkPage(page, chess, 'after taking back two plies');

    // While the engine thinks (in a position its book does not answer at once): its search
    // is dropped, and the person's move taken back.
    await page.selectOption('#time', '10000');
    const fen = 'r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3';
    await setFen(page, fen);
    chess.load(fen);
    await personMove(page, { from: 'd2', to: 'd4' }, false);
    await page.waitForFunction(() => !document.getElementById('stop').disabled);
    await page.click('#takeback');
    await page.waitForFunction(() => document.getElementById('stop').disabled);
    await checkPage(page, chess, 'after taking back during the search');
    assert.equal(await page.textContent('#status'), 'White to move');
  });
});

test('positions from FEN: the board, the status and a refused FEN', async () => {
  const table = [
    ['7k/5Q2/6K1/8/8/8/8/8 b - - 0 1', 'Draw by stalemate'],
    ['R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1', 'White wins by checkmate'],
    ['8/8/8/4k3/8/8/4K3/8 w - - 0 1', 'Draw by insufficient material'],
    ['4k3/8/8/8/8/8/4r3/4K3 w - - 0 1', 'White to move (check)'],
    ['rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2', 'White to move'],
  ];
  await withPage(isolatedUrl, async (page) => {
    await newGame(page, 'w', '100');
    for (const [fen, status] of table) {
      await setFen(page, fen);
      assert.equal(await page.textContent('#status'), status, fen);
      assert.deepEqual(await pageBoard(page), expectedBoard(new Chess(fen)), fen);
      assert.equal(await page.textContent('#moves'), '', fen);
      assert.equal(await page.textContent('#fen-error'), '');
    }
    // A FEN that is not a position leaves the game as it was.
    const board = await pageBoard(page);
    await setFen(page, 'rnbqkbnr/pppppppp/8/8 w');
    assert.notEqual(await page.textContent('#fen-error'), '');
    assert.deepEqual(await pageBoard(page), board);
    assert.equal(await page.textContent('#status'), 'White to move');

    // The person mates; then promotes a pawn to a knight with the chooser.
    await setFen(page, '6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1');
    await personMove(page, { from: 'a1', to: 'a8' }, true);
    await page.waitForFunction(() => document.getElementById('status').textContent === 'White wins by checkmate');
    assert.equal(await page.textContent('#moves'), '1. Ra8#');
    assert.match(await page.inputValue('#pgn'), /\[Result "1-0"\][\s\S]*1\. Ra8# 1-0$/);
    await setFen(page, '8/P6p/8/8/8/8/7k/K7 w - - 0 1');
    await personMove(page, { from: 'a7', to: 'a8', promotion: 'n' }, false);
    await waitForMoves(page, 1);
    const moves = await pageMoves(page);
    assert.equal(moves[0], 'a8=N');
    const chess = new Chess('8/P6p/8/8/8/8/7k/K7 w - - 0 1');
    chess.move('a8=N');
    chess.move(moves[1]);
    await checkPage(page, chess, 'after the promotion');
  });
});

test('the engine resigns after three moves in a row at which it sees itself lost', async () => {
  await withPage(isolatedUrl, async (page) => {
    await newGame(page, 'w', '100');
    // Two queens against a bare king: every score the engine reports is far below zero.
    const fen = 'k7/8/8/8/8/8/8/3QQ1K1 w - - 0 1';
    await setFen(page, fen);
    const chess = new Chess(fen);
    const random = generator(SEED + 2);
    let engineMoves = 0;
    while (/to move/.test(await page.textContent('#status'))) {
      assert.ok(engineMoves < 12, 'no resignation after ' + engineMoves + ' engine moves');
      // Any move of the person's that does not end the game by itself.
      const moves = chess.moves({ verbose: true }).filter((m) => {
        const next = new Chess(chess.fen());
        next.move(m);
        return !next.isGameOver();
      });
      const move = moves[Math.floor(random() * moves.length)];
      await personMove(page, move, false);
      chess.move(move);
      await waitForMoves(page, chess.history().length);
      const shown = await pageMoves(page);
      assert.equal(shown.length, chess.history().length + 1);
      chess.move(shown.at(-1));
      engineMoves++;
    }
    assert.equal(await page.textContent('#status'), 'White wins by resignation');
    assert.ok(engineMoves >= 3, 'resigned after ' + engineMoves + ' engine moves');
    assert.deepEqual(await pageMoves(page), chess.history());
    assert.match(await page.inputValue('#pgn'), /\[Result "1-0"\][\s\S]* 1-0$/);
    // The game is over: the person's pieces no longer move.
    await page.click('[data-square="d1"]');
    assert.equal(await page.locator('.square.target').count(), 0);
  });
});

test('a new game, a board flipped, a game as Black, a clock game, and a phone\'s screen', async () => {
  await withPage(isolatedUrl, async (page) => {
    await newGame(page, 'w', '100');
    await personMove(page, { from: 'e2', to: 'e4' }, false);
    await waitForMoves(page, 1);
    await page.click('#new');
    await checkPage(page, new Chess(), 'new game');
    // Each player has a light square at the right-hand corner.
    const colours = await page.evaluate(() =>
      ['a1', 'h1', 'a8', 'h8', 'e4', 'd4'].map((s) => document.querySelector(`[data-square="${s}"]`).classList.contains('light')));
    assert.deepEqual(colours, [false, true, true, false, true, false]);
    const a1 = await squareCentre(page, 'a1');
    await page.click('#flip');
    const flipped = await squareCentre(page, 'a1');
    const h8 = await squareCentre(page, 'h8');
    assert.ok(flipped.y < h8.y && flipped.x > h8.x, 'a1 is at the top right once flipped');
    await page.click('#flip');
    assert.deepEqual(await squareCentre(page, 'a1'), a1);

    // As Black the engine moves first, and the board shows Black below.
    await newGame(page, 'b', '100');
    await waitForMoves(page, 0);
    const chess = new Chess();
    chess.move((await pageMoves(page))[0]);
    await checkPage(page, chess, 'the engine\'s first move');
    assert.ok((await squareCentre(page, 'a8')).y > (await squareCentre(page, 'a1')).y);

    // A clock game: the engine gets the clocks and answers.
    await newGame(page, 'w', '3+2');
    assert.equal(await page.isVisible('#clocks'), true);
    assert.match(await page.textContent('#clock-white'), /^White [0-3]:\d\d$/);
    const game = new Chess();
    for (const move of [{ from: 'd2', to: 'd4' }, { from: 'c2', to: 'c4' }]) {
      await personMove(page, move, false);
      game.move(move);
      await waitForMoves(page, game.history().length);
      game.move((await pageMoves(page))[game.history().length]);
    }
    await checkPage(page, game, 'clock game');
    assert.match(await page.textContent('#clock-black'), /^Black [0-3]:\d\d$/);
  });
  await withPage(isolatedUrl, async (page) => {
    await personMove(page, { from: 'e2', to: 'e4' }, false);
    await waitForMoves(page, 1);
    const box = await page.locator('#board').boundingBox();
    assert.ok(box.width <= 390 && box.width > 300, 'the board fits the phone\'s width: ' + box.width);
    await page.screenshot({ path: join(ARTEFACTS, 'phone.png'), fullPage: true });
  }, { width: 390, height: 844 });
});

test('served without cross-origin isolation, the engine still plays', async () => {
  await withPage(plainUrl, async (page) => {
    assert.equal(await page.evaluate(() => crossOriginIsolated), false);
    const random = generator(SEED + 1);
    await newGame(page, 'w', '100');
    const chess = new Chess();
    for (let i = 0; i < 6; i++) {
      const moves = chess.moves({ verbose: true });
      const move = moves[Math.floor(random() * moves.length)];
      await personMove(page, move, i % 2 === 1);
      chess.move(move);
      await waitForMoves(page, chess.history().length);
      if (!/to move/.test(await page.textContent('#status'))) break;
      const shown = await pageMoves(page);
      assert.doesNotThrow(() => chess.move(shown[chess.history().length]));
      await checkPage(page, chess, `plain page, ply ${chess.history().length}`);
    }
  });
});
