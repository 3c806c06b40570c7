// web/tests/browser.test.mjs: the page in Debian's headless Chromium, driven by playwright-core
// through clicks and drags on its squares and by the keyboard alone, checked against the rules
// library: whole games against the engine (one against its lowest level), "Move now", take
// back, positions from FEN and refused ones, new games, a clock game, the move list, the
// analysis board, draws and resignations, a reload, the page served without cross-origin
// isolation, the layouts of a desktop and of a phone both ways, and axe-core's accessibility
// rules; and, against a scripted stand-in for the engine, the levels and MultiPV lines of an
// engine that declares them. Every page must write nothing to the console's error channel. Screenshots go to
// <build>/test-artefacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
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

// The page asks before it throws away a game in progress: yes.
async function confirmIfAsked(page) {
  if (await page.isVisible('#confirm')) await page.click('#confirm-yes');
}

async function newGame(page, colour, time) {
  await page.selectOption('#colour', colour);
  await confirmIfAsked(page);
  await page.selectOption('#time', time);
  await confirmIfAsked(page);
  await page.click('#new');
  await confirmIfAsked(page);
}

async function setFen(page, fen) {
  await page.evaluate(() => (document.getElementById('fen').closest('details').open = true));
  await page.fill('#fen', fen);
  await page.click('#set-fen');
  await confirmIfAsked(page);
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
    await page.waitForFunction(() => /^depth \d+/.test(document.getElementById('thinking').textContent));
    await page.click('#takeback');
    await page.waitForFunction(() => document.getElementById('stop').disabled);
    await checkPage(page, chess, 'after taking back during the search');
    assert.equal(await page.textContent('#thinking'), '', 'the dropped search\'s line is gone');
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
    // A game in progress is thrown away only once the person says so.
    const played = await pageMoves(page);
    await page.click('#new');
    assert.equal(await page.isVisible('#confirm'), true, 'New game asks first');
    await page.click('#confirm-no');
    assert.deepEqual(await pageMoves(page), played, 'the game kept');
    await page.selectOption('#colour', 'b');
    await page.click('#confirm-no');
    assert.equal(await page.inputValue('#colour'), 'w', 'the colour put back with the game kept');
    assert.deepEqual(await pageMoves(page), played);
    await page.click('#new');
    await page.click('#confirm-yes');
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
    assert.equal(await page.isVisible('#clock-white'), true);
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

// The page's side of its talk with the engine ('> ' sent, '< ' received), the latest last.
async function engineLog(page) {
  return page.evaluate(() => [...globalThis.zemurEngineLog]);
}

// The square the keyboard is on.
async function focusedSquare(page) {
  return page.evaluate(() => document.activeElement && document.activeElement.dataset.square);
}

// Moves the keyboard's square to `square` with the arrow keys (the board shows White below
// unless whiteBelow is false), then presses Enter.
async function keyTo(page, square, whiteBelow = true) {
  const from = await focusedSquare(page);
  assert.ok(from, 'a square has the focus');
  const files = square.charCodeAt(0) - from.charCodeAt(0);
  const ranks = Number(square[1]) - Number(from[1]);
  const right = whiteBelow ? files : -files;
  const up = whiteBelow ? ranks : -ranks;
  for (let i = 0; i < Math.abs(right); i++) await page.keyboard.press(right > 0 ? 'ArrowRight' : 'ArrowLeft');
  for (let i = 0; i < Math.abs(up); i++) await page.keyboard.press(up > 0 ? 'ArrowUp' : 'ArrowDown');
  assert.equal(await focusedSquare(page), square);
  await page.keyboard.press('Enter');
}

async function keyMove(page, move, whiteBelow = true) {
  await keyTo(page, move.from, whiteBelow);
  assert.match(await page.getAttribute(`[data-square="${move.from}"]`, 'aria-label'), /, picked up$/);
  await keyTo(page, move.to, whiteBelow);
}

async function waitForStatus(page, pattern) {
  await page.waitForFunction((source) => new RegExp(source).test(document.getElementById('status').textContent), pattern.source);
}

test('a short game by keyboard alone: squares named, moves announced, a promotion and a mate', async () => {
  await withPage(isolatedUrl, async (page) => {
    assert.equal(await page.locator('#board [role="grid"] [role="row"] [role="gridcell"]').count(), 64);
    assert.equal(await page.locator('#board [role="gridcell"][tabindex="0"]').count(), 1, 'one square in the tab order');
    await page.keyboard.press('Tab');  // the header has no control: the first Tab stop is the board
    assert.equal(await focusedSquare(page), 'e2');
    assert.equal(await page.getAttribute('[data-square="e2"]', 'aria-label'), 'e2, white pawn');
    assert.equal(await page.getAttribute('[data-square="e4"]', 'aria-label'), 'e4, empty');
    await keyTo(page, 'e2');
    assert.equal(await page.getAttribute('[data-square="e4"]', 'aria-label'), 'e4, empty, the picked piece can go here');
    await page.screenshot({ path: join(ARTEFACTS, 'keyboard.png') });
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('.square.selected').count(), 0, 'Escape puts the piece back');
    await keyMove(page, { from: 'e2', to: 'e4' });
    await waitForMoves(page, 1);
    const chess = new Chess();
    chess.move('e4');
    const reply = chess.move((await pageMoves(page))[1]);
    await checkPage(page, chess, 'after the engine\'s reply');
    assert.match(await page.textContent('#announce'), new RegExp(`^Zemur plays \\w+ from ${reply.from} to ${reply.to}`));

    // A position typed in, the question answered from the keyboard, a promotion chosen there.
    await page.locator('#fen').evaluate((input) => (input.closest('details').open = true));
    await page.locator('#fen').focus();
    await page.keyboard.type('8/P6p/8/8/8/8/7k/K7 w - - 0 1');
    await page.keyboard.press('Enter');
    assert.equal(await page.isVisible('#confirm'), true);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'confirm-no', 'the safe answer has the focus');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await checkPage(page, new Chess('8/P6p/8/8/8/8/7k/K7 w - - 0 1'), 'the position set up');
    await page.locator('#board [role="gridcell"][tabindex="0"]').focus();
    await keyMove(page, { from: 'a7', to: 'a8' });
    assert.equal(await page.evaluate(() => document.activeElement.dataset.promotion), 'q', 'the chooser has the focus');
    await page.keyboard.press('Enter');
    await waitForMoves(page, 1);
    assert.equal((await pageMoves(page))[0], 'a8=Q');
    assert.equal(await focusedSquare(page), 'a8', 'the focus back on the board');

    // A mate in two, to the end.
    await page.locator('#fen').focus();
    await page.keyboard.press('Control+A');
    await page.keyboard.type('k7/8/2K5/8/8/8/8/7R w - - 0 1');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await page.locator('#board [role="gridcell"][tabindex="0"]').focus();
    await keyMove(page, { from: 'c6', to: 'b6' });
    await waitForMoves(page, 1);
    assert.deepEqual(await pageMoves(page), ['Kb6', 'Kb8']);
    assert.equal(await page.textContent('#announce'), 'Zemur plays king from a8 to b8');
    await keyMove(page, { from: 'h1', to: 'h8' });
    await waitForStatus(page, /wins/);
    assert.equal(await page.textContent('#status'), 'White wins by checkmate');
    assert.deepEqual(await pageMoves(page), ['Kb6', 'Kb8', 'Rh8#']);
  });
});

