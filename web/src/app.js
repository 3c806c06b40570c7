// web/src/app.js: the page: a game between a person and the engine (or an analysis board on
// which the engine only thinks), its controls, the engine's thinking and the game's record,
// kept in local storage across reloads.
import { Chess } from 'chess.js';
import { createBoard } from './board.js';
import { startEngine, readSearchLine } from './engine.js';
import { checkFen } from './fen_rules.js';
import { levelsFor, FULL_STRENGTH } from './levels.js';
import { createClocks, timeLeft, startClock, chargeClock, clockText } from './clocks.js';
import { createMoveList } from './movelist.js';
import { whiteScore, sanLine, scoreText, renderLines, renderBar } from './analysis.js';
import { spokenMove } from './speech.js';
import { ask } from './dialog.js';
import { saveState, loadState } from './storage.js';

// The engine resigns once its own score has been this bad after RESIGN_MOVES moves in a row.
const RESIGN_CENTIPAWNS = -1000;
const RESIGN_MOVES = 3;
// It accepts a draw offered when its last move's score, from its own side, is at most this:
// a position it judges level or lost.
const DRAW_ACCEPT_CENTIPAWNS = 0;
const HASH_MB = 32;  // small enough for a phone
const ANALYSIS_LINES = 3;
const CLOCK_REFRESH_MS = 250;
const COLOUR = { w: 'White', b: 'Black' };
const OTHER = { w: 'b', b: 'w' };

const $ = (id) => document.getElementById(id);

// The game: where it started (null: the standard start), its moves in UCI notation, the
// person's side, the engine's level and time, how it ended (text, or null while it goes on),
// the engine's refusal of its position (or null), the clocks of a clock game, and the engine's
// latest scores.
let game = null;
let chess = new Chess();  // the game's position after all its moves
let viewPly = null;  // the number of moves whose position the board shows; null: all of them
let analysis = false;
let search = null;  // the search running: {kind: 'move'|'analysis', fen, discard, state, lines, score}
let analysedFen = null;  // a position whose analysis ended by itself, not to be started again
let levels = levelsFor(new Map());
let engineStarted = false;
const sentOptions = new Map();

const board = createBoard($('board'), {
  targets(square) {
    if (!personMayMove()) return [];
    return shownPosition().moves({ square, verbose: true }).map((m) => m.to);
  },
  isPromotion(from, to) {
    return shownPosition().moves({ square: from, verbose: true }).some((m) => m.to === to && m.promotion);
  },
  move(from, to, promotion) {
    personMove({ from, to, promotion });
  },
});
const moveList = createMoveList($('moves'), (ply) => viewMoves(ply));

const engine = startEngine({ onLine: onEngineLine, setup: engineSetup, onReady: onEngineReady });

function replay(startFen, moves) {
  const position = new Chess(startFen || undefined);
  for (const text of moves) position.move({ from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] });
  return position;
}

function shownPly() {
  return viewPly === null ? game.moves.length : viewPly;
}

function shownPosition() {
  return viewPly === null ? chess : replay(game.startFen, game.moves.slice(0, viewPly));
}

function gameInProgress() {
  return game.moves.length > 0 && !game.result && !game.refused;
}

function engineSide() {
  return OTHER[game.human];
}

function personMayMove() {
  const shown = shownPosition();
  if (analysis) return !shown.isGameOver();
  if (shown.turn() !== game.human) return false;
  if (viewPly !== null) return true;  // from a past position, after asking
  // A search being dropped does not hold the person up: the next one waits for its end.
  return !game.result && !game.refused && !(search && search.kind === 'move' && !search.discard);
}

function uciText(move) {
  return move.from + move.to + (move.promotion || '');
}

function gameEnd(position) {
  if (position.isCheckmate()) return COLOUR[OTHER[position.turn()]] + ' wins by checkmate';
  if (position.isStalemate()) return 'Draw by stalemate';
  if (position.isThreefoldRepetition()) return 'Draw by repetition';
  if (position.isInsufficientMaterial()) return 'Draw by insufficient material';
  if (position.isDrawByFiftyMoves()) return 'Draw by the fifty-move rule';
  return null;
}

