// The page in a real browser against the native program: the same answers
// typed as keys give the native program's screen, pixel for pixel, and its
// run log, byte for byte; its stops show the same report.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {
  blinking, canvasPpm, comparePicture, download, frameDrawn, keysTaken, launch, nativeRun, openPage,
  rendererCpuSeconds, scratch, serve, webDir,
} from './support.mjs';

const BLINK_MS = 200;
let server;
let browser;
let work;

before(async () => {
  assert.ok(fs.existsSync(path.join(webDir, 'quorvan.wasm')), `no page built in ${webDir}`);
  server = await serve(webDir);
  browser = await launch();
  work = scratch('quorvan-web-test-');
});
after(async () => {
  await browser?.close();
  server?.close();
  if (work) fs.rmSync(work, {recursive: true, force: true});
});

async function typeLine(page, text) {
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

// Key presses of a Russian layout: the key's place and the letter it types.
async function russianKeys(page, keys) {
  const cdp = await page.context().newCDPSession(page);
  for (const [text, code] of keys) {
    const key = {key: text, code, text, unmodifiedText: text, windowsVirtualKeyCode: code.charCodeAt(3)};
    await cdp.send('Input.dispatchKeyEvent', {type: 'keyDown', ...key});
    await cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', ...key});
  }
  await cdp.detach();
}

async function runEnded(page) {
  await page.waitForFunction(() => window.quorvan.exitCode !== null);
  return page.evaluate(() => window.quorvan.exitCode);
}

describe('typical answers typed as keys', () => {
  // One page: the second run is started by "Run again", from where the first
  // left every program-wide state.
  const cases = [
    {name: 'the usual interval', answers: ['0.002', '1 10']},
    {name: 'a finer tolerance over zero', answers: ['0.0001', '-2 7']},
    {name: 'one answer split over two lines', answers: ['0.01', '0', '5']},
    // The editor's keys: Esc and Del erase the line, Backspace a character.
    {name: 'answers mended with Esc, Del and Backspace', answers: ['0.002', '1 10'],
      keys: ['123', 'Escape', '0.0x', 'Backspace', '02', 'Enter', '7', 'Delete', '1 10', 'Enter']},
  ];
  const KEY_NAMES = new Set(['Enter', 'Escape', 'Delete', 'Backspace']);
  let page;
  let errors;
  before(async () => ({page, errors} = await openPage(browser.context, server.url)));

  for (const [i, c] of cases.entries()) {
    test(`${c.name}: the native screen at the exit prompt and its log`, async () => {
      if (i > 0) await page.click('#again');
      await page.waitForFunction((runs) => window.quorvan.runs === runs && window.quorvan.running, i);
      const reference = nativeRun(c.answers.map((a) => `${a}\n`).join(''));
      assert.equal(reference.code, 0);
      if (c.keys) {
        for (const k of c.keys) await (KEY_NAMES.has(k) ? page.keyboard.press(k) : page.keyboard.type(k));
      } else {
        for (const answer of c.answers) await typeLine(page, answer);
      }

      // The log is offered once it is written, when the exit prompt blinks.
      await blinking(page);
      const shown = await canvasPpm(page, path.join(work, `typical-${i}.ppm`));
      assert.equal(comparePicture(reference.shot, shown, ['--blinking']), '');
      const log = await download(page, () => page.click('#log'));
      assert.equal(log.name, 'quorvan.log');
      assert.deepEqual(log.bytes, reference.log);

      await page.keyboard.press('x');
      assert.equal(await runEnded(page), 0);
      assert.match(await page.textContent('#status'), /complete \(exit code 0\)/);
      assert.deepEqual(errors, []);
    });
  }
});

describe('stops', () => {
  test('a malformed answer: the 106 report on the canvas, as on the native screen', async () => {
    const {page, errors} = await openPage(browser.context, server.url);
    const reference = nativeRun('0.002\n1 ten\n');
    assert.equal(reference.code, 106);
    await typeLine(page, '0.002');
    await typeLine(page, '1 ten');
    assert.equal(await runEnded(page), 106);
    await frameDrawn(page);
    const shown = await canvasPpm(page, path.join(work, 'malformed.ppm'));
    assert.equal(comparePicture(reference.shot, shown), '');
    // The picture button writes what QUORVAN_SCREENSHOT writes.
    const png = await download(page, () => page.click('#png'));
    assert.deepEqual(png.bytes, reference.png);
    const log = await download(page, () => page.click('#log'));
    assert.deepEqual(log.bytes, reference.log);
    const status = await page.textContent('#status');
    assert.match(status, /an answer is not a number/);
    assert.match(status, /exit code 106/);
    assert.match(await page.textContent('#text'), /Runtime error 106 at 0001:[0-9A-F]{4}\./);
    assert.deepEqual(errors, []);
  });

  test('Cyrillic typed into an answer shows in the editor, and stops as not a number', async () => {
    const {page, errors} = await openPage(browser.context, server.url);
    const reference = nativeRun('жёлтый\n');
    assert.equal(reference.code, 106);
    // Text as an input method gives it, and as a Russian layout's key presses.
    await page.keyboard.type('жёл');
    await russianKeys(page, [['т', 'KeyN'], ['ы', 'KeyS'], ['й', 'KeyQ']]);
    await keysTaken(page);
    const editing = await canvasPpm(page, path.join(work, 'cyrillic-editing.ppm'));
    // The answer's row (the fifth of the console), before Enter.
    assert.equal(comparePicture(reference.shot, editing, ['--region', '0,64,639,79']), '');
    await page.keyboard.press('Enter');
    assert.equal(await runEnded(page), 106);
    await frameDrawn(page);
    const shown = await canvasPpm(page, path.join(work, 'cyrillic.ppm'));
    assert.equal(comparePicture(reference.shot, shown), '');
    assert.deepEqual(errors, []);
  });

  test('Ctrl-C stops the run with 255 and no report', async () => {
    const {page, errors} = await openPage(browser.context, server.url);
    await page.keyboard.type('0.0');
    await page.keyboard.press('Control+c');
    assert.equal(await runEnded(page), 255);
    assert.match(await page.textContent('#status'), /Ctrl-C \(exit code 255\)/);
    assert.doesNotMatch(await page.textContent('#text'), /Runtime error/);
    assert.deepEqual(errors, []);
  });

  test('Ctrl-C at the blinking exit prompt ends the run without waiting out the blink', async () => {
    const {page, errors} = await openPage(browser.context, server.url);
    await typeLine(page, '0.002');
    await typeLine(page, '1 10');
    await blinking(page);
    // The pauses' counts as the key comes (a blink may end meanwhile).
    const pauses = () => {
      const {pausesDone, pausesCut} = window.quorvan.page.keys;
      return {pausesDone, pausesCut};
    };
    await page.evaluate(`document.addEventListener('keydown', () => {
      window.pausesAtBreak = (${pauses})();
    }, {capture: true, once: true})`);
    await page.keyboard.press('Control+c');
    assert.equal(await runEnded(page), 255);
    const before = await page.evaluate(() => window.pausesAtBreak);
    const after = await page.evaluate(pauses);
    // The blink under way when the break came was cut short, and none followed.
    assert.equal(after.pausesDone, before.pausesDone);
    assert.equal(after.pausesCut, before.pausesCut + 1);
    assert.match(await page.textContent('#status'), /Ctrl-C \(exit code 255\)/);
    assert.deepEqual(errors, []);
  });
});

describe('idle', () => {
  // Measured, not held to a figure: the renderer's CPU over 5 s of waiting.
  const IDLE_MS = 5000;

  async function idle(page, profile) {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    const task = async () => (await cdp.send('Performance.getMetrics')).metrics
        .find((m) => m.name === 'TaskDuration').value;
    const draws = () => page.evaluate(() => window.quorvan.page.canvas.draws);
    const start = {cpu: rendererCpuSeconds(profile), task: await task(), draws: await draws()};
    await page.waitForTimeout(IDLE_MS);
    const end = {cpu: rendererCpuSeconds(profile), task: await task(), draws: await draws()};
    await cdp.detach();
    return {
      cpuPercent: (100 * (end.cpu - start.cpu) * 1000) / IDLE_MS,
      mainThreadPercent: (100 * (end.task - start.task) * 1000) / IDLE_MS,
      frames: end.draws - start.draws,
    };
  }

  test('waiting at a prompt and at the blinking exit prompt', async (t) => {
    const {page, errors} = await openPage(browser.context, server.url);
    // The program waits for the first answer and what it drew is shown.
    await keysTaken(page);
    // The load's own work (the code's compilation among it) settles first,
    // for the CPU figure only; what is asserted does not depend on it.
    await page.waitForTimeout(2000);
    const answer = await idle(page, browser.profile);
    t.diagnostic(`at the first prompt: renderer CPU ${answer.cpuPercent.toFixed(2)} %, ` +
        `main thread busy ${answer.mainThreadPercent.toFixed(2)} %, ${answer.frames} frames`);
    // Nothing changes on the screen while a key is awaited: no frame is drawn.
    assert.equal(answer.frames, 0);

    await typeLine(page, '0.002');
    await typeLine(page, '1 10');
    await page.waitForSelector('#log:not([hidden])');
    const blinks = await idle(page, browser.profile);
    t.diagnostic(`at the exit prompt: renderer CPU ${blinks.cpuPercent.toFixed(2)} %, ` +
        `main thread busy ${blinks.mainThreadPercent.toFixed(2)} %, ${blinks.frames} frames`);
    // The prompt blinks: a frame at each blink, about 25 in 5 s, and no more.
    assert.ok(blinks.frames > 0 && blinks.frames <= IDLE_MS / BLINK_MS + 2, `${blinks.frames} frames`);
    assert.deepEqual(errors, []);
  });
});

describe('a system that prefers reduced motion', () => {
  let calm;
  before(async () => { calm = await launch({reducedMotion: 'reduce'}); });
  after(async () => { await calm?.close(); });

  test('the exit prompt is drawn once, in one colour, and waits for the key', async () => {
    const {page, errors} = await openPage(calm.context, server.url);
    const reference = nativeRun('0.002\n1 10\n');
    await typeLine(page, '0.002');
    await typeLine(page, '1 10');
    // The prompt is drawn after its first pause; then the program waits in
    // the key's read (a blinking prompt never does: it pauses again).
    await blinking(page);
    await keysTaken(page);
    assert.equal(await page.evaluate(() => window.quorvan.page.keys.pausesDone), 1);
    const shown = await canvasPpm(page, path.join(work, 'steady.ppm'));
    assert.equal(comparePicture(reference.shot, shown, ['--blinking']), '');
    await page.keyboard.press('x');
    assert.equal(await runEnded(page), 0);
    const log = await download(page, () => page.click('#log'));
    assert.deepEqual(log.bytes, reference.log);
    assert.deepEqual(errors, []);
  });
});