test('the move list: a move clicked or reached by the arrow keys shows its position; playing from there asks first', async () => {
  await withPage(isolatedUrl, async (page) => {
    await newGame(page, 'w', '100');
    const chess = new Chess();
    for (const move of [{ from: 'e2', to: 'e4' }, { from: 'g1', to: 'f3' }]) {
      await personMove(page, move, false);
      chess.move(move);
      await waitForMoves(page, chess.history().length);
      chess.move((await pageMoves(page))[chess.history().length]);
    }
    const history = chess.history();
    const after = (plies) => {
      const position = new Chess();
      for (const san of history.slice(0, plies)) position.move(san);
      return position;
    };
    await page.click('#moves button[data-ply="1"]');
    assert.deepEqual(await pageBoard(page), expectedBoard(after(1)), 'after the first move');
    assert.equal(await page.getAttribute('#moves button[data-ply="1"]', 'aria-current'), 'step');
    assert.match(await page.textContent('#viewing'), /after move 1 of 4/);
    const keys = [['ArrowRight', 2], ['ArrowRight', 3], ['ArrowLeft', 2], ['Home', 0], ['ArrowLeft', 0], ['End', 4], ['ArrowRight', 4]];
    for (const [key, plies] of keys) {
      await page.keyboard.press(key);
      assert.deepEqual(await pageBoard(page), expectedBoard(after(plies)), `${key}: after ${plies} moves`);
    }
    assert.equal(await page.textContent('#viewing'), '', 'the game\'s own position');
    await checkPage(page, chess, 'back at the game\'s position');

    // From the position after two moves: asked, refused, then asked and accepted.
    await page.click('#moves button[data-ply="2"]');
    await personMove(page, { from: 'd2', to: 'd4' }, false);
    assert.match(await page.textContent('#confirm-text'), /The 2 moves after it will be dropped/);
    await page.click('#confirm-no');
    assert.deepEqual(await pageMoves(page), history, 'nothing dropped');
    assert.deepEqual(await pageBoard(page), expectedBoard(after(2)), 'still the position after two moves');
    await personMove(page, { from: 'd2', to: 'd4' }, true);
    await page.click('#confirm-yes');
    const branch = after(2);
    branch.move('d4');
    await waitForMoves(page, 3);
    branch.move((await pageMoves(page))[3]);
    await checkPage(page, branch, 'played on from the second move');
  });
});