function clocksRun() {
  return game.clocks && !analysis && !game.result && !game.refused;
}

// Plays a move on the game's position: the verbose move, or null when it is not legal there.
function playOnGame(move) {
  const mover = chess.turn();
  let played;
  try {
    played = chess.move(move);
  } catch {
    return null;
  }
  game.moves.push(uciText(played));
  if (clocksRun() && !chargeClock(game.clocks, mover, true)) game.result = COLOUR[OTHER[mover]] + ' wins on time';
  if (!game.result) game.result = gameEnd(chess);
  if (clocksRun()) startClock(game.clocks);
  return played;
}

// Drops the moves after the first `ply`, to play on from there.
function cutGame(ply) {
  game.moves = game.moves.slice(0, ply);
  chess = replay(game.startFen, game.moves);
  game.result = gameEnd(chess);
  game.refused = null;
  game.badScores = 0;
  viewPly = null;
  if (clocksRun() && game.clocks.turnStarted === null) startClock(game.clocks);
}

async function personMove(move) {
  const ply = shownPly();
  if (ply < game.moves.length) {
    const dropped = game.moves.length - ply;
    const question = `Play on from this position? The ${dropped === 1 ? 'move' : dropped + ' moves'} after it will be dropped.`;
    if (!(await ask(question, 'Play from here'))) return;
    dropSearch();
    cutGame(ply);
  }
  if (!playOnGame(move)) return;
  $('notice').textContent = '';
  update();
}

// The engine: its options, its searches and its lines.

function engineSetup() {
  sentOptions.clear();
  const hash = engine.options.get('Hash');
  if (!hash) return [];
  const size = Math.min(hash.max ?? HASH_MB, Math.max(hash.min ?? HASH_MB, HASH_MB));
  sentOptions.set('Hash', String(size));
  return [`setoption name Hash value ${size}`];
}

function onEngineReady() {
  if (!engineStarted) {
    engineStarted = true;
    levels = levelsFor(engine.options);
    fillLevels();
  }
  update();
}

function setOption(name, value) {
  if (!engine.options.has(name) || sentOptions.get(name) === value) return;
  engine.send(`setoption name ${name} value ${value}`);
  sentOptions.set(name, value);
}

function levelOf(id) {
  return levels.find((level) => level.id === id) || levels[levels.length - 1];
}

function positionCommand(ply) {
  const moves = game.moves.slice(0, ply);
  const base = game.startFen ? 'fen ' + game.startFen : 'startpos';
  return 'position ' + base + (moves.length ? ' moves ' + moves.join(' ') : '');
}

function startSearch(kind, go) {
  const ply = kind === 'analysis' ? shownPly() : game.moves.length;
  const settings = levelOf(kind === 'analysis' ? FULL_STRENGTH : game.level).settings;
  for (const [name, value] of settings) setOption(name, value);
  const multiPv = engine.options.get('MultiPV');
  if (multiPv) setOption('MultiPV', String(kind === 'analysis' ? Math.min(ANALYSIS_LINES, multiPv.max ?? 1) : 1));
  engine.send(positionCommand(ply));
  const fen = kind === 'analysis' ? shownPosition().fen() : chess.fen();
  search = { kind, fen, discard: false, state: {}, lines: [], score: null };
  document.body.classList.add('engine-thinking');
  showLines([]);
  engine.send(go);
}

function think() {
  if (!engine.ready || search || game.refused) return;
  if (analysis) {
    const shown = shownPosition();
    if (shown.isGameOver() || shown.fen() === analysedFen) return;
    startSearch('analysis', 'go infinite');
    return;
  }
  if (game.result || chess.turn() === game.human) return;
  let go;
  if (game.clocks) {
    const left = (side) => Math.max(1, Math.round(timeLeft(game.clocks, side, chess.turn())));
    go = `go wtime ${left('w')} btime ${left('b')} winc ${game.clocks.increment} binc ${game.clocks.increment}`;
  } else {
    go = 'go movetime ' + game.time;
  }
  startSearch('move', go);
}

