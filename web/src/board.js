// web/src/board.js: the board on the page. Sixty-four grid cells, each with its square's name
// in data-square, hold the pieces (drawn by chessground's piece set). A person moves by
// dragging a piece, by clicking it and then a target, or from the keyboard: the arrow keys
// move over the squares and Enter (or Space) picks a piece up and puts it down. The targets of
// the chosen piece are marked, and a pawn that reaches the last rank asks for its promotion
// piece. Each square is named for screen readers; an arrow can show a move over the board.
const FILES = 'abcdefgh';
const NAMES = { p: 'pawn', n: 'knight', b: 'bishop', r: 'rook', q: 'queen', k: 'king' };
const DRAG_START_PIXELS = 4;
const SVG = 'http://www.w3.org/2000/svg';
// The arrow's look, in squares.
const ARROW_WIDTH = 0.16;
const ARROW_HEAD = 0.42;

export function pieceName(piece) {
  return (piece.color === 'w' ? 'white ' : 'black ') + NAMES[piece.type];
}

// options.targets(square): the squares the piece there may move to now (none when it may not
// move); options.move(from, to, promotion): plays a move the board has checked against them;
// options.isPromotion(from, to): whether that move needs a promotion piece.
export function createBoard(root, options) {
  const squares = new Map();
  let whiteBelow = true;
  let position = new Map();  // square -> {color: 'w'|'b', type: 'p'...}
  let selected = null;
  let targets = [];
  let drag = null;
  let choosing = false;
  let cursor = 'e2';  // the square the keyboard is on
  let arrow = null;  // [from, to] or null

  root.classList.add('board', 'cg-wrap');
  const grid = document.createElement('div');
  grid.className = 'squares';
  grid.setAttribute('role', 'grid');
  grid.setAttribute('aria-label', 'chess board: arrow keys move between squares, Enter picks a piece up and puts it down');
  root.appendChild(grid);
  const rows = [];
  for (let i = 0; i < 8; i++) {
    const row = document.createElement('div');
    row.className = 'row';
    row.setAttribute('role', 'row');
    grid.appendChild(row);
    rows.push(row);
  }
  for (let rank = 8; rank >= 1; rank--) {
    for (const file of FILES) {
      const name = file + rank;
      const square = document.createElement('div');
      const light = (FILES.indexOf(file) + rank) % 2 === 0;  // a1 is dark, h1 light
      square.className = 'square ' + (light ? 'light' : 'dark');
      square.dataset.square = name;
      square.dataset.file = file;
      square.dataset.rank = String(rank);
      square.setAttribute('role', 'gridcell');
      square.tabIndex = -1;
      squares.set(name, square);
    }
  }
  const overlay = document.createElementNS(SVG, 'svg');
  overlay.setAttribute('class', 'arrows');
  overlay.setAttribute('viewBox', '0 0 8 8');
  overlay.setAttribute('aria-hidden', 'true');
  root.appendChild(overlay);
  const chooser = document.createElement('div');
  chooser.className = 'promotion';
  chooser.hidden = true;
  root.appendChild(chooser);

  // Column and row on the screen (0 to 7 from the top left) of a square.
  function screenPlace(name) {
    const file = FILES.indexOf(name[0]);
    const rank = Number(name[1]);
    return whiteBelow ? [file, 8 - rank] : [7 - file, rank - 1];
  }

  function squareAtPlace(column, row) {
    return whiteBelow ? FILES[column] + (8 - row) : FILES[7 - column] + (row + 1);
  }

  // The squares go into their rows in screen order, so that a screen reader reads the board
  // as it is shown.
  function place() {
    for (let row = 0; row < 8; row++) {
      for (let column = 0; column < 8; column++) {
        const name = squareAtPlace(column, row);
        const square = squares.get(name);
        square.style.gridColumn = String(column + 1);
        square.style.gridRow = String(row + 1);
        square.classList.toggle('file-label', row === 7);
        square.classList.toggle('rank-label', column === 0);
        rows[row].appendChild(square);
      }
    }
    drawArrow();
  }

  function label(name) {
    const piece = position.get(name);
    let text = name + ', ' + (piece ? pieceName(piece) : 'empty');
    if (name === selected) text += ', picked up';
    else if (targets.includes(name)) text += ', the picked piece can go here';
    return text;
  }

  function draw() {
    for (const [name, square] of squares) {
      const piece = position.get(name);
      let shown = square.querySelector('piece');
      if (!piece) {
        if (shown) shown.remove();
        continue;
      }
      if (!shown) {
        shown = document.createElement('piece');
        square.appendChild(shown);
      }
      shown.className = pieceName(piece);
    }
  }

  function mark() {
    for (const [name, square] of squares) {
      square.classList.toggle('selected', name === selected);
      square.classList.toggle('target', targets.includes(name));
      square.classList.toggle('occupied', position.has(name));
      square.classList.toggle('cursor', name === cursor);
      square.setAttribute('aria-selected', String(name === selected));
      square.setAttribute('aria-label', label(name));
      square.tabIndex = name === cursor ? 0 : -1;
    }
  }

  function select(name) {
    selected = name;
    targets = name ? options.targets(name) : [];
    mark();
  }

  function boardHasFocus() {
    return root.contains(document.activeElement);
  }

  function closeChooser(refocus) {
    chooser.hidden = true;
    choosing = false;
    if (refocus) squares.get(cursor).focus();
  }

  function finish(from, to) {
    select(null);
    if (!options.isPromotion(from, to)) {
      options.move(from, to, undefined);
      return;
    }
    // The promotion piece is chosen on a row of four buttons over the board.
    const refocus = boardHasFocus();
    choosing = true;
    chooser.replaceChildren();
    const color = position.get(from).color === 'w' ? 'white' : 'black';
    for (const type of ['q', 'r', 'b', 'n']) {
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.promotion = type;
      button.setAttribute('aria-label', 'promote to ' + NAMES[type]);
      const piece = document.createElement('piece');
      piece.className = color + ' ' + NAMES[type];
      button.appendChild(piece);
      button.addEventListener('click', () => {
        closeChooser(refocus);
        options.move(from, to, type);
      });
      chooser.appendChild(button);
    }
    const cancel = document.createElement('button');
    cancel.type = 'button';
    cancel.className = 'cancel';
    cancel.textContent = '\u00d7';
    cancel.setAttribute('aria-label', 'cancel the promotion');
    cancel.addEventListener('click', () => closeChooser(refocus));
    chooser.appendChild(cancel);
    chooser.hidden = false;
    if (refocus) chooser.querySelector('button').focus();
  }

  // A click, a tap or Enter on a square: puts the picked piece down there when it may go
  // there, else picks up the piece there (or nothing).
  function activate(name) {
    if (selected && targets.includes(name)) {
      finish(selected, name);
      return true;
    }
    if (options.targets(name).length === 0) {
      select(null);
      return false;
    }
    select(name);
    return true;
  }

  function squareAt(x, y) {
    const element = document.elementFromPoint(x, y);
    const square = element && element.closest('[data-square]');
    return square && root.contains(square) ? square.dataset.square : null;
  }

  grid.addEventListener('pointerdown', (event) => {
    if (choosing || event.button !== 0) return;
    const square = event.target.closest('[data-square]');
    if (!square) return;
    const name = square.dataset.square;
    cursor = name;
    const picking = !(selected && targets.includes(name));
    if (!activate(name)) return;
    event.preventDefault();
    if (!picking) return;
    const piece = square.querySelector('piece');
    drag = { from: name, x: event.clientX, y: event.clientY, piece, ghost: null, pointer: event.pointerId };
  });

  const STEPS = { ArrowUp: [0, -1], ArrowDown: [0, 1], ArrowLeft: [-1, 0], ArrowRight: [1, 0] };
  grid.addEventListener('keydown', (event) => {
    if (choosing) return;
    const step = STEPS[event.key];
    if (step) {
      const [column, row] = screenPlace(cursor);
      const next = squareAtPlace(Math.min(7, Math.max(0, column + step[0])), Math.min(7, Math.max(0, row + step[1])));
      cursor = next;
      mark();
      squares.get(next).focus();
    } else if (event.key === 'Enter' || event.key === ' ') {
      activate(cursor);
    } else if (event.key === 'Escape') {
      select(null);
    } else {
      return;
    }
    event.preventDefault();
  });
  grid.addEventListener('focusin', (event) => {
    const square = event.target.closest('[data-square]');
    if (square && square.dataset.square !== cursor) {
      cursor = square.dataset.square;
      mark();
    }
  });

  window.addEventListener('pointermove', (event) => {
    if (!drag || event.pointerId !== drag.pointer) return;
    if (!drag.ghost) {
      if (Math.hypot(event.clientX - drag.x, event.clientY - drag.y) < DRAG_START_PIXELS) return;
      const size = drag.piece.getBoundingClientRect();
      drag.ghost = drag.piece.cloneNode();
      drag.ghost.classList.add('dragged');
      drag.ghost.style.width = size.width + 'px';
      drag.ghost.style.height = size.height + 'px';
      root.appendChild(drag.ghost);  // inside the board, where the piece set applies
      drag.piece.classList.add('lifted');
    }
    const size = drag.ghost.getBoundingClientRect();
    drag.ghost.style.left = event.clientX - size.width / 2 + 'px';
    drag.ghost.style.top = event.clientY - size.height / 2 + 'px';
  });

  function endDrag(event, drop) {
    if (!drag || event.pointerId !== drag.pointer) return;
    const { from, ghost, piece } = drag;
    drag = null;
    if (!ghost) return;  // a click: the piece stays chosen for a click on its target
    ghost.remove();
    piece.classList.remove('lifted');
    const to = drop ? squareAt(event.clientX, event.clientY) : null;
    if (to && to !== from && targets.includes(to)) finish(from, to);
    else if (to !== from) select(null);
  }
  window.addEventListener('pointerup', (event) => endDrag(event, true));
  window.addEventListener('pointercancel', (event) => endDrag(event, false));

  // The arrow from the centre of one square towards the other, its head ending at the centre.
  function drawArrow() {
    overlay.replaceChildren();
    if (!arrow) return;
    const [x1, y1] = screenPlace(arrow[0]).map((v) => v + 0.5);
    const [x2, y2] = screenPlace(arrow[1]).map((v) => v + 0.5);
    const length = Math.hypot(x2 - x1, y2 - y1);
    const ux = (x2 - x1) / length;
    const uy = (y2 - y1) / length;
    const bx = x2 - ux * ARROW_HEAD;
    const by = y2 - uy * ARROW_HEAD;
    const shaft = document.createElementNS(SVG, 'line');
    shaft.setAttribute('x1', x1);
    shaft.setAttribute('y1', y1);
    shaft.setAttribute('x2', bx);
    shaft.setAttribute('y2', by);
    shaft.setAttribute('stroke-width', ARROW_WIDTH);
    const head = document.createElementNS(SVG, 'polygon');
    const side = ARROW_HEAD * 0.6;
    head.setAttribute('points', [
      [x2, y2], [bx - uy * side, by + ux * side], [bx + uy * side, by - ux * side],
    ].map((p) => p.join(',')).join(' '));
    const group = document.createElementNS(SVG, 'g');
    group.setAttribute('class', 'arrow');
    group.dataset.from = arrow[0];
    group.dataset.to = arrow[1];
    group.append(shaft, head);
    overlay.appendChild(group);
  }

  place();
  mark();
  return {
    // pieces: [[square, {color, type}], ...]; lastMove: [from, to] or null; check: the
    // square of a king in check or null.
    set(pieces, lastMove, check) {
      position = new Map(pieces);
      if (choosing) closeChooser(false);
      draw();
      for (const [name, square] of squares) {
        square.classList.toggle('last-move', Boolean(lastMove) && lastMove.includes(name));
        square.classList.toggle('check', name === check);
      }
      // A piece picked up stays so while it may still move (the page redraws on other events).
      select(selected && options.targets(selected).length > 0 ? selected : null);
    },
    flip() {
      whiteBelow = !whiteBelow;
      place();
    },
    setOrientation(white) {
      whiteBelow = white;
      place();
    },
    // [from, to] or null: the arrow shown over the board.
    showArrow(move) {
      arrow = move;
      drawArrow();
    },
    whiteBelow: () => whiteBelow,
  };
}
