// web/build.mjs: node web/build.mjs <folder>: bundles the page's scripts and styles with their
// dependencies (web/node_modules, from the lockfile) into <folder>, beside the page and the
// engine's worker. The engine itself (zemur.js and zemur.wasm) is put there by the build.
import { build } from 'esbuild';
import { copyFileSync, mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = dirname(fileURLToPath(import.meta.url));
if (process.argv.length !== 3) {
  console.error('usage: node web/build.mjs <output folder>');
  process.exit(2);
}
const out = resolve(process.argv[2]);
mkdirSync(out, { recursive: true });

await build({
  entryPoints: { app: join(web, 'src/app.js') },
  bundle: true,
  format: 'esm',
  target: ['es2020'],
  minify: true,
  sourcemap: true,
  outdir: out,
  logLevel: 'warning',
});
await build({
  entryPoints: { app: join(web, 'src/style.css') },
  bundle: true,
  minify: true,
  outdir: out,
  logLevel: 'warning',
});
copyFileSync(join(web, 'index.html'), join(out, 'index.html'));
copyFileSync(join(web, 'engine/worker.js'), join(out, 'engine-worker.js'));
