// web/engine/channel.js: the engine's standard input in its WebAssembly build, included at the
// front of build-web/zemur.js. frontend/input.cpp reads it through Module.zemurInput:
//   take(into, room)  copies up to room bytes that have arrived to into, without waiting:
//                     the count, 0 at the end of input, -1 when nothing is there yet;
//   waitHere()        waits, blocking the thread, until more has arrived or the input has
//                     ended, and answers true; false when this thread cannot block;
//   waitLater(wakeUp) for a thread that cannot block: calls wakeUp once more has arrived.
//
// Two kinds of input:
//  - a ring in memory shared with the sender (a SharedArrayBuffer): the sender may write while
//    a search runs, so "stop" reaches the search at once. The page uses one when it is
//    cross-origin isolated, and so does Node.js, where a thread of its own copies standard
//    input into it. Layout (web/src/ring.js writes it): four 32-bit counters, then
//    RING_BYTES bytes of data.
//      [0] bytes written so far, [1] 1 once the input has ended, [2] bytes read so far,
//      [3] a sequence number the writer raises after each write and at the end, to wait on.
//    The counters wrap around at 2^32; a byte's place is its counter modulo RING_BYTES.
//  - otherwise a queue filled by push(bytes) and end() from the page's messages, which the
//    worker's event loop delivers only between searches.
var ZEMUR_RING_BYTES = 1 << 16;

Module.zemurInput = (function () {
  var shared = Module.zemurShared || null;
  var isNode = typeof process === 'object' && process.versions && process.versions.node &&
               typeof importScripts === 'undefined' && typeof window === 'undefined';

  if (!shared && isNode) {
    shared = new SharedArrayBuffer(16 + ZEMUR_RING_BYTES);
    startStdinThread(shared);
    // Node.js has fetch, which the loader would try on a file path: hand it the code instead.
    if (!Module.wasmBinary)
      Module.wasmBinary = require('fs').readFileSync(require('path').join(__dirname, 'zemur.wasm'));
  }

  var counters = shared ? new Int32Array(shared, 0, 4) : null;
  var ring = shared ? new Uint8Array(shared, 16, ZEMUR_RING_BYTES) : null;
  var readCount = 0;

  // The queue, when there is no shared ring.
  var chunks = [];
  var ended = false;
  var waiting = null;

  function takeShared(into, room) {
    var available = (Atomics.load(counters, 0) - readCount) | 0;
    if (available === 0) return Atomics.load(counters, 1) ? 0 : -1;
    var n = Math.min(available, room);
    for (var i = 0; i < n; i++) HEAPU8[into + i] = ring[(readCount + i) & (ZEMUR_RING_BYTES - 1)];
    readCount = (readCount + n) | 0;
    Atomics.store(counters, 2, readCount);
    Atomics.notify(counters, 2);
    return n;
  }

  function takeQueued(into, room) {
    if (chunks.length === 0) return ended ? 0 : -1;
    var n = 0;
    while (n < room && chunks.length > 0) {
      var chunk = chunks[0];
      var part = Math.min(chunk.length, room - n);
      HEAPU8.set(chunk.subarray(0, part), into + n);
      n += part;
      if (part === chunk.length) chunks.shift();
      else chunks[0] = chunk.subarray(part);
    }
    return n;
  }

  function wakeWaiter() {
    if (waiting) {
      var wakeUp = waiting;
      waiting = null;
      wakeUp();
    }
  }

  return {
    shared: shared !== null,
    take: function (into, room) {
      return shared ? takeShared(into, room) : takeQueued(into, room);
    },
    waitHere: function () {
      if (!shared) return false;
      for (;;) {
        var sequence = Atomics.load(counters, 3);
        if (Atomics.load(counters, 0) !== readCount || Atomics.load(counters, 1)) return true;
        Atomics.wait(counters, 3, sequence);
      }
    },
    waitLater: function (wakeUp) {
      waiting = wakeUp;
      if (chunks.length > 0 || ended) wakeWaiter();
    },
    push: function (bytes) {
      if (bytes.length > 0) chunks.push(bytes);
      wakeWaiter();
    },
    end: function () {
      ended = true;
      wakeWaiter();
    },
  };

  // Node.js: a worker thread reads standard input as a stream of its event loop (a blocking
  // read there would keep the process from ending after "quit") and writes what it gets into
  // the ring; the engine's thread reads the ring. Output goes straight to the file
  // descriptors, so that it is written even while the engine's thread computes.
  function startStdinThread(buffer) {
    var threads = require('worker_threads');
    var fs = require('fs');
    var source = [
      "const { workerData } = require('worker_threads');",
      "const fs = require('fs'), net = require('net'), tty = require('tty');",
      "const size = " + ZEMUR_RING_BYTES + ";",
      "const counters = new Int32Array(workerData, 0, 4);",
      "const ring = new Uint8Array(workerData, 16, size);",
      "function copy(chunk) {",
      "  for (let i = 0; i < chunk.length; ) {",
      "    const written = Atomics.load(counters, 0), read = Atomics.load(counters, 2);",
      "    const room = size - ((written - read) | 0);",
      "    if (room === 0) { Atomics.wait(counters, 2, read); continue; }",
      "    const part = Math.min(room, chunk.length - i);",
      "    for (let k = 0; k < part; k++) ring[(written + k) & (size - 1)] = chunk[i + k];",
      "    Atomics.store(counters, 0, (written + part) | 0);",
      "    Atomics.add(counters, 3, 1);",
      "    Atomics.notify(counters, 3);",
      "    i += part;",
      "  }",
      "}",
      "function finish() {",
      "  Atomics.store(counters, 1, 1);",
      "  Atomics.add(counters, 3, 1);",
      "  Atomics.notify(counters, 3);",
      "}",
      "const kind = fs.fstatSync(0);",
      "const input = tty.isatty(0) ? new tty.ReadStream(0)",
      "  : kind.isFIFO() || kind.isSocket() ? new net.Socket({ fd: 0, readable: true, writable: false })",
      "  : fs.createReadStream(null, { fd: 0 });",
      "input.on('data', copy);",
      "input.on('end', finish);",
      "input.on('error', finish);",
    ].join('\n');
    var reader = new threads.Worker(source, { eval: true, workerData: buffer });
    reader.unref();
    function writeAll(fd, text) {
      var bytes = Buffer.from(text + '\n');
      for (var done = 0; done < bytes.length; ) {
        try {
          done += fs.writeSync(fd, bytes, done, bytes.length - done);
        } catch (e) {
          if (e.code !== 'EAGAIN') throw e;
        }
      }
    }
    Module.print = function (text) { writeAll(1, text); };
    Module.printErr = function (text) { writeAll(2, text); };
  }
})();
