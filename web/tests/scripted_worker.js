// web/tests/scripted_worker.js: a stand-in for the engine's worker in the page's browser tests,
// served in place of engine-worker.js. It declares the options of an engine with levels and
// MultiPV and answers with fixed lines for the start position, so that the page's side of
// them (what it sends, and how it shows three lines) is tested whatever the engine offers.
var ANALYSIS = [
  { score: 31, pv: 'e2e4 e7e5 g1f3' },
  { score: 24, pv: 'd2d4 d7d5' },
  { score: -5, pv: 'g1f3 g8f6' },
];
var multiPv = 1;
var infinite = false;

function say(line) {
  self.postMessage({ type: 'line', line: line });
}

function answer(line) {
  var words = line.split(' ');
  if (line === 'uci') {
    say('id name Scripted');
    say('option name Hash type spin default 16 min 1 max 4096');
    say('option name MultiPV type spin default 1 min 1 max 256');
    say('option name UCI_LimitStrength type check default false');
    say('option name UCI_Elo type spin default 3000 min 800 max 3000');
    say('option name Skill Level type spin default 20 min 0 max 20');
    say('uciok');
  } else if (line === 'isready') {
    say('readyok');
  } else if (line.indexOf('setoption name MultiPV value ') === 0) {
    multiPv = Number(words[4]);
  } else if (line === 'go infinite') {
    infinite = true;
    for (var depth = 1; depth <= 2; depth++)
      for (var k = 1; k <= Math.min(multiPv, ANALYSIS.length); k++)
        say('info depth ' + depth + ' multipv ' + k + ' score cp ' + ANALYSIS[k - 1].score + ' nodes 100 pv ' + ANALYSIS[k - 1].pv);
  } else if (line === 'stop' && infinite) {
    infinite = false;
    say('bestmove e2e4');
  } else if (words[0] === 'go') {
    // Black's answer to 1. e4, the one position the tests ask it to play in.
    say('info depth 1 score cp -20 nodes 20 pv e7e5');
    say('bestmove e7e5');
  }
}

self.onmessage = function (event) {
  if (event.data.type === 'line') answer(event.data.line);
};
