// web/src/analysis.js: the engine's thinking shown: its best lines in SAN with their scores
// (from White's side, as analysis boards show them), and the evaluation bar beside the board.
import { Chess } from 'chess.js';

const SHOWN_PLIES = 12;
// The bar is half white at 0, and a score of EVAL_SCALE centipawns fills 3/4 of it.
const EVAL_SCALE = 400;
// The bar's value for assistive technology, in pawns from White's side, within this.
const BAR_PAWNS = 10;

// The moves of pv (UCI notation) in SAN from fen, as far as they are legal there.
export function sanLine(fen, pv) {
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

// A score of the side to move into White's side's: {cp} or {mate}.
export function whiteScore(score, whiteToMove) {
  if (!score) return null;
  const sign = whiteToMove ? 1 : -1;
  return score.mate !== undefined ? { mate: score.mate * sign } : { cp: score.cp * sign };
}

export function scoreText(white) {
  if (!white) return '';
  if (white.mate !== undefined) return (white.mate > 0 ? '#' : '#-') + Math.abs(white.mate);
  const value = white.cp / 100;
  return (value > 0 ? '+' : '') + value.toFixed(2);
}

// White's share of the bar, from 0 to 1.
export function whiteShare(white) {
  if (!white) return 0.5;
  if (white.mate !== undefined) return white.mate > 0 ? 1 : 0;
  return 1 / (1 + Math.pow(3, -white.cp / EVAL_SCALE));
}

// lines: [{multipv, depth, score, pv}] of one position (fen), the best first.
export function renderLines(root, fen, lines) {
  const whiteToMove = fen.split(' ')[1] === 'w';
  const items = lines.map((line) => {
    const item = document.createElement('li');
    const score = document.createElement('span');
    score.className = 'score';
    score.textContent = scoreText(whiteScore(line.score, whiteToMove));
    const moves = document.createElement('span');
    moves.className = 'pv';
    moves.textContent = sanLine(fen, line.pv.slice(0, SHOWN_PLIES)).join(' ');
    item.append(score, ' ', moves);
    return item;
  });
  root.replaceChildren(...items);
}

export function renderBar(bar, white) {
  const share = whiteShare(white);
  bar.style.setProperty('--white-share', (share * 100).toFixed(1) + '%');
  const text = white ? scoreText(white) : 'no score yet';
  let pawns = 0;
  if (white) pawns = white.mate !== undefined ? Math.sign(white.mate) * BAR_PAWNS : white.cp / 100;
  bar.setAttribute('aria-valuenow', String(Math.max(-BAR_PAWNS, Math.min(BAR_PAWNS, pawns))));
  bar.setAttribute('aria-valuetext', white ? `${text} for White` : text);
  bar.querySelector('.bar-text').textContent = text;
}
