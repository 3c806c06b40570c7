// web/src/clocks.js: the clocks of a clock game. The side to move's time runs from its turn's
// start; each move adds the increment; a clock at zero loses. A clock stopped (for analysis,
// or at the game's end) keeps what it had.
export function createClocks(minutes, incrementSeconds) {
  return { w: minutes * 60000, b: minutes * 60000, increment: incrementSeconds * 1000, turnStarted: null };
}

// The side's time left now, running or not.
export function timeLeft(clocks, side, running) {
  let left = clocks[side];
  if (side === running && clocks.turnStarted !== null) left -= performance.now() - clocks.turnStarted;
  return left;
}

export function startClock(clocks) {
  clocks.turnStarted = performance.now();
}

// Charges the side that was to move with the time since its turn started and stops the
// clock; the increment is added when it moved (not when the clock stops for other reasons).
// Returns false when its time ran out.
export function chargeClock(clocks, side, moved) {
  if (clocks.turnStarted === null) return clocks[side] > 0;
  clocks[side] = timeLeft(clocks, side, side);
  clocks.turnStarted = null;
  if (clocks[side] <= 0) {
    clocks[side] = 0;
    return false;
  }
  if (moved) clocks[side] += clocks.increment;
  return true;
}

export function clockText(ms) {
  const seconds = Math.max(0, Math.ceil(ms / 1000));
  return Math.floor(seconds / 60) + ':' + String(seconds % 60).padStart(2, '0');
}