test('analysis: the engine thinks without moving, three lines in SAN, the bar and the best move\'s arrow', async () => {
  await withPage(isolatedUrl, async (page) => {
    const fen = 'r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 3 3';
    await setFen(page, fen);  // the person plays White; Black, the engine's side, is to move
    const declared = (await engineLog(page)).some((line) => line.startsWith('< option name MultiPV '));
    const wanted = declared ? 3 : 1;
    await page.check('#analysis');
    // Deep enough that a search of 1 s a move would have ended and moved.
    await page.waitForFunction((n) => document.querySelectorAll('#lines li').length >= n &&
      Number((/^depth (\d+)/.exec(document.getElementById('thinking').textContent) || [0, 0])[1]) >= 9, wanted);
    const lines = await page.$$eval('#lines li', (items) => items.map((item) => ({
      score: item.querySelector('.score').textContent, moves: item.querySelector('.pv').textContent.split(' ') })));
    assert.equal(lines.length, wanted, 'lines shown (MultiPV declared: ' + declared + ')');
    const firsts = new Set();
    for (const line of lines) {
      assert.match(line.score, /^[+-]?\d+\.\d\d$|^#-?\d+$/);
      const check = new Chess(fen);
      for (const san of line.moves) assert.doesNotThrow(() => check.move(san), line.moves.join(' '));
      firsts.add(line.moves[0]);
    }
    assert.equal(firsts.size, lines.length, 'each line starts with its own move');
    assert.equal(await page.textContent('#moves'), '', 'the engine did not move');
    assert.equal(await page.textContent('#status'), 'Analysis: Black to move');
    assert.equal(await page.isVisible('#evalbar'), true);
    assert.match(await page.getAttribute('#evalbar', 'aria-valuetext'), /^[+-]?\d+\.\d\d for White$|^#-?\d+ for White$/);
    const best = new Chess(fen).move(lines[0].moves[0]);
    const arrow = await page.$eval('#board .arrow', (g) => [g.dataset.from, g.dataset.to]);
    assert.deepEqual(arrow, [best.from, best.to], 'the arrow shows the first line\'s move');
    assert.ok((await engineLog(page)).includes('> go infinite'));
    await page.screenshot({ path: join(ARTEFACTS, 'analysis.png') });

    // The person moves for the side to move; the analysis follows the new position.
    await personMove(page, { from: 'g8', to: 'f6' }, false);
    const next = new Chess(fen);
    next.move('Nf6');
    await page.waitForFunction(() => document.getElementById('status').textContent === 'Analysis: White to move');
    await page.waitForFunction(() => document.querySelector('#lines li'));
    const first = await page.$eval('#lines li .pv', (pv) => pv.textContent.split(' '));
    const replay = new Chess(next.fen());
    for (const san of first) assert.doesNotThrow(() => replay.move(san), 'a line of the new position: ' + first.join(' '));

    // Out of analysis, the game goes on: the person's move, then the engine's.
    await page.uncheck('#analysis');
    assert.equal(await page.isVisible('#evalbar'), false);
    assert.equal(await page.locator('#board .arrow').count(), 0);
    await page.selectOption('#time', '100');
    await personMove(page, { from: 'f1', to: 'c4' }, false);
    next.move('Bc4');
    await waitForMoves(page, 2);
    next.move((await pageMoves(page))[2]);
    await checkPage(page, next, 'the game after the analysis');
  });
});

test('positions the engine would refuse are refused by the page, and a refusal by the engine is shown as one', async () => {
  // The page's own check, on both pages.
  for (const url of [isolatedUrl, plainUrl]) {
    await withPage(url, async (page) => {
      for (const fen of ['4k3/8/8/8/8/8/8/K3R3 w - - 0 1', '4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1']) {
        await setFen(page, fen);
        assert.equal(await page.textContent('#fen-error'), 'Not a position the engine can play: the side not to move is in check');
        await checkPage(page, new Chess(), fen + ': the game as it was');
      }
      assert.ok(!(await engineLog(page)).some((line) => line.includes('K3R3') || line.includes('4Q3')), 'nothing sent');
    });
  }
  // The engine's refusal: the page's next position is changed on its way to the engine's
  // worker (the page served without isolation talks to it by messages) into one it refuses.
  await withPage(plainUrl, async (page) => {
    await page.evaluate(() => {
      const post = Worker.prototype.postMessage;
      Worker.prototype.postMessage = function (message, ...rest) {
        if (globalThis.refuseNext && message && message.type === 'line' && message.line.startsWith('position ')) {
          globalThis.refuseNext = false;
          message = { type: 'line', line: 'position fen 4k3/8/8/8/8/8/8/K3R3 w - - 0 1' };
        }
        return post.call(this, message, ...rest);
      };
      globalThis.refuseNext = true;
    });
    await personMove(page, { from: 'd2', to: 'd4' }, false);
    await waitForStatus(page, /refused/);
    assert.equal(await page.textContent('#status'), 'The engine refused this position: bad FEN: the side not to move is in check');
    assert.deepEqual(await pageMoves(page), ['d4'], 'the answer for the position before is not played');
    assert.ok((await engineLog(page)).includes('< info string position refused: bad FEN: the side not to move is in check'));
    // Taking the move back leaves the refusal behind.
    await page.click('#takeback');
    await checkPage(page, new Chess(), 'taken back');
  });
});

test('without cross-origin isolation, Take back and New game during a long think leave the board usable at once', async () => {
  await withPage(plainUrl, async (page) => {
    assert.equal(await page.evaluate(() => crossOriginIsolated), false);
    const fen = 'r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3';
    await page.selectOption('#time', '10000');
    for (const action of ['takeback', 'new']) {
      await setFen(page, fen);
      const chess = new Chess(fen);
      await personMove(page, { from: 'd2', to: 'd4' }, false);
      await page.waitForFunction(() => /^depth \d+/.test(document.getElementById('thinking').textContent));
      const clicked = Date.now();
      await page.click('#' + action);
      await confirmIfAsked(page);
      if (action === 'new') chess.reset();
      await checkPage(page, chess, action + ' during the search');
      assert.equal(await page.textContent('#thinking'), '', 'the dropped search\'s line is gone');
      // The person's next move is taken at once, and the engine, fresh, answers it.
      const move = action === 'new' ? { from: 'e2', to: 'e4' } : { from: 'f1', to: 'c4' };
      await personMove(page, move, false);
      const san = chess.move(move).san;
      await page.waitForFunction((n) => document.querySelectorAll('#moves button').length >= n, 1);
      const taken = Date.now() - clicked;
      assert.ok(taken < 1000, `${action}: the next move was on the board ${taken} ms after the click`);
      assert.equal((await pageMoves(page))[0], san, action + ': the person\'s move');
      await page.selectOption('#time', '100');
      await waitForMoves(page, 1);
      chess.move((await pageMoves(page))[1]);
      await checkPage(page, chess, action + ': the engine\'s answer');
      await page.selectOption('#time', '10000');
    }
  });
});

test('a reload keeps the game, its settings, the board\'s side and the clocks; the clocks follow the board', async () => {
  await withPage(isolatedUrl, async (page) => {
    const setup = (await engineLog(page)).filter((line) => line.startsWith('> '));
    assert.deepEqual(setup.slice(0, 3), ['> uci', '> setoption name Hash value 32', '> isready']);
    await newGame(page, 'b', '5+3');
    await waitForMoves(page, 0);
    const chess = new Chess();
    chess.move((await pageMoves(page))[0]);
    await personMove(page, { from: 'e7', to: 'e5' }, false);
    chess.move('e5');
    await waitForMoves(page, 2);
    chess.move((await pageMoves(page))[2]);
    // Black below: Black's clock under the board, White's above it; flipped, the other way.
    assert.equal(await page.$eval('#clock-black', (c) => c.parentElement.id), 'clock-bottom');
    await page.click('#flip');
    assert.equal(await page.$eval('#clock-black', (c) => c.parentElement.id), 'clock-top');
    const before = await page.textContent('#clock-black');
    await page.reload();
    await page.waitForFunction(() => /to move/.test(document.getElementById('status').textContent));
    await checkPage(page, chess, 'after the reload');
    assert.equal(await page.inputValue('#colour'), 'b');
    assert.equal(await page.inputValue('#time'), '5+3');
    assert.equal(await page.$eval('#clock-black', (c) => c.parentElement.id), 'clock-top', 'still flipped');
    assert.equal(await page.textContent('#clock-black'), before, 'Black\'s clock, stopped while the page was away');
    assert.ok((await squareCentre(page, 'a1')).y > (await squareCentre(page, 'a8')).y, 'White below, as flipped');
    // And the game goes on.
    await personMove(page, { from: 'b8', to: 'c6' }, false);
    chess.move('Nc6');
    await waitForMoves(page, 4);
    chess.move((await pageMoves(page))[4]);
    await checkPage(page, chess, 'played on after the reload');
  });
});

test('a draw offered: accepted when the engine stands lost, declined when it stands well; a resignation', async () => {
  await withPage(isolatedUrl, async (page) => {
    await newGame(page, 'w', '100');
    assert.equal(await page.isDisabled('#draw'), true, 'no game in progress');
    // A move from the book is no judgement: the engine declines.
    await personMove(page, { from: 'e2', to: 'e4' }, false);
    await waitForMoves(page, 1);
    await page.click('#draw');
    assert.equal(await page.textContent('#notice'), 'Zemur declines the draw and plays on', 'after a book move');
    const cases = [
      ['k7/8/8/8/8/8/8/3QQ1K1 w - - 0 1', { from: 'g1', to: 'g2' }, true],
      ['3qq1k1/8/8/8/8/8/8/K7 w - - 0 1', { from: 'a1', to: 'b2' }, false],
    ];
    for (const [fen, move, accepts] of cases) {
      await setFen(page, fen);
      await personMove(page, move, false);
      await waitForMoves(page, 1);
      await page.click('#draw');
      if (accepts) {
        assert.equal(await page.textContent('#status'), 'Draw by agreement', fen);
        assert.match(await page.inputValue('#pgn'), /\[Result "1\/2-1\/2"\][\s\S]* 1\/2-1\/2$/);
        assert.equal(await page.isDisabled('#draw'), true);
      } else {
        assert.equal(await page.textContent('#notice'), 'Zemur declines the draw and plays on', fen);
        assert.match(await page.textContent('#status'), /^White to move/);
      }
    }
    await page.click('#resign');
    await page.click('#confirm-no');
    assert.match(await page.textContent('#status'), /^White to move/, 'resignation called off');
    await page.click('#resign');
    await page.click('#confirm-yes');
    assert.equal(await page.textContent('#status'), 'Black wins by resignation');
    assert.match(await page.inputValue('#pgn'), /\[Result "0-1"\][\s\S]* 0-1$/);
  });
});

const PIECE_VALUES = { p: 1, n: 3, b: 3, r: 5, q: 9, k: 0 };
const SCRIPT_DEPTH = 2;
const SCRIPT_CAPTURE_DEPTH = 4;
const MATE = 1000;
const AVOIDED_DRAW = 5;

// A piece's worth where it stands, beyond its material, from its own side: knights and
// bishops towards the centre, pawns forward (the centre ones more), the king at home while
// the queens are on.
function placeBonus(piece, file, rank, queensOn) {
  const forward = piece.color === 'w' ? rank : 7 - rank;
  const fromCentre = Math.max(Math.abs(file - 3.5), Math.abs(rank - 3.5));
  if (piece.type === 'n' || piece.type === 'b') return 0.1 * (3.5 - fromCentre);
  if (piece.type === 'p') return 0.04 * forward * (file >= 2 && file <= 5 ? 1.5 : 1);
  if (piece.type === 'k' && queensOn) return -0.15 * forward;
  return 0;
}

// White's score: material and placing, and, once a side is well ahead, a push of the other
// king to the edge and of its own king towards it: enough to mate a weak player.
function scriptScore(chess) {
  const pieces = [];
  let queens = 0;
  for (const row of chess.board()) {
    for (const piece of row) {
      if (!piece) continue;
      pieces.push(piece);
      if (piece.type === 'q') queens++;
    }
  }
  let material = 0;
  let placing = 0;
  const kings = {};
  for (const piece of pieces) {
    const sign = piece.color === 'w' ? 1 : -1;
    const file = piece.square.charCodeAt(0) - 97;
    const rank = Number(piece.square[1]) - 1;
    material += sign * PIECE_VALUES[piece.type];
    placing += sign * placeBonus(piece, file, rank, queens > 0);
    if (piece.type === 'k') kings[piece.color] = [file, rank];
  }
  if (Math.abs(material) < 4) return material + placing;
  const ahead = material > 0 ? 'w' : 'b';
  const [fx, fy] = kings[ahead === 'w' ? 'b' : 'w'];
  const [ox, oy] = kings[ahead];
  const fromCentre = Math.max(Math.abs(fx - 3.5), Math.abs(fy - 3.5));
  const between = Math.max(Math.abs(fx - ox), Math.abs(fy - oy));
  return material + placing + Math.sign(material) * (0.1 * fromCentre - 0.05 * between);
}

// Captures first, the most valuable victim first.
function orderedMoves(chess, capturesOnly) {
  const moves = chess.moves({ verbose: true }).filter((m) => !capturesOnly || m.captured);
  return moves.sort((a, b) => (PIECE_VALUES[b.captured] || 0) - (PIECE_VALUES[a.captured] || 0));
}

// The side to move's score after captures only, from its own side.
function scriptCaptures(chess, alpha, beta, depth) {
  const standing = (chess.turn() === 'w' ? 1 : -1) * scriptScore(chess);
  if (standing >= beta || depth === 0) return standing;
  alpha = Math.max(alpha, standing);
  for (const move of orderedMoves(chess, true)) {
    chess.move(move);
    const score = -scriptCaptures(chess, -beta, -alpha, depth - 1);
    chess.undo();
    if (score >= beta) return score;
    alpha = Math.max(alpha, score);
  }
  return alpha;
}

// A small alpha-beta search from the side to move's side; the script (scriptSide) avoids
// draws, and mates sooner rather than later.
function scriptSearch(chess, depth, alpha, beta, scriptSide) {
  if (chess.isCheckmate()) return -MATE - depth;
  if (chess.isDraw()) return chess.turn() === scriptSide ? -AVOIDED_DRAW : AVOIDED_DRAW;
  if (depth === 0) return scriptCaptures(chess, alpha, beta, SCRIPT_CAPTURE_DEPTH);
  let best = -Infinity;
  for (const move of orderedMoves(chess, false)) {
    chess.move(move);
    const score = -scriptSearch(chess, depth - 1, -beta, -alpha, scriptSide);
    chess.undo();
    best = Math.max(best, score);
    alpha = Math.max(alpha, score);
    if (alpha >= beta) break;
  }
  return best;
}

// The simple script's move: the best of that search, ties broken at random.
function scriptMove(chess, random) {
  const side = chess.turn();
  let best = null;
  let bestScore = -Infinity;
  for (const move of orderedMoves(chess, false)) {
    chess.move(move);
    const score = -scriptSearch(chess, SCRIPT_DEPTH - 1, -Infinity, Infinity, side) + random() * 0.01;
    chess.undo();
    if (score > bestScore) {
      bestScore = score;
      best = move;
    }
  }
  return best;
}

const SCRIPT_GAMES = 3;

// One game of the script (White) against the engine on the page; returns its length in
// plies. With elo, the engine's level options are checked once it has made its first move.
async function playScriptGame(page, random, elo) {
  const chess = new Chess();
  while (/to move/.test(await page.textContent('#status')) && chess.history().length < 300) {
    const move = scriptMove(chess, random);
    await personMove(page, move, false);
    chess.move(move);
    await waitForMoves(page, chess.history().length);
    const shown = await pageMoves(page);
    if (shown.length > chess.history().length) chess.move(shown.at(-1));
    if (chess.history().length === 2 && elo !== null) {
      const sent = (await engineLog(page)).filter((line) => line.startsWith('> '));
      const go = sent.findIndex((line) => line.startsWith('> go '));
      assert.ok(sent.slice(0, go).includes('> setoption name UCI_LimitStrength value true'));
      assert.ok(sent.slice(0, go).includes(`> setoption name UCI_Elo value ${elo}`));
    }
  }
  return chess.history().length;
}

test('the levels the engine declares; a game won by a simple script against the lowest one', async (t) => {
  await withPage(isolatedUrl, async (page) => {
    const log = await engineLog(page);
    const elo = log.map((line) => /^< option name UCI_Elo type spin .*min (\d+) max (\d+)/.exec(line)).find(Boolean);
    const levels = await page.$$eval('#level option', (options) => options.map((o) => [o.value, o.textContent]));
    assert.deepEqual(levels.at(-1), ['full', 'Full strength']);
    if (!elo || !log.some((line) => line.startsWith('< option name UCI_LimitStrength '))) {
      assert.equal(levels.length, 1, 'no level but full strength without UCI_Elo');
      t.skip('the engine declares no UCI_Elo: full strength only');
      return;
    }
    const lowest = Number(elo[1]);
    assert.match(levels[0][1], new RegExp(`\\(${lowest}\\)$`));
    await page.selectOption('#level', levels[0][0]);
    const random = generator(SEED + 3);
    // The engine's level chooses among its moves at random: the script wins most games, not
    // every one, and has a few to win one.
    const outcomes = [];
    for (let game = 1; game <= SCRIPT_GAMES && !/^White wins/.test(outcomes.at(-1) || ''); game++) {
      await newGame(page, 'w', '100');
      const plies = await playScriptGame(page, random, game === 1 ? lowest : null);
      const status = await page.textContent('#status');
      console.log(`# the script against ${levels[0][1]}, game ${game}: ${status} after ${plies} plies`);
      outcomes.push(status);
    }
    assert.match(outcomes.at(-1), /^White wins by (checkmate|resignation)$/, outcomes.join('; '));
    assert.match(await page.inputValue('#pgn'), new RegExp(`\\[Black "Zemur \\(${levels[0][1].replace(/[()]/g, '\\$&')}\\)"\\]`));
    await page.reload();
    await page.waitForFunction(() => document.getElementById('level').options.length > 1);
    assert.equal(await page.inputValue('#level'), levels[0][0], 'the level kept with the game');
  });
});

const AXE_SOURCE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// axe-core's findings on the page as it is now: [{id, impact, nodes}].
async function axeFindings(page) {
  if (!(await page.evaluate(() => Boolean(globalThis.axe)))) await page.addScriptTag({ content: AXE_SOURCE });
  return page.evaluate(async () => {
    const results = await globalThis.axe.run(document, { resultTypes: ['violations'] });
    return results.violations.map((v) => ({ id: v.id, impact: v.impact, nodes: v.nodes.map((n) => n.target.join(' ')) }));
  });
}

const VIEWPORTS = [
  ['desktop', { width: 1100, height: 800 }],
  ['phone', { width: 390, height: 844 }],
  ['phone-landscape', { width: 844, height: 390 }],
];

test('a desktop and a phone both ways: the board and the status in view, and no serious or critical accessibility finding', async () => {
  const findings = [];
  for (const [name, viewport] of VIEWPORTS) {
    await withPage(isolatedUrl, async (page) => {
      const check = async (state) => {
        for (const finding of await axeFindings(page)) findings.push({ state: `${name}, ${state}`, ...finding });
      };
      await check('at the start');
      await newGame(page, 'w', '3+2');
      await personMove(page, { from: 'e2', to: 'e4' }, false);
      await waitForMoves(page, 1);
      await personMove(page, { from: 'd2', to: 'd4' }, false);
      await waitForMoves(page, 3);
      await page.click('[data-square="g1"]');  // a piece picked up, its targets marked
      await check('a clock game');
      const board = await page.locator('#board').boundingBox();
      const status = await page.locator('#status').boundingBox();
      assert.ok(board.x >= 0 && board.x + board.width <= viewport.width, `${name}: the board's width in view`);
      assert.ok(board.y >= 0 && board.y + board.height <= viewport.height, `${name}: the board's height in view`);
      assert.ok(status.y + status.height <= viewport.height, `${name}: the status in view`);
      assert.ok(board.width > 280, `${name}: the board is ${board.width} px wide`);
      if (name === 'phone-landscape') {
        const side = await page.locator('.side').boundingBox();
        assert.ok(side.x >= board.x + board.width, 'the controls beside the board');
      }
      await page.screenshot({ path: join(ARTEFACTS, name + '.png'), fullPage: name === 'phone' });
      await page.check('#analysis');
      await page.waitForFunction(() => document.querySelector('#lines li'));
      await check('analysis');
      const bar = await page.locator('#evalbar').boundingBox();
      const analysed = await page.locator('#board').boundingBox();
      assert.ok(bar.x >= 0 && analysed.x + analysed.width <= viewport.width, `${name}: the bar and the board in view`);
      assert.ok(analysed.y + analysed.height <= viewport.height, `${name}: the analysed board's height in view`);
      await page.screenshot({ path: join(ARTEFACTS, name + '-analysis.png'), fullPage: name === 'phone' });
      await page.click('#new');
      await check('the question before a new game');
      await page.click('#confirm-no');
    }, viewport);
  }
  for (const f of findings) console.log(`# axe (${f.state}): ${f.impact} ${f.id} at ${f.nodes.slice(0, 3).join(', ')}`);
  const serious = findings.filter((f) => f.impact === 'serious' || f.impact === 'critical');
  assert.deepEqual(serious, [], 'serious or critical findings');
});

test('with an engine that declares levels and MultiPV (a scripted one): the lines, the bar and the level\'s options', async () => {
  await withPage(plainUrl, async (page) => {
    await page.route('**/engine-worker.js', (route) =>
      route.fulfill({ path: resolve('web/tests/scripted_worker.js'), contentType: 'text/javascript' }));
    await page.reload();
    await page.waitForFunction(() => document.getElementById('level').options.length > 1);
    const levels = await page.$$eval('#level option', (options) => options.map((o) => o.textContent));
    assert.deepEqual(levels, ['Beginner (800)', 'Casual (1240)', 'Club (1680)', 'Strong (2120)', 'Expert (2560)', 'Full strength']);

    await page.check('#analysis');
    await page.waitForFunction(() => document.querySelectorAll('#lines li').length === 3);
    const lines = await page.$$eval('#lines li', (items) => items.map((item) => item.textContent));
    assert.deepEqual(lines, ['+0.31 e4 e5 Nf3', '+0.24 d4 d5', '-0.05 Nf3 Nf6']);
    assert.equal(await page.getAttribute('#evalbar', 'aria-valuetext'), '+0.31 for White');
    assert.deepEqual(await page.$eval('#board .arrow', (g) => [g.dataset.from, g.dataset.to]), ['e2', 'e4']);
    await page.screenshot({ path: join(ARTEFACTS, 'analysis-three-lines.png') });
    let sent = (await engineLog(page)).filter((line) => line.startsWith('> '));
    const analysing = sent.indexOf('> go infinite');
    assert.ok(sent.slice(0, analysing).includes('> setoption name MultiPV value 3'));
    assert.ok(sent.slice(0, analysing).includes('> setoption name UCI_LimitStrength value false'), 'analysis at full strength');
    await page.uncheck('#analysis');

    // The lowest level: set before the engine's search, with one line again.
    await page.selectOption('#level', 'beginner');
    await personMove(page, { from: 'e2', to: 'e4' }, false);
    await waitForMoves(page, 1);
    assert.deepEqual(await pageMoves(page), ['e4', 'e5']);
    sent = (await engineLog(page)).filter((line) => line.startsWith('> '));
    const playing = sent.findLastIndex((line) => line.startsWith('> go movetime'));
    const before = sent.slice(sent.lastIndexOf('> go infinite') + 1, playing);
    for (const line of ['> setoption name UCI_LimitStrength value true', '> setoption name UCI_Elo value 800',
                        '> setoption name Skill Level value 20', '> setoption name MultiPV value 1'])
      assert.ok(before.includes(line), line + ' before the search: ' + before.join(' | '));
    assert.match(await page.inputValue('#pgn'), /\[Black "Zemur \(Beginner \(800\)\)"\]/);
    await page.reload();
    await page.waitForFunction(() => document.getElementById('level').options.length > 1);
    assert.equal(await page.inputValue('#level'), 'beginner', 'the level kept with the game');
    assert.deepEqual(await pageMoves(page), ['e4', 'e5']);
  });
});
