// web/src/app.js: the page: a game between a person and the engine, its controls, the
// engine's thinking and the game's record.
import { Chess } from 'chess.js';
import { createBoard } from './board.js';
import { startEngine, parseInfo, parseBestMove } from './engine.js';

// The engine resigns once its own score has been this bad after RESIGN_MOVES moves in a row.
const RESIGN_CENTIPAWNS = -1000;
const RESIGN_MOVES = 3;
const COLOUR = { w: 'White', b: 'Black' };

const $ = (id) => document.getElementById(id);

let chess = new Chess();
let startFen = null;  // null: the standard start, else the FEN the game started from
let human = 'w';
let result = null;  // the game's end as text, once it has ended
let badScores = 0;
let lastScore = null;
let thinking = null;  // the search running: {fen, discard, started}
let engineReady = false;
let clocks = null;  // a clock game: {w: ms, b: ms, increment: ms, turnStarted: time}
let clockTimer = null;

const board = createBoard($('board'), {
  targets(square) {
    if (result || thinking || chess.turn() !== human) return [];
    return chess.moves({ square, verbose: true }).map((m) => m.to);
  },
  isPromotion(from, to) {
    return chess.moves({ square: from, verbose: true }).some((m) => m.to === to && m.promotion);
  },
  move(from, to, promotion) {
    playMove({ from, to, promotion });
  },
});

const engine = startEngine(onEngineLine);
engine.send('uci');
engine.send('isready');

function onEngineLine(line) {
  if (line === 'readyok' && !engineReady) {
    engineReady = true;
    update();
    return;
  }
  const info = parseInfo(line);
  if (info && thinking && !thinking.discard) {
    showThinking(info, thinking.fen);
    if (info.score) lastScore = info.score;
    return;
  }
  const best = parseBestMove(line);
  if (best === null) return;
  const search = thinking;
  thinking = null;
  document.body.classList.remove('engine-thinking');
  if (!search || search.discard) {
    update();
    return;
  }
  if (clocks) chargeClock(chess.turn());
  if (best === '0000') {
    update();
    return;
  }
  const move = { from: best.slice(0, 2), to: best.slice(2, 4), promotion: best[4] };
  if (!applyMove(move)) {
    // The engine's move was not legal here: shown, and the game stops.
    result = 'The engine sent an illegal move: ' + best;
    update();
    return;
  }
  noteEngineScore();
  update();
}

// A score of the engine's own side, as the last iteration of its search gave it.
function noteEngineScore() {
  const score = lastScore;
  const bad = score && (score.mate !== undefined ? score.mate < 0 : score.cp <= RESIGN_CENTIPAWNS);
  badScores = bad ? badScores + 1 : 0;
  if (badScores >= RESIGN_MOVES && !result) {
    result = COLOUR[human] + ' wins by resignation';
  }
}

function applyMove(move) {
  try {
    chess.move(move);
  } catch {
    return false;
  }
  if (!result) result = gameEnd();
  return true;
}

function playMove(move) {
  if (result || thinking || chess.turn() !== human) return;
  if (clocks) chargeClock(human);
  if (!applyMove(move)) return;
  update();
}

function gameEnd() {
  if (chess.isCheckmate()) return COLOUR[chess.turn() === 'w' ? 'b' : 'w'] + ' wins by checkmate';
  if (chess.isStalemate()) return 'Draw by stalemate';
  if (chess.isThreefoldRepetition()) return 'Draw by repetition';
  if (chess.isInsufficientMaterial()) return 'Draw by insufficient material';
  if (chess.isDrawByFiftyMoves()) return 'Draw by the fifty-move rule';
  return null;
}

function uciMoves() {
  return chess.history({ verbose: true }).map((m) => m.from + m.to + (m.promotion || ''));
}