// Ends the search in progress without using its answer. With the shared ring the engine
// stops at once (its answer is awaited and dropped); without it the engine cannot hear
// "stop" while it searches, so it is replaced by a fresh one.
function dropSearch() {
  if (!search) return;
  document.body.classList.remove('engine-thinking');
  // What it showed was of a position the board no longer shows.
  showLines([]);
  $('thinking').textContent = '';
  if (engine.canStop) {
    if (!search.discard) engine.send('stop');
    search.discard = true;
    return;
  }
  engine.restart();
  search = null;
}

function onEngineLine(line) {
  if (!search) return;
  const event = readSearchLine(search.state, line);
  if (!event) return;
  if (event.type === 'info') {
    if (!search.discard) noteInfo(search, event.info);
    return;
  }
  const ended = search;
  search = null;
  document.body.classList.remove('engine-thinking');
  if (ended.discard) {
    update();
    return;
  }
  if (event.type === 'refused') {
    game.refused = event.reason;
  } else if (ended.kind === 'analysis') {
    analysedFen = ended.fen;
  } else {
    playEngineMove(event.move, ended);
  }
  update();
}

function playEngineMove(text, ended) {
  if (text === '0000') return;
  const played = playOnGame({ from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] });
  if (!played) {
    // Not legal here: shown, and the game stops.
    game.result = 'The engine sent an illegal move: ' + text;
    return;
  }
  game.engineScore = ended.score;
  noteEngineScore(ended.score);
  $('announce').textContent = 'Zemur plays ' + spokenMove(played) + (game.result ? '. ' + game.result : '');
}

// The engine resigns after RESIGN_MOVES moves in a row that it judged lost.
function noteEngineScore(score) {
  const bad = score && (score.mate !== undefined ? score.mate < 0 : score.cp <= RESIGN_CENTIPAWNS);
  game.badScores = bad ? game.badScores + 1 : 0;
  if (game.badScores >= RESIGN_MOVES && !game.result) game.result = COLOUR[game.human] + ' wins by resignation';
}

function noteInfo(running, info) {
  if (!info.score || info.pv.length === 0) return;  // a progress report, no line
  if (info.multipv === 1) running.score = info.score;
  if (running.kind === 'move') {
    if (info.multipv === 1) showThinking(info, running.fen);
    return;
  }
  running.lines[info.multipv - 1] = info;
  // Lines of an earlier depth than the first line's are dropped once it has gone deeper.
  const depth = running.lines[0] ? running.lines[0].depth : 0;
  showLines(running.lines.filter((line) => line && line.depth >= depth - 1), running.fen);
  $('thinking').textContent = `depth ${info.depth}` +
    (info.nodes !== undefined ? `  (${info.nodes.toLocaleString('en')} nodes)` : '');
}

function showThinking(info, fen) {
  const whiteToMove = fen.split(' ')[1] === 'w';
  const pv = sanLine(fen, info.pv).join(' ');
  $('thinking').textContent =
    `depth ${info.depth}  ${scoreText(whiteScore(info.score, whiteToMove))}  ${pv}`.trim() +
    (info.nodes !== undefined ? `  (${info.nodes.toLocaleString('en')} nodes)` : '');
}

// The analysis's lines, its bar and its arrow; none for an empty list.
function showLines(lines, fen) {
  if (lines.length === 0) {
    $('lines').replaceChildren();
    renderBar($('evalbar'), null);
    board.showArrow(null);
    return;
  }
  renderLines($('lines'), fen, lines);
  renderBar($('evalbar'), whiteScore(lines[0].score, fen.split(' ')[1] === 'w'));
  const best = lines[0].pv[0];
  board.showArrow(best ? [best.slice(0, 2), best.slice(2, 4)] : null);
}

