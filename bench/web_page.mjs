// The page's weight and start: the sizes of what a browser loads (raw,
// gzip -9 and brotli, as a static server would send them compressed), and
// the time from navigation to the first frame on the canvas in headless
// chromium, over fresh loads, alternating a cold profile and a warm one
// (the compiled code cached), medians.
//
//   node bench/web_page.mjs [LOADS]      (after tools/ci_checks.sh web)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {launch, serve, webDir} from '../tests/web/support.mjs';

const loads = Number(process.argv[2] || 15);
// Every file of the site (the service worker keeps them all).
const files = fs.readdirSync(webDir).sort();

const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

console.log('file                   raw        gzip -9    brotli');
const total = {raw: 0, gzip: 0, brotli: 0};
for (const name of files) {
  const data = fs.readFileSync(path.join(webDir, name));
  const gzip = zlib.gzipSync(data, {level: 9}).length;
  const brotli = zlib.brotliCompressSync(data).length;
  total.raw += data.length;
  total.gzip += gzip;
  total.brotli += brotli;
  console.log(`${name.padEnd(22)} ${kb(data.length).padEnd(10)} ${kb(gzip).padEnd(10)} ${kb(brotli)}`);
}
console.log(`${'all'.padEnd(22)} ${kb(total.raw).padEnd(10)} ${kb(total.gzip).padEnd(10)} ${kb(total.brotli)}`);

const server = await serve(webDir);
const times = {cold: [], warm: []};
const warm = await launch();
for (let i = 0; i < loads; ++i) {
  for (const kind of ['cold', 'warm']) {
    const browser = kind === 'cold' ? await launch() : warm;
    const page = await browser.context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.quorvan && window.quorvan.firstFrameAt);
    times[kind].push(await page.evaluate(() => window.quorvan.firstFrameAt));
    await page.close();
    if (kind === 'cold') await browser.close();
  }
}
await warm.close();
server.close();
for (const kind of ['cold', 'warm']) {
  const t = times[kind];
  console.log(`first frame, ${kind} profile: median ${median(t).toFixed(1)} ms ` +
      `(min ${Math.min(...t).toFixed(1)}, max ${Math.max(...t).toFixed(1)}, ${t.length} loads)`);
}