function askEngine() {
  if (!engineReady || thinking || result || chess.turn() === human) return;
  const moves = uciMoves();
  const base = startFen ? 'fen ' + startFen : 'startpos';
  engine.send('position ' + base + (moves.length ? ' moves ' + moves.join(' ') : ''));
  let go;
  if (clocks) {
    const left = (side) => Math.max(1, Math.round(clocks[side]));
    go = `go wtime ${left('w')} btime ${left('b')} winc ${clocks.increment} binc ${clocks.increment}`;
  } else {
    go = 'go movetime ' + $('time').value;
  }
  thinking = { fen: chess.fen(), discard: false, started: performance.now() };
  lastScore = null;
  document.body.classList.add('engine-thinking');
  $('thinking').textContent = '';
  engine.send(go);
}

// Ends the engine's search: its move is played ("move now") unless the search is dropped.
function stopEngine(discard) {
  if (!thinking) return;
  if (discard) thinking.discard = true;
  engine.send('stop');
}

function sanLine(fen, pv) {
  const line = new Chess(fen);
  const sans = [];
  for (const text of pv) {
    try {
      sans.push(line.move({ from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] }).san);
    } catch {
      break;
    }
  }
  return sans;
}

function scoreText(score, whiteToMove) {
  if (!score) return '';
  // Shown from White's side, as analysis boards do.
  const sign = whiteToMove ? 1 : -1;
  if (score.mate !== undefined) return (score.mate * sign > 0 ? '#' : '#-') + Math.abs(score.mate);
  const value = (score.cp * sign) / 100;
  return (value > 0 ? '+' : '') + value.toFixed(2);
}

function showThinking(info, fen) {
  const whiteToMove = fen.split(' ')[1] === 'w';
  const pv = sanLine(fen, info.pv).join(' ');
  $('thinking').textContent =
    `depth ${info.depth}  ${scoreText(info.score, whiteToMove)}  ${pv}`.trim() +
    (info.nodes !== undefined ? `  (${info.nodes.toLocaleString('en')} nodes)` : '');
}

function moveListText() {
  const history = chess.history();
  const first = new Chess(startFen || undefined);
  let number = first.moveNumber();
  let white = first.turn() === 'w';
  const parts = [];
  for (let i = 0; i < history.length; i++) {
    if (white) parts.push(number + '. ' + history[i]);
    else if (i === 0) parts.push(number + '... ' + history[i]);
    else parts.push(history[i]);
    if (!white) number++;
    white = !white;
  }
  return parts.join(' ');
}

function statusText() {
  if (result) return result;
  if (!engineReady) return 'Starting the engine';
  return COLOUR[chess.turn()] + ' to move' + (chess.inCheck() ? ' (check)' : '');
}

function pgn() {
  const tags = {
    Event: 'Casual game',
    Site: 'Zemur in a web browser',
    Date: new Date().toISOString().slice(0, 10).replace(/-/g, '.'),
    White: human === 'w' ? 'Player' : 'Zemur',
    Black: human === 'b' ? 'Player' : 'Zemur',
  };
  const game = new Chess(startFen || undefined);
  for (const [key, value] of Object.entries(tags)) game.setHeader(key, value);
  for (const move of chess.history()) game.move(move);
  let text = game.pgn();
  const outcome = resultTag();
  text = text.replace('[Result "*"]', `[Result "${outcome}"]`).replace(/ \*$/, ' ' + outcome);
  if (!/\s[*]$|-[01]$|1\/2$/.test(text)) text += (chess.history().length ? ' ' : '') + outcome;
  return text;
}

function resultTag() {
  if (!result) return '*';
  if (result.startsWith('White wins')) return '1-0';
  if (result.startsWith('Black wins')) return '0-1';
  if (result.startsWith('Draw')) return '1/2-1/2';
  return '*';
}

function update() {
  const history = chess.history({ verbose: true });
  const last = history.length ? history[history.length - 1] : null;
  let check = null;
  if (chess.inCheck()) {
    for (const row of chess.board())
      for (const piece of row)
        if (piece && piece.type === 'k' && piece.color === chess.turn()) check = piece.square;
  }
  const pieces = [];
  for (const row of chess.board()) for (const piece of row) if (piece) pieces.push([piece.square, piece]);
  board.set(pieces, last ? [last.from, last.to] : null, check);
  $('moves').textContent = moveListText();
  $('status').textContent = statusText();
  $('pgn').value = pgn();
  $('fen').placeholder = chess.fen();
  $('takeback').disabled = history.length === 0;
  showClocks();
  if (result) stopClockTimer();
  askEngine();
  $('stop').disabled = !thinking || thinking.discard;
}