// What the page shows.

function statusText() {
  if (game.refused) return 'The engine refused this position: ' + game.refused;
  if (game.result && !analysis) return game.result;
  if (!engineStarted) return 'Starting the engine';
  const shown = shownPosition();
  if (analysis && shown.isGameOver()) return 'Analysis: ' + gameEnd(shown);
  const text = COLOUR[shown.turn()] + ' to move' + (shown.inCheck() ? ' (check)' : '');
  return analysis ? 'Analysis: ' + text : text;
}

function levelTag() {
  const level = levelOf(game.level);
  return level.id === FULL_STRENGTH ? 'Zemur' : `Zemur (${level.label})`;
}

function resultTag() {
  const result = game.result || '';
  if (result.startsWith('White wins')) return '1-0';
  if (result.startsWith('Black wins')) return '0-1';
  if (result.startsWith('Draw')) return '1/2-1/2';
  return '*';
}

function pgn() {
  const tags = {
    Event: 'Casual game',
    Site: 'Zemur in a web browser',
    Date: new Date().toISOString().slice(0, 10).replace(/-/g, '.'),
    White: game.human === 'w' ? 'Player' : levelTag(),
    Black: game.human === 'b' ? 'Player' : levelTag(),
  };
  const record = new Chess(game.startFen || undefined);
  for (const [key, value] of Object.entries(tags)) record.setHeader(key, value);
  for (const move of chess.history()) record.move(move);
  let text = record.pgn();
  const outcome = resultTag();
  text = text.replace('[Result "*"]', `[Result "${outcome}"]`).replace(/ \*$/, ' ' + outcome);
  if (!/\s[*]$|-[01]$|1\/2$/.test(text)) text += (chess.history().length ? ' ' : '') + outcome;
  return text;
}

function placeClocks() {
  const whiteBelow = board.whiteBelow();
  $('clock-top').appendChild($(whiteBelow ? 'clock-black' : 'clock-white'));
  $('clock-bottom').appendChild($(whiteBelow ? 'clock-white' : 'clock-black'));
  $('evalbar').classList.toggle('black-below', !whiteBelow);
}

function showClocks() {
  const shown = Boolean(game.clocks) && !analysis;
  $('clock-white').hidden = !shown;
  $('clock-black').hidden = !shown;
  document.body.classList.toggle('clock-game', shown);
  if (!shown) return;
  const running = game.clocks.turnStarted !== null ? chess.turn() : null;
  if (running === game.human && timeLeft(game.clocks, running, running) <= 0 && clocksRun()) {
    chargeClock(game.clocks, running, false);
    game.result = COLOUR[engineSide()] + ' wins on time';
    dropSearch();
    update();
    return;
  }
  for (const side of ['w', 'b']) {
    const element = $(side === 'w' ? 'clock-white' : 'clock-black');
    element.textContent = COLOUR[side] + ' ' + clockText(timeLeft(game.clocks, side, running));
    element.classList.toggle('running', side === running);
  }
}

function showBoard(shown) {
  const history = shown.history({ verbose: true });
  const last = history.length ? history[history.length - 1] : null;
  let check = null;
  const pieces = [];
  for (const row of shown.board()) {
    for (const piece of row) {
      if (!piece) continue;
      pieces.push([piece.square, piece]);
      if (shown.inCheck() && piece.type === 'k' && piece.color === shown.turn()) check = piece.square;
    }
  }
  board.set(pieces, last ? [last.from, last.to] : null, check);
}

function showMoves() {
  const first = new Chess(game.startFen || undefined);
  moveList.render(chess.history(), first.moveNumber(), first.turn() === 'w', shownPly());
  let viewing = '';
  if (viewPly === 0) viewing = 'The board shows the starting position; End, or the last move, shows the game\'s.';
  else if (viewPly !== null) viewing = `The board shows the position after move ${viewPly} of ${game.moves.length}; End, or the last move, shows the game's.`;
  $('viewing').textContent = viewing;
}

