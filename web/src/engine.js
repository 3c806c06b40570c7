// web/src/engine.js: the engine as the page sees it: a Web Worker running the UCI engine, fed
// lines through the shared ring when the page is cross-origin isolated (so "stop" reaches a
// running search) or through messages otherwise, and the UCI lines it prints, parsed. Without
// the ring a running search cannot be stopped, so a search the page drops is ended by
// replacing the worker with a fresh engine.
import { createRing, writeRing } from './ring.js';
import { parseOption } from './levels.js';

// The lines that went both ways, the latest last ('> ' to the engine, '< ' from it): for the
// page's tests and for looking into a problem from the browser's console.
const LOG_LINES = 400;
export const engineLog = [];
globalThis.zemurEngineLog = engineLog;

function logLine(text) {
  engineLog.push(text);
  if (engineLog.length > LOG_LINES) engineLog.splice(0, engineLog.length - LOG_LINES);
}

// handlers.onLine(line): each line of a ready engine; handlers.setup(): the setoption lines
// sent after "uciok" and before "isready"; handlers.onReady(): the engine has answered
// "readyok" and takes positions and searches. engine.options: the options it declared.
export function startEngine(handlers) {
  const encoder = new TextEncoder();
  const canStop = Boolean(globalThis.crossOriginIsolated);
  const engine = { canStop, ready: false, options: new Map(), send, restart };
  let worker = null;
  let shared = null;

  function send(line) {
    logLine('> ' + line);
    if (shared) writeRing(shared, encoder.encode(line + '\n'));
    else worker.postMessage({ type: 'line', line });
  }

  function receive(line) {
    logLine('< ' + line);
    if (!engine.ready) {
      const option = parseOption(line);
      if (option) engine.options.set(option.name, option);
      if (line === 'uciok') {
        for (const command of handlers.setup()) send(command);
        send('isready');
      } else if (line === 'readyok') {
        engine.ready = true;
        handlers.onReady();
      }
      return;
    }
    handlers.onLine(line);
  }

  function launch() {
    const current = new Worker('engine-worker.js');
    worker = current;
    shared = canStop ? createRing() : null;
    engine.ready = false;
    current.onmessage = (event) => {
      const message = event.data;
      // A worker that has been replaced may still have lines on their way.
      if (worker === current && message.type === 'line') receive(message.line);
    };
    current.postMessage({ type: 'start', shared });
    send('uci');
  }

  // A fresh engine in a new worker: the old one, and whatever it was searching, is dropped.
  function restart() {
    worker.terminate();
    launch();
  }

  launch();
  return engine;
}

// "info depth 7 score cp 22 nodes 8966834 time 120 nps 74723616 pv b1c3 g8f6" into
// {depth: 7, score: {cp: 22}, nodes, time, nps, pv: ['b1c3', 'g8f6']}; null for other lines.
// A line without "multipv" is the first line (multipv 1).
export function parseInfo(line) {
  const words = line.trim().split(/\s+/);
  if (words[0] !== 'info' || !words.includes('depth') || words.includes('string')) return null;
  const info = { pv: [], multipv: 1 };
  for (let i = 1; i < words.length; i++) {
    const word = words[i];
    if (word === 'pv') {
      info.pv = words.slice(i + 1);
      break;
    }
    if (word === 'score' && (words[i + 1] === 'cp' || words[i + 1] === 'mate')) {
      info.score = { [words[i + 1]]: Number(words[i + 2]) };
      i += 2;
      if (words[i + 1] === 'lowerbound' || words[i + 1] === 'upperbound') info.bound = words[++i];
    } else if (['depth', 'seldepth', 'nodes', 'time', 'nps', 'multipv', 'hashfull'].includes(word)) {
      info[word] = Number(words[++i]);
    }
  }
  return info;
}

// "bestmove e7e8q ponder ..." into 'e7e8q' ('0000' when the engine has no move); null otherwise.
export function parseBestMove(line) {
  const words = line.trim().split(/\s+/);
  return words[0] === 'bestmove' && words.length > 1 ? words[1] : null;
}

// "info string position refused: <reason>" into the reason; null for other lines.
export function parseRefusal(line) {
  const m = /^info string position refused: ?(.*)$/.exec(line.trim());
  return m ? m[1] : null;
}

// One search's lines read in order: {type: 'info', info}, {type: 'best', move}, or, when the
// engine refused the position the search was for, {type: 'refused', reason} in place of its
// answer (which is then the answer for the position before, and no move here); null for
// lines that say nothing of the search. search: {} at the start, kept between lines.
export function readSearchLine(search, line) {
  const reason = parseRefusal(line);
  if (reason !== null) {
    search.refused = reason;
    return null;
  }
  const best = parseBestMove(line);
  if (best !== null) {
    search.done = true;
    return search.refused !== undefined ? { type: 'refused', reason: search.refused } : { type: 'best', move: best };
  }
  const info = parseInfo(line);
  if (info && search.refused === undefined) return { type: 'info', info };
  return null;
}