// Clock games: the side to move's time runs from its turn's start; each move adds the
// increment. Running out of time loses.
function chargeClock(side) {
  const now = performance.now();
  clocks[side] -= now - clocks.turnStarted;
  clocks.turnStarted = now;
  if (clocks[side] <= 0 && !result) {
    clocks[side] = 0;
    result = COLOUR[side === 'w' ? 'b' : 'w'] + ' wins on time';
  } else {
    clocks[side] += clocks.increment;
  }
}

function clockText(ms) {
  const seconds = Math.max(0, Math.ceil(ms / 1000));
  return Math.floor(seconds / 60) + ':' + String(seconds % 60).padStart(2, '0');
}

function showClocks() {
  $('clocks').hidden = !clocks;
  if (!clocks) return;
  const running = result ? null : chess.turn();
  for (const side of ['w', 'b']) {
    let left = clocks[side];
    if (side === running) left -= performance.now() - clocks.turnStarted;
    if (side === running && left <= 0 && side === human && !result) {
      chargeClock(side);
      update();
      return;
    }
    const element = $(side === 'w' ? 'clock-white' : 'clock-black');
    element.textContent = COLOUR[side] + ' ' + clockText(left);
    element.classList.toggle('running', side === running);
  }
}

function stopClockTimer() {
  if (clockTimer) clearInterval(clockTimer);
  clockTimer = null;
}

function newGame(fen) {
  stopEngine(true);
  chess = new Chess(fen || undefined);
  startFen = fen || null;
  human = $('colour').value;
  result = gameEnd();
  badScores = 0;
  lastScore = null;
  $('thinking').textContent = '';
  board.setOrientation(human === 'w');
  stopClockTimer();
  const control = $('time').value;
  if (control.includes('+')) {
    const [minutes, increment] = control.split('+').map(Number);
    clocks = { w: minutes * 60000, b: minutes * 60000, increment: increment * 1000, turnStarted: performance.now() };
    clockTimer = setInterval(showClocks, 250);
  } else {
    clocks = null;
  }
  engine.send('ucinewgame');
  update();
}

// Takes back moves until it is the person's turn again: the engine's reply and the person's
// move before it (or the search in progress and the person's last move).
function takeBack() {
  if (thinking) stopEngine(true);
  // In a game where the engine moved first, taking back its first move lets it move again.
  do {
    if (!chess.undo()) break;
  } while (chess.turn() !== human);
  result = gameEnd();
  badScores = 0;
  update();
}

$('new').addEventListener('click', () => newGame(null));
$('takeback').addEventListener('click', takeBack);
$('flip').addEventListener('click', () => board.flip());
$('stop').addEventListener('click', () => stopEngine(false));
$('colour').addEventListener('change', () => newGame(startFen));
$('set-fen').addEventListener('click', () => {
  const text = $('fen').value.trim();
  let game;
  try {
    game = new Chess(text);
  } catch (error) {
    $('fen-error').textContent = 'Not a position: ' + error.message;
    return;
  }
  $('fen-error').textContent = '';
  newGame(game.fen());
});
$('copy-pgn').addEventListener('click', async () => {
  $('pgn').select();
  try {
    await navigator.clipboard.writeText($('pgn').value);
    $('copy-pgn').textContent = 'Copied';
  } catch {
    $('copy-pgn').textContent = 'Selected: copy it';
  }
  setTimeout(() => ($('copy-pgn').textContent = 'Copy PGN'), 1500);
});
$('time').addEventListener('change', () => {
  if ($('time').value.includes('+') || clocks) newGame(startFen);
});

newGame(null);