function showButtons() {
  const inPlay = !analysis && gameInProgress();
  $('takeback').disabled = game.moves.length === 0;
  $('stop').disabled = !search || search.kind !== 'move' || search.discard;
  $('draw').disabled = !inPlay;
  $('resign').disabled = !inPlay;
  $('evalbar').hidden = !analysis;
  document.body.classList.toggle('analysing', analysis);
  $('analysis-panel').hidden = !analysis;
}

function update() {
  const shown = shownPosition();
  // A search for a position no longer wanted is dropped before the next one starts.
  if (search && !search.discard) {
    const wanted = analysis ? search.kind === 'analysis' && search.fen === shown.fen()
      : search.kind === 'move' && !game.result;
    if (!wanted) dropSearch();
  }
  showBoard(shown);
  showMoves();
  $('status').textContent = statusText();
  $('pgn').value = pgn();
  $('fen').placeholder = shown.fen();
  showClocks();
  think();
  showButtons();
  save();
}

function save() {
  let clocks = null;
  if (game.clocks) {
    const running = game.clocks.turnStarted !== null ? chess.turn() : null;
    clocks = { ...game.clocks, w: timeLeft(game.clocks, 'w', running), b: timeLeft(game.clocks, 'b', running), turnStarted: null };
  }
  saveState({ game: { ...game, clocks }, analysis, viewPly, whiteBelow: board.whiteBelow() });
}

// Games, from the controls.

function freshGame(fen) {
  return {
    startFen: fen || null, moves: [], human: $('colour').value, level: $('level').value, time: $('time').value,
    result: null, refused: null, clocks: null, badScores: 0, engineScore: null,
  };
}

function newGame(fen) {
  dropSearch();
  game = freshGame(fen);
  chess = replay(game.startFen, []);
  game.result = gameEnd(chess);
  viewPly = null;
  analysedFen = null;
  $('thinking').textContent = '';
  $('notice').textContent = '';
  showLines([]);
  board.setOrientation(game.human === 'w');
  placeClocks();
  if (game.time.includes('+')) {
    const [minutes, increment] = game.time.split('+').map(Number);
    game.clocks = createClocks(minutes, increment);
    if (clocksRun()) startClock(game.clocks);
  }
  if (engine.ready) engine.send('ucinewgame');
  update();
}

// A new game, after asking when it would throw away a game in progress. False when the
// person kept the game.
async function newGameAsked(fen) {
  if (gameInProgress() && !(await ask('Start a new game? The game in progress will be lost.', 'New game'))) return false;
  newGame(fen);
  return true;
}

// Takes back moves until it is the person's turn again: the engine's reply and the person's
// move before it (or the search in progress and the person's last move). On the analysis
// board, one move.
function takeBack() {
  let count = game.moves.length;
  if (count === 0) return;
  dropSearch();
  const first = new Chess(game.startFen || undefined).turn();
  const turnAfter = (ply) => (ply % 2 === 0 ? first : OTHER[first]);
  // In a game where the engine moved first, taking back its first move lets it move again.
  do count--;
  while (!analysis && count > 0 && turnAfter(count) !== game.human);
  if (game.clocks && game.clocks.turnStarted !== null) chargeClock(game.clocks, chess.turn(), false);
  cutGame(count);
  $('thinking').textContent = '';
  $('notice').textContent = '';
  showLines([]);
  analysedFen = null;
  update();
}

function viewMoves(ply) {
  viewPly = ply >= game.moves.length ? null : ply;
  update();
}

function offerDraw() {
  if (analysis || !gameInProgress()) return;
  const score = game.engineScore;
  const accepts = score && (score.mate !== undefined ? score.mate < 0 : score.cp <= DRAW_ACCEPT_CENTIPAWNS);
  if (!accepts) {
    $('notice').textContent = 'Zemur declines the draw and plays on';
    return;
  }
  dropSearch();
  if (game.clocks && game.clocks.turnStarted !== null) chargeClock(game.clocks, chess.turn(), false);
  game.result = 'Draw by agreement';
  $('notice').textContent = 'Zemur accepts the draw';
  update();
}

