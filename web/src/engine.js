// web/src/engine.js: the engine as the page sees it: a Web Worker running the UCI engine, fed
// lines through the shared ring when the page is cross-origin isolated (so "stop" reaches a
// running search) or through messages otherwise, and the UCI lines it prints, parsed.
import { createRing, writeRing } from './ring.js';

export function startEngine(onLine) {
  const worker = new Worker('engine-worker.js');
  const shared = globalThis.crossOriginIsolated ? createRing() : null;
  const encoder = new TextEncoder();
  worker.onmessage = (event) => {
    const message = event.data;
    if (message.type === 'line') onLine(message.line);
  };
  worker.postMessage({ type: 'start', shared });
  return {
    // true when "stop" ends a running search at once
    canStop: shared !== null,
    send(line) {
      if (shared) writeRing(shared, encoder.encode(line + '\n'));
      else worker.postMessage({ type: 'line', line });
    },
  };
}

// "info depth 7 score cp 22 nodes 8966834 time 120 nps 74723616 pv b1c3 g8f6" into
// {depth: 7, score: {cp: 22}, nodes, time, nps, pv: ['b1c3', 'g8f6']}; null for other lines.
export function parseInfo(line) {
  const words = line.trim().split(/\s+/);
  if (words[0] !== 'info' || !words.includes('depth')) return null;
  const info = { pv: [] };
  for (let i = 1; i < words.length; i++) {
    const word = words[i];
    if (word === 'pv') {
      info.pv = words.slice(i + 1);
      break;
    }
    if (word === 'score' && (words[i + 1] === 'cp' || words[i + 1] === 'mate')) {
      info.score = { [words[i + 1]]: Number(words[i + 2]) };
      i += 2;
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
