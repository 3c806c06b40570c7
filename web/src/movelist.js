// web/src/movelist.js: the game's moves as a list of buttons, one a move, with its number. A
// click on a move, or the arrow keys (Home and End too) while the list has the focus, shows
// the position after it; onView(ply) is told the number of moves to show (0: the start).
export function createMoveList(root, onView) {
  let count = 0;
  let shown = 0;
  root.tabIndex = -1;

  root.addEventListener('click', (event) => {
    const button = event.target.closest('button[data-ply]');
    if (button) onView(Number(button.dataset.ply));
  });
  root.addEventListener('keydown', (event) => {
    const keys = { ArrowLeft: shown - 1, ArrowUp: shown - 1, ArrowRight: shown + 1, ArrowDown: shown + 1, Home: 0, End: count };
    if (!(event.key in keys)) return;
    event.preventDefault();
    const ply = Math.max(0, Math.min(count, keys[event.key]));
    onView(ply);
  });

  // sans: the moves; firstNumber and whiteFirst: the first move's number and side; ply: the
  // number of moves the board shows.
  function render(sans, firstNumber, whiteFirst, ply) {
    const hadFocus = root.contains(document.activeElement);
    count = sans.length;
    shown = ply;
    const items = [];
    let number = firstNumber;
    let white = whiteFirst;
    for (let i = 0; i < sans.length; i++) {
      if (white || i === 0) {
        const label = document.createElement('span');
        label.className = 'number';
        label.textContent = number + (white ? '.' : '...');
        items.push(label);
      }
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.ply = String(i + 1);
      button.textContent = sans[i];
      button.setAttribute('aria-label', `${number}${white ? '' : '...'} ${sans[i]}, ${white ? 'White' : 'Black'}`);
      button.tabIndex = i + 1 === ply || (ply === 0 && i === 0) ? 0 : -1;
      if (i + 1 === ply) button.setAttribute('aria-current', 'step');
      items.push(button);
      if (!white) number++;
      white = !white;
    }
    // Spaces between the items, so that the list reads (and copies) as a line of text.
    root.replaceChildren(...items.flatMap((item, i) => (i ? [' ', item] : [item])));
    // The focus stays in the list, on the move shown (on the list itself at the start).
    if (hadFocus) (root.querySelector(`button[data-ply="${ply}"]`) || root).focus();
  }
  return { render };
}
