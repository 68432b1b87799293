// Bundles the editor page into the given folder (the build's TiptapAssets):
//   node build.mjs <output folder>
// The Chromium inside Qt WebEngine 6.4 is version 102, hence the target.
import { build } from 'esbuild';
import { copyFile, cp, mkdir } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const out = process.argv[2];
if (!out) {
  console.error('usage: node build.mjs <output folder>');
  process.exit(2);
}

await mkdir(out, { recursive: true });
await build({
  entryPoints: [
    { in: join(here, 'src/main.js'), out: 'editor' },
    { in: join(here, 'src/editor.css'), out: 'editor' },
  ],
  outdir: out,
  bundle: true,
  format: 'iife',
  target: 'chrome102',
  minify: true,
  legalComments: 'eof',
  logLevel: 'warning',
});
await copyFile(join(here, 'index.html'), join(out, 'index.html'));
// KaTeX's style sheet sits at the root, where the page and the export
// writer read it, with the fonts it names by relative URL.
const katex = join(here, 'node_modules/katex/dist');
await copyFile(join(katex, 'katex.min.css'), join(out, 'katex.min.css'));
await cp(join(katex, 'fonts'), join(out, 'fonts'), { recursive: true });
