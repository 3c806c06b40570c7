// web/src/board.js: the board on the page. Sixty-four elements, each with its square's name in
// data-square, hold the pieces (drawn by chessground's piece set). A person moves by dragging
// a piece or by clicking it and then a target; the targets of the chosen piece are marked,
// and a pawn that reaches the last rank asks for its promotion piece.
const FILES = 'abcdefgh';
const NAMES = { p: 'pawn', n: 'knight', b: 'bishop', r: 'rook', q: 'queen', k: 'king' };
const DRAG_START_PIXELS = 4;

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

  root.classList.add('board', 'cg-wrap');
  const grid = document.createElement('div');
  grid.className = 'squares';
  root.appendChild(grid);
  for (let rank = 8; rank >= 1; rank--) {
    for (const file of FILES) {
      const name = file + rank;
      const square = document.createElement('div');
      const light = (FILES.indexOf(file) + rank) % 2 === 0;  // a1 is dark, h1 light
      square.className = 'square ' + (light ? 'light' : 'dark');
      square.dataset.square = name;
      square.setAttribute('role', 'gridcell');
      grid.appendChild(square);
      squares.set(name, square);
    }
  }
  const chooser = document.createElement('div');
  chooser.className = 'promotion';
  chooser.hidden = true;
  root.appendChild(chooser);

  function place() {
    for (const [name, square] of squares) {
      const file = FILES.indexOf(name[0]);
      const rank = Number(name[1]);
      square.style.gridColumn = String(whiteBelow ? file + 1 : 8 - file);
      square.style.gridRow = String(whiteBelow ? 9 - rank : rank);
      square.classList.toggle('file-label', whiteBelow ? rank === 1 : rank === 8);
      square.classList.toggle('rank-label', whiteBelow ? file === 0 : file === 7);
      square.dataset.file = name[0];
      square.dataset.rank = name[1];
    }
  }

  function draw() {
    for (const [name, square] of squares) {
      const piece = position.get(name);
      let shown = square.querySelector('piece');
      if (!piece) {
        if (shown) shown.remove();
        square.removeAttribute('aria-label');
        continue;
      }
      const className = (piece.color === 'w' ? 'white ' : 'black ') + NAMES[piece.type];
      if (!shown) {
        shown = document.createElement('piece');
        square.appendChild(shown);
      }
      shown.className = className;
      square.setAttribute('aria-label', name + ' ' + className);
    }
  }

  function mark() {
    for (const [name, square] of squares) {
      square.classList.toggle('selected', name === selected);
      square.classList.toggle('target', targets.includes(name));
      square.classList.toggle('occupied', position.has(name));
    }
  }

  function select(name) {
    selected = name;
    targets = name ? options.targets(name) : [];
    mark();
  }

  function finish(from, to) {
    select(null);
    if (!options.isPromotion(from, to)) {
      options.move(from, to, undefined);
      return;
    }
    // The promotion piece is chosen on a row of four buttons over the board.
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
        chooser.hidden = true;
        choosing = false;
        options.move(from, to, type);
      });
      chooser.appendChild(button);
    }
    const cancel = document.createElement('button');
    cancel.type = 'button';
    cancel.className = 'cancel';
    cancel.textContent = '\u00d7';
    cancel.setAttribute('aria-label', 'cancel the promotion');
    cancel.addEventListener('click', () => {
      chooser.hidden = true;
      choosing = false;
    });
    chooser.appendChild(cancel);
    chooser.hidden = false;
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
    if (selected && targets.includes(name)) {
      event.preventDefault();
      finish(selected, name);
      return;
    }
    const movable = options.targets(name);
    if (movable.length === 0) {
      select(null);
      return;
    }
    event.preventDefault();
    select(name);
    const piece = square.querySelector('piece');
    drag = { from: name, x: event.clientX, y: event.clientY, piece, ghost: null, pointer: event.pointerId };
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

  place();
  return {
    // pieces: [[square, {color, type}], ...]; lastMove: [from, to] or null; check: the
    // square of a king in check or null.
    set(pieces, lastMove, check) {
      position = new Map(pieces);
      chooser.hidden = true;
      choosing = false;
      draw();
      for (const [name, square] of squares) {
        square.classList.toggle('last-move', Boolean(lastMove) && lastMove.includes(name));
        square.classList.toggle('check', name === check);
      }
      select(null);
    },
    flip() {
      whiteBelow = !whiteBelow;
      place();
    },
    setOrientation(white) {
      whiteBelow = white;
      place();
    },
    whiteBelow: () => whiteBelow,
  };
}
