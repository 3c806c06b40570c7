// web/engine/worker.js: the page's engine thread. It starts build-web/zemur.js in UCI mode and
// passes lines both ways: {type: 'line', line} from the page is the engine's input, and every
// line the engine prints comes back as {type: 'line', line} ({type: 'error', line} for its
// standard error). The first message, {type: 'start', shared}, hands over the ring the page
// writes the engine's input into when it can share memory (then no input comes as messages).
self.onmessage = function (event) {
  var message = event.data;
  if (message.type === 'start') {
    self.Module = {
      arguments: ['-uci'],
      zemurShared: message.shared || null,
      print: function (line) { self.postMessage({ type: 'line', line: line }); },
      printErr: function (line) { self.postMessage({ type: 'error', line: line }); },
      onExit: function (status) { self.postMessage({ type: 'exit', status: status }); },
    };
    importScripts('zemur.js');
  } else if (message.type === 'line') {
    self.Module.zemurInput.push(new TextEncoder().encode(message.line + '\n'));
  }
};
