// web/src/ring.js: the writing end of the engine's input ring, the memory the page shares with
// the engine's worker when the page is cross-origin isolated (web/engine/channel.js reads it
// and describes its layout: four 32-bit counters, then RING_BYTES bytes).
export const RING_BYTES = 1 << 16;

export function createRing() {
  return new SharedArrayBuffer(16 + RING_BYTES);
}

// Appends bytes and wakes the engine if it waits. The engine reads a line as soon as it is
// idle or its search looks at its input, so the ring never holds more than a few lines; one
// that would overflow it is an error of the caller.
export function writeRing(buffer, bytes) {
  const counters = new Int32Array(buffer, 0, 4);
  const ring = new Uint8Array(buffer, 16, RING_BYTES);
  const written = Atomics.load(counters, 0);
  const room = RING_BYTES - ((written - Atomics.load(counters, 2)) | 0);
  if (bytes.length > room) throw new Error('the engine has not read its input');
  for (let i = 0; i < bytes.length; i++) ring[(written + i) & (RING_BYTES - 1)] = bytes[i];
  Atomics.store(counters, 0, (written + bytes.length) | 0);
  Atomics.add(counters, 3, 1);
  Atomics.notify(counters, 3);
}
