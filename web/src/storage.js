// web/src/storage.js: the game and the settings kept in the browser's local storage, so that
// a reload (or a visit the next day) finds them as they were. What is read back is checked
// by the caller, who starts afresh from anything it cannot replay.
const KEY = 'zemur.game';
const VERSION = 1;

export function saveState(state) {
  try {
    localStorage.setItem(KEY, JSON.stringify({ version: VERSION, ...state }));
  } catch {
    // Storage full or turned off: the page works on, without it.
  }
}

// The state saved last, or null.
export function loadState() {
  try {
    const state = JSON.parse(localStorage.getItem(KEY));
    return state && state.version === VERSION ? state : null;
  } catch {
    return null;
  }
}
