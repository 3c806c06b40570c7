// web/src/fen_rules.js: a position from FEN checked by the rules the engine reads one by
// (board/fen.cpp and movegen/check.cpp), so that the page never sends a position the engine
// would refuse. The reasons are worded as the engine words them.
import { Chess } from 'chess.js';

const FILES = 'abcdefgh';
const PIECE_LETTERS = 'pnbrqkPNBRQK';
const COUNT_LIMIT = 100000;

// The right a castling letter names, with its king's and rook's start squares; the rook's
// file letter (the Shredder form) names the same right for the start position's rooks.
const CASTLING = {
  K: { king: 'e1', rook: 'h1', white: true },
  Q: { king: 'e1', rook: 'a1', white: true },
  k: { king: 'e8', rook: 'h8', white: false },
  q: { king: 'e8', rook: 'a8', white: false },
};
const SHREDDER_LETTERS = { H: 'K', A: 'Q', h: 'k', a: 'q' };

// "e4" for file 4, rank 3 (both from 0).
function squareName(file, rank) {
  return FILES[file] + (rank + 1);
}

// The placement into a map from square name to piece letter, or a reason it is not one.
function readPlacement(text) {
  const cells = new Map();
  let rank = 7;
  let file = 0;
  for (const c of text) {
    if (c === '/') {
      if (file !== 8) return { error: 'a rank of the placement does not hold 8 squares' };
      if (--rank < 0) return { error: 'the placement has more than 8 ranks' };
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += Number(c);
      if (file > 8) return { error: 'a rank of the placement does not hold 8 squares' };
    } else if (PIECE_LETTERS.includes(c)) {
      if (file >= 8) return { error: 'a rank of the placement does not hold 8 squares' };
      cells.set(squareName(file, rank), c);
      file++;
    } else {
      return { error: 'the placement holds a character that is no piece' };
    }
  }
  if (rank !== 0) return { error: 'the placement does not have 8 ranks' };
  if (file !== 8) return { error: 'a rank of the placement does not hold 8 squares' };
  return { cells };
}

function checkPieces(cells) {
  let whiteKings = 0;
  let blackKings = 0;
  for (const [square, piece] of cells) {
    if (piece === 'K') whiteKings++;
    if (piece === 'k') blackKings++;
    if ((piece === 'p' || piece === 'P') && (square[1] === '1' || square[1] === '8'))
      return 'a pawn stands on the first or last rank';
  }
  if (whiteKings !== 1) return 'white does not have exactly one king';
  if (blackKings !== 1) return 'black does not have exactly one king';
  return null;
}

// The castling field in KQkq letters, or a reason it cannot be read.
function readCastling(text, cells) {
  if (text === '-') return { castling: '-' };
  const rights = new Set();
  for (const c of text) {
    const letter = SHREDDER_LETTERS[c] || c;
    const right = CASTLING[letter];
    if (!right) return { error: 'the castling field holds a letter other than KQkq' };
    if (rights.has(letter)) return { error: 'the castling field names a right twice' };
    if (cells.get(right.king) !== (right.white ? 'K' : 'k') || cells.get(right.rook) !== (right.white ? 'R' : 'r'))
      return { error: 'a castling right without its king and rook on their start squares' };
    rights.add(letter);
  }
  return { castling: 'KQkq'.split('').filter((l) => rights.has(l)).join('') };
}

// The square behind a pawn of the side not to move that has just stepped two squares.
function checkEnPassant(text, cells, whiteToMove) {
  if (text === '-') return null;
  if (!/^[a-h][1-8]$/.test(text)) return 'the en-passant field is no square';
  const file = text[0];
  const rank = Number(text[1]);
  if (rank !== (whiteToMove ? 6 : 3)) return 'the en-passant square is on the wrong rank';
  const pawnRank = whiteToMove ? 5 : 4;
  const startRank = whiteToMove ? 7 : 2;
  if (cells.has(text) || cells.has(file + startRank) || cells.get(file + pawnRank) !== (whiteToMove ? 'p' : 'P'))
    return 'the en-passant square does not follow a pawn\'s two-square step';
  return null;
}

// The placement written back with the fewest digits (as chess.js wants it: "44" is read as
// eight empty squares by the engine, and not at all by chess.js).
function writePlacement(cells) {
  const ranks = [];
  for (let rank = 7; rank >= 0; rank--) {
    let text = '';
    let empty = 0;
    for (let file = 0; file < 8; file++) {
      const piece = cells.get(squareName(file, rank));
      if (!piece) {
        empty++;
        continue;
      }
      text += (empty || '') + piece;
      empty = 0;
    }
    ranks.push(text + (empty || ''));
  }
  return ranks.join('/');
}

function readCount(text, least) {
  if (!/^\d{1,9}$/.test(text)) return null;
  const value = Number(text);
  return value >= least && value <= COUNT_LIMIT ? value : null;
}

// Whether the king of the side not to move stands attacked, which no game can reach.
function waitingKingAttacked(fen, cells, whiteToMove) {
  const king = whiteToMove ? 'k' : 'K';
  let square = null;
  for (const [name, piece] of cells) if (piece === king) square = name;
  const board = new Chess(fen, { skipValidation: true });
  return board.isAttacked(square, whiteToMove ? 'w' : 'b');
}

// text: a FEN of four or six fields. Returns {fen} (six fields, castling as KQkq) when the
// engine will take it, else {error}: the engine's reason. The FEN returned is the one chess.js
// reads the same position from: placement and castling rewritten, counters added.
export function checkFen(text) {
  const fields = text.trim().split(/\s+/).filter(Boolean);
  if (fields.length > 6) return { error: 'more than six fields' };
  if (fields.length !== 4 && fields.length !== 6) return { error: 'not four or six fields' };
  const placement = readPlacement(fields[0]);
  if (placement.error) return placement;
  const cells = placement.cells;
  const pieces = checkPieces(cells);
  if (pieces) return { error: pieces };
  if (fields[1] !== 'w' && fields[1] !== 'b') return { error: 'the side to move is not w or b' };
  const whiteToMove = fields[1] === 'w';
  const castling = readCastling(fields[2], cells);
  if (castling.error) return castling;
  const enPassant = checkEnPassant(fields[3], cells, whiteToMove);
  if (enPassant) return { error: enPassant };
  let halfMoves = 0;
  let moveNumber = 1;
  if (fields.length === 6) {
    halfMoves = readCount(fields[4], 0);
    if (halfMoves === null) return { error: 'the half-move clock is not a number from 0 to 100000' };
    moveNumber = readCount(fields[5], 1);
    if (moveNumber === null) return { error: 'the move number is not a number from 1 to 100000' };
  }
  const fen = [writePlacement(cells), fields[1], castling.castling, fields[3], halfMoves, moveNumber].join(' ');
  if (waitingKingAttacked(fen, cells, whiteToMove)) return { error: 'the side not to move is in check' };
  return { fen };
}
