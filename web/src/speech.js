// web/src/speech.js: moves in words, as a screen reader says them: "knight from g1 to f3",
// "pawn from e7 to e8 takes rook, promotes to queen, check".
const NAMES = { p: 'pawn', n: 'knight', b: 'bishop', r: 'rook', q: 'queen', k: 'king' };

// move: a move of chess.js in its verbose form.
export function spokenMove(move) {
  let text;
  if (move.san.startsWith('O-O-O')) text = 'castles queenside';
  else if (move.san.startsWith('O-O')) text = 'castles kingside';
  else {
    text = `${NAMES[move.piece]} from ${move.from} to ${move.to}`;
    if (move.captured) text += ' takes ' + NAMES[move.captured] + (move.flags.includes('e') ? ' en passant' : '');
    if (move.promotion) text += ', promotes to ' + NAMES[move.promotion];
  }
  if (move.san.endsWith('#')) text += ', checkmate';
  else if (move.san.endsWith('+')) text += ', check';
  return text;
}