async function resign() {
  if (analysis || !gameInProgress()) return;
  if (!(await ask('Resign this game?', 'Resign'))) return;
  dropSearch();
  if (game.clocks && game.clocks.turnStarted !== null) chargeClock(game.clocks, chess.turn(), false);
  game.result = COLOUR[engineSide()] + ' wins by resignation';
  update();
}

function setAnalysis(on) {
  if (on === analysis) return;
  if (game.clocks && game.clocks.turnStarted !== null) chargeClock(game.clocks, chess.turn(), false);
  analysis = on;
  analysedFen = null;
  showLines([]);
  $('thinking').textContent = '';
  if (clocksRun()) startClock(game.clocks);
  update();
}

async function setUpFen() {
  const text = $('fen').value.trim();
  const checked = checkFen(text);
  let position = null;
  if (!checked.error) {
    try {
      position = new Chess(checked.fen);
    } catch (error) {
      checked.error = error.message;
    }
  }
  if (checked.error) {
    $('fen-error').textContent = 'Not a position the engine can play: ' + checked.error;
    return;
  }
  $('fen-error').textContent = '';
  await newGameAsked(position.fen());
}

function fillLevels() {
  $('level').replaceChildren(...levels.map((level) => new Option(level.label, level.id)));
  $('level').value = levelOf(game.level).id;
}

// The selects show the game's settings; a change that needs a new game asks first and is put
// back when the person keeps the game.
async function changeGameSetting(select, key) {
  const value = select.value;
  const needsNewGame = key === 'human' || value.includes('+') || Boolean(game.clocks);
  if (!needsNewGame) {
    game[key] = value;
    update();
    return;
  }
  if (!(await newGameAsked(game.startFen))) select.value = game[key];
}

function restore(saved) {
  try {
    const position = replay(saved.game.startFen, saved.game.moves);
    if (saved.game.startFen && checkFen(saved.game.startFen).error) throw new Error('a start the engine refuses');
    game = { ...freshGame(null), ...saved.game };
    chess = position;
  } catch {
    return false;
  }
  $('colour').value = game.human;
  $('time').value = game.time;
  analysis = Boolean(saved.analysis);
  $('analysis').checked = analysis;
  viewPly = Number.isInteger(saved.viewPly) && saved.viewPly < game.moves.length ? saved.viewPly : null;
  board.setOrientation(saved.whiteBelow !== false);
  placeClocks();
  if (clocksRun()) startClock(game.clocks);
  update();
  return true;
}

$('new').addEventListener('click', () => newGameAsked(null));
$('takeback').addEventListener('click', takeBack);
$('flip').addEventListener('click', () => {
  board.flip();
  placeClocks();
  save();
});
$('stop').addEventListener('click', () => {
  if (search && search.kind === 'move' && !search.discard) engine.send('stop');
});
$('draw').addEventListener('click', offerDraw);
$('resign').addEventListener('click', resign);
$('analysis').addEventListener('change', () => setAnalysis($('analysis').checked));
$('colour').addEventListener('change', () => changeGameSetting($('colour'), 'human'));
$('time').addEventListener('change', () => changeGameSetting($('time'), 'time'));
$('level').addEventListener('change', () => {
  game.level = $('level').value;
  update();
});
$('set-fen').addEventListener('click', setUpFen);
$('fen').addEventListener('keydown', (event) => {
  if (event.key !== 'Enter') return;
  // Kept from the question's button, which takes the focus before the key is done.
  event.preventDefault();
  setUpFen();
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
setInterval(() => game && game.clocks && showClocks(), CLOCK_REFRESH_MS);

const saved = loadState();
if (!saved || !restore(saved)) newGame(null);
