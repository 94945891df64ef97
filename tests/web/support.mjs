// The page under test: build-web/site served over HTTP on 127.0.0.1, Debian's
// chromium in headless mode driven by playwright-core, and the native
// program's off-screen run of the same answers as the reference.
//
//   QUORVAN_WEB     the page's folder      (default: build-web/site of the checkout)
//   QUORVAN_NATIVE  the native program      (default: build/quorvan)
//   QUORVAN_CHROMIUM  the browser           (default: chromium on PATH)
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {chromium} from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const webDir = path.resolve(process.env.QUORVAN_WEB || path.join(root, 'build-web/site'));
export const native = path.resolve(process.env.QUORVAN_NATIVE || path.join(root, 'build/quorvan'));
const picture = path.join(root, 'tools/window_picture.py');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// A plain static file server, as any would be.
export async function serve(dir) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    const file = path.join(dir, path.normalize(name === '/' ? '/index.html' : name));
    fs.readFile(file, (error, data) => {
      if (error || !file.startsWith(dir)) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'});
      response.end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  // Closed, the server takes no connection, kept-alive ones neither.
  const close = () => {
    server.close();
    server.closeAllConnections();
  };
  return {url: `http://127.0.0.1:${server.address().port}/`, close};
}

function findChromium() {
  if (process.env.QUORVAN_CHROMIUM) return process.env.QUORVAN_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (Debian package chromium), nor QUORVAN_CHROMIUM');
}

// A fresh profile each time; the sandbox needs a user that is not root.
// device: the context's viewport and the like (a phone: isMobile, hasTouch,
// deviceScaleFactor).
export async function launch(device = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvan-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args, acceptDownloads: true,
    viewport: {width: 1280, height: 720}, ...device,
  });
  return {
    context,
    profile,
    close: async () => {
      await context.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

// The page loaded, its first frame drawn, the first run waiting for keys.
export async function openPage(context, url) {
  const page = context.pages()[0] || await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(url);
  await page.waitForFunction(() => window.quorvan && window.quorvan.firstFrameAt);
  return {page, errors};
}

// The native program, off screen, with these answers typed into a pipe (code
// page 866 for the program, UTF-8 for the pipe): its screenshot, log, exit
// code and the lines of its output (the dialog as a terminal shows it).
export function nativeRun(answers) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvan-native-'));
  const shot = path.join(dir, 'screen.png');
  const run = spawnSync(native, [], {
    cwd: dir, input: answers,
    env: {...process.env, LC_ALL: 'C.UTF-8', QUORVAN_DISPLAY: 'terminal', QUORVAN_SCREENSHOT: shot},
  });
  const result = {
    code: run.status, dir, shot, lines: run.stdout.toString('utf8').split('\r\n').slice(0, -1),
    png: fs.readFileSync(shot), log: fs.readFileSync(path.join(dir, 'quorvan.log')),
  };
  return result;
}

// The canvas as a binary PPM (what the canvas shows, read back from it).
export async function canvasPpm(page, file) {
  const rgb = Buffer.from(await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 4) {
      text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    }
    return btoa(text);
  }), 'base64');
  fs.writeFileSync(file, Buffer.concat([Buffer.from('P6\n640 480\n255\n'), rgb]));
  return file;
}

// tools/window_picture.py same REF PICTURE [options]: '' when the picture
// shows the reference screen, else what differs.
export function comparePicture(reference, pictureFile, options = []) {
  const run = spawnSync('python3', [picture, 'same', reference, pictureFile, ...options],
    {encoding: 'utf8'});
  return run.status === 0 ? '' : `${run.stdout}${run.stderr}`.trim() || `exit ${run.status}`;
}

// The next animation frame has been drawn (what was presented is on the canvas).
export async function frameDrawn(page) {
  await page.evaluate(() => new Promise((resolve) => {
    requestAnimationFrame(() => requestAnimationFrame(resolve));
  }));
}

// The program has taken every key typed and waits for the next, and what it
// drew before is on the canvas.
export async function keysTaken(page) {
  await page.waitForFunction(() => window.quorvan.page.keys.idle());
  await frameDrawn(page);
}

// The exit prompt blinks: at least one blink has been drawn since the page
// offered the log (which it does as the prompt's wait begins), and shown.
export async function blinking(page) {
  await page.waitForSelector('#log:not([hidden])');
  const pauses = await page.evaluate(() => window.quorvan.page.keys.pausesDone);
  await page.waitForFunction((n) => window.quorvan.page.keys.pausesDone > n, pauses);
  await frameDrawn(page);
}

export async function download(page, action) {
  const [file] = await Promise.all([page.waitForEvent('download'), action()]);
  return {name: file.suggestedFilename(), bytes: fs.readFileSync(await file.path())};
}

export function scratch(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// CPU seconds (user and system) used so far by the renderer processes of
// the browser started with this profile.  (A child of chromium rewrites its
// command line as one string.)
export function rendererCpuSeconds(profile) {
  const ticks = Number(spawnSync('getconf', ['CLK_TCK'], {encoding: 'utf8'}).stdout) || 100;
  let cpu = 0;
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const cmdline = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').replace(/\0/g, ' ');
      if (!cmdline.includes('--type=renderer') || !cmdline.includes(`--user-data-dir=${profile}`)) {
        continue;
      }
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      cpu += (Number(fields[11]) + Number(fields[12])) / ticks;  // utime, stime
    } catch {
      // gone meanwhile
    }
  }
  return cpu;
}
