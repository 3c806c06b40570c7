// web/tests/engine_process.mjs: an engine run as a child process in a temporary folder of its
// own, with its output collected line by line and waited for by content, never by time.
import { spawn } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// With inputText, standard input is a file holding that text instead of a pipe.
export function startEngine(command, args, inputText) {
  const folder = mkdtempSync(join(tmpdir(), 'zemur-web-test-'));
  let input = 'pipe';
  if (inputText !== undefined) {
    writeFileSync(join(folder, 'input.txt'), inputText);
    input = openSync(join(folder, 'input.txt'), 'r');
  }
  const child = spawn(command, args, { cwd: folder, stdio: [input, 'pipe', 'pipe'] });
  if (input !== 'pipe') closeSync(input);
  const engine = { lines: [], stderr: '', status: null, waiters: [] };
  let partial = '';
  const check = () => {
    engine.waiters = engine.waiters.filter((w) => !w());
  };
  child.stdout.setEncoding('utf8');
  child.stdout.on('data', (text) => {
    partial += text;
    const parts = partial.split('\n');
    partial = parts.pop();
    engine.lines.push(...parts);
    check();
  });
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (text) => (engine.stderr += text));
  const exited = new Promise((resolve) => {
    child.on('close', (code, signal) => {
      if (partial) engine.lines.push(partial);
      engine.status = signal ? signal : code;
      rmSync(folder, { recursive: true, force: true });
      check();
      resolve(engine.status);
    });
  });
  if (child.stdin) child.stdin.on('error', () => {});  // an engine that has ended takes no more input

  engine.send = (text) => child.stdin.write(text);
  engine.close = () => child.stdin && child.stdin.end();
  engine.exited = exited;
  engine.kill = () => child.kill('SIGKILL');
  // Resolves with the first line from `from` on that passes test; rejects once the engine has
  // ended without one, or after limitMs.
  engine.waitFor = (test, from = 0, limitMs = 60000) =>
    new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('no such line within ' + limitMs + ' ms')), limitMs);
      const waiter = () => {
        const at = engine.lines.findIndex((line, i) => i >= from && test(line));
        if (at >= 0) {
          clearTimeout(timer);
          resolve(at);
          return true;
        }
        if (engine.status !== null) {
          clearTimeout(timer);
          reject(new Error('the engine ended (' + engine.status + ') without such a line'));
          return true;
        }
        return false;
      };
      if (!waiter()) engine.waiters.push(waiter);
    });
  return engine;
}

// Runs an engine on input that ends, to its end: {lines, stderr, status}. The input comes
// through a pipe, or from a file when fromFile is true.
export async function runEngine(command, args, input, fromFile = false) {
  const engine = startEngine(command, args, fromFile ? input : undefined);
  if (!fromFile) engine.send(input);
  engine.close();
  await engine.exited;
  return engine;
}
