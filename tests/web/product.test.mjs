// The page as people use it: on a phone and on a large screen, with touch,
// with pasted answers, through a screen reader's live region, and without
// the network after one visit.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {
  blinking, canvasPpm, comparePicture, download, keysTaken, launch, nativeRun, openPage, scratch,
  serve, webDir,
} from './support.mjs';

const EXIT_PROMPT = 'Press any key to exit';
let server;
let work;

before(async () => {
  assert.ok(fs.existsSync(path.join(webDir, 'quorvan.wasm')), `no page built in ${webDir}`);
  server = await serve(webDir);
  work = scratch('quorvan-web-product-');
});
after(() => {
  server?.close();
  if (work) fs.rmSync(work, {recursive: true, force: true});
});

async function runEnded(page) {
  await page.waitForFunction(() => window.quorvan.exitCode !== null);
  return page.evaluate(() => window.quorvan.exitCode);
}

// At the exit prompt: the canvas shows the native screen and the log is the
// native log.
async function sameAsNative(page, reference, name) {
  await blinking(page);
  const shown = await canvasPpm(page, path.join(work, `${name}.ppm`));
  assert.equal(comparePicture(reference.shot, shown, ['--blinking']), '');
  const log = await download(page, () => page.click('#log'));
  assert.deepEqual(log.bytes, reference.log);
}

describe('every screen', () => {
  // CSS pixels a screen pixel: a whole number of device pixels where there
  // is the room, else the screen fills the width.
  const screens = [
    {name: 'a phone upright', device: {viewport: {width: 390, height: 844}, deviceScaleFactor: 3,
      isMobile: true, hasTouch: true}, fills: true, below: true},
    {name: 'a phone on its side', device: {viewport: {width: 844, height: 390}, deviceScaleFactor: 3,
      isMobile: true, hasTouch: true}, below: true},
    {name: 'a laptop', device: {viewport: {width: 1280, height: 720}}, scale: 1, beside: true},
    {name: 'a HiDPI laptop', device: {viewport: {width: 1440, height: 900}, deviceScaleFactor: 2},
      scale: 1.5, beside: true},
    {name: 'a large screen', device: {viewport: {width: 1920, height: 1080}}, scale: 2, beside: true},
  ];

  for (const s of screens) {
    test(`${s.name}: the screen as large as the room allows, in whole pixels, the controls in view`,
        async () => {
          const browser = await launch(s.device);
          try {
            const {page, errors} = await openPage(browser.context, server.url);
            const box = await page.evaluate(() => {
              const rect = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
              return {
                screen: rect('screen'), controls: rect('controls'), status: rect('status'),
                stage: rect('stage'), innerWidth, innerHeight,
                ratio: devicePixelRatio, scrollWidth: document.documentElement.scrollWidth,
              };
            });
            const scale = box.screen.width / 640;
            assert.ok(Math.abs(box.screen.height - 480 * scale) < 0.01, JSON.stringify(box.screen));
            // All of the screen in the window, nothing wider than it.
            assert.ok(box.screen.left >= 0 && box.screen.right <= box.innerWidth, JSON.stringify(box));
            assert.ok(box.screen.top >= 0 && box.screen.bottom <= box.innerHeight, JSON.stringify(box));
            assert.ok(box.scrollWidth <= box.innerWidth, `${box.scrollWidth} > ${box.innerWidth}`);
            if (s.scale) assert.equal(scale, s.scale);
            if (s.fills) assert.ok(box.screen.width >= box.innerWidth - 10, `${box.screen.width} wide`);
            if (!s.fills && !s.scale) {
              // Less room than one CSS pixel a screen pixel: the height is filled.
              assert.ok(scale < 1 && box.screen.bottom >= box.innerHeight - 10, JSON.stringify(box));
            }
            if (scale >= 1) assert.equal(scale * box.ratio, Math.round(scale * box.ratio));
            // The controls take none of the screen's room.
            for (const part of [box.controls, box.status]) {
              if (s.below) assert.ok(part.top >= box.screen.bottom, JSON.stringify(box));
              if (s.beside) {
                assert.ok(part.left >= box.screen.right && part.bottom <= box.innerHeight,
                    JSON.stringify(box));
              }
            }
            assert.deepEqual(errors, []);
          } finally {
            await browser.close();
          }
        });
  }
});

describe('touch', () => {
  let browser;
  before(async () => {
    browser = await launch({viewport: {width: 390, height: 844}, deviceScaleFactor: 3,
      isMobile: true, hasTouch: true});
  });
  after(async () => browser?.close());

  test('a tap brings the keys; a phone keyboard\'s text, Backspace and Enter answer', async () => {
    const {page, errors} = await openPage(browser.context, server.url);
    await page.evaluate(() => document.activeElement.blur());
    await page.tap('#screen');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'keys');
    assert.match(await page.textContent('#status'), /Tap the screen for the keyboard/);
    const reference = nativeRun('0.002\n-1 10\n');
    // A phone keyboard sends text without key presses, a Backspace as a
    // deletion in the field, Enter as a key or as a line break.
    await page.keyboard.insertText('0.0x');
    await page.evaluate(() => document.execCommand('delete'));
    await page.keyboard.insertText('02');
    await page.keyboard.press('Enter');
    await page.keyboard.insertText('-1 10');
    await page.evaluate(() => document.execCommand('insertLineBreak'));
    await sameAsNative(page, reference, 'touch');
    // The exit prompt's key, from the same keyboard.
    await page.tap('#screen');
    await page.keyboard.insertText('q');
    assert.equal(await runEnded(page), 0);
    assert.deepEqual(errors, []);
  });

  test('Stop, where there is no Ctrl-C: the run ends as a break ends it', async () => {
    const {page, errors} = await openPage(browser.context, server.url);
    await page.keyboard.insertText('0.0');
    await keysTaken(page);
    await page.tap('#stop');
    assert.equal(await runEnded(page), 255);
    assert.match(await page.textContent('#status'), /Ctrl-C \(exit code 255\)/);
    assert.equal(await page.isDisabled('#stop'), true);
    assert.deepEqual(errors, []);
  });
});

describe('paste', () => {
  // Pasted text is typed; each line end in it is Enter, as in a terminal.
  const cases = [
    {name: 'two answers, LF', pasted: ['1e-3\n5 6\n'], answers: '1e-3\n5 6\n'},
    {name: 'two answers, CR LF', pasted: ['0.002\r\n1 10\r\n'], answers: '0.002\n1 10\n'},
    {name: 'an answer in two pastes, the line end in the second', pasted: ['0.0', '02\n1 10\n'],
      answers: '0.002\n1 10\n'},
  ];
  let browser;
  let page;
  let errors;
  before(async () => {
    browser = await launch();
    await browser.context.grantPermissions(['clipboard-read', 'clipboard-write']);
    ({page, errors} = await openPage(browser.context, server.url));
  });
  after(async () => browser?.close());

  for (const [i, c] of cases.entries()) {
    test(`${c.name}: the native screen and log`, async () => {
      if (i > 0) await page.click('#again');
      await page.waitForFunction((runs) => window.quorvan.runs === runs && window.quorvan.running, i);
      const reference = nativeRun(c.answers);
      assert.equal(reference.code, 0);
      for (const text of c.pasted) {
        await page.evaluate((t) => navigator.clipboard.writeText(t), text);
        await page.keyboard.press('Control+V');
      }
      await sameAsNative(page, reference, `paste-${i}`);
      await page.keyboard.press('Enter');
      assert.equal(await runEnded(page), 0);
      assert.deepEqual(errors, []);
    });
  }

  test('a stop pasted: the report as the native program gives it', async () => {
    await page.click('#again');
    await page.waitForFunction(() => window.quorvan.running);
    const reference = nativeRun('0.002\n1 ten\n');
    await page.evaluate(() => navigator.clipboard.writeText('0.002\n1 ten\n'));
    await page.keyboard.press('Control+V');
    assert.equal(await runEnded(page), 106);
    const log = await download(page, () => page.click('#log'));
    assert.deepEqual(log.bytes, reference.log);
    assert.deepEqual(errors, []);
  });
});

describe('the transcript for screen readers', () => {
  let browser;
  before(async () => { browser = await launch(); });
  after(async () => browser?.close());

  const transcript = (page) => page.evaluate(
      () => [...document.querySelectorAll('#transcript[role=log][aria-live] > *')].map((e) => e.textContent));
  // The native dialog's lines; whether a pipe's run writes the exit prompt
  // is the native program's own rule, and the page says it in any case.
  const dialogLines = (reference) => reference.lines.filter((line) => line !== EXIT_PROMPT);

  test('a complete run: each question as it is asked, then the native dialog, the prompt and the end',
      async () => {
        const {page, errors} = await openPage(browser.context, server.url);
        const reference = nativeRun('0.002\n1 10\n');
        const lines = dialogLines(reference);
        // Waiting for the first answer, the question is there, alone on its line.
        await keysTaken(page);
        assert.deepEqual(await transcript(page), [...lines.slice(0, 4), 'Допустимая погрешность:']);
        await page.keyboard.type('0.0x');
        await page.keyboard.press('Backspace');
        await page.keyboard.type('02');
        await page.keyboard.press('Enter');
        await keysTaken(page);
        assert.deepEqual(await transcript(page),
            [...lines.slice(0, 5), 'Интервал изменения аргумента A,B:']);
        await page.keyboard.type('1 10');
        await page.keyboard.press('Enter');
        await blinking(page);
        assert.deepEqual(await transcript(page), [...lines, EXIT_PROMPT]);
        await page.keyboard.press('x');
        assert.equal(await runEnded(page), 0);
        assert.deepEqual(await transcript(page),
            [...lines, EXIT_PROMPT, 'The run is complete (exit code 0).']);
        // The canvas keeps its own name.
        assert.match(await page.getAttribute('#screen', 'aria-label'), /640 by 480 screen/);
        assert.deepEqual(errors, []);
      });

  test('an answer longer than the screen is wide, mended: one line, as the native dialog has it',
      async () => {
        const {page, errors} = await openPage(browser.context, server.url);
        const eps = `0.002${'0'.repeat(70)}`;
        const reference = nativeRun(`${eps}\n1 10\n`);
        await page.keyboard.type(`${eps}123`);
        for (let i = 0; i < 3; ++i) await page.keyboard.press('Backspace');
        await page.keyboard.press('Enter');
        await page.keyboard.type('1 10');
        await page.keyboard.press('Enter');
        await blinking(page);
        assert.deepEqual(await transcript(page), [...dialogLines(reference), EXIT_PROMPT]);
        assert.deepEqual(errors, []);
      });

  test('a stop: the native dialog with its report line, then the stop in words', async () => {
    const {page, errors} = await openPage(browser.context, server.url);
    const reference = nativeRun('0.002\n1 ten\n');
    await page.keyboard.type('0.002');
    await page.keyboard.press('Enter');
    await page.keyboard.type('1 ten');
    await page.keyboard.press('Enter');
    assert.equal(await runEnded(page), 106);
    const shown = await transcript(page);
    assert.match(reference.lines.at(-1), /^Runtime error 106 at 0001:[0-9A-F]{4}\.$/);
    assert.deepEqual(shown.slice(0, -1), dialogLines(reference));
    assert.match(shown.at(-1), /^The run stopped: an answer is not a number .*exit code 106\)\.$/);
    assert.deepEqual(errors, []);
  });

  test('Ctrl-C: the break as the console echoes it, then the stop in words', async () => {
    const {page, errors} = await openPage(browser.context, server.url);
    await page.keyboard.type('0.0');
    await page.keyboard.press('Control+c');
    assert.equal(await runEnded(page), 255);
    const shown = await transcript(page);
    assert.deepEqual(shown.slice(-2),
        ['Допустимая погрешность: 0.0^C', 'The run was stopped with Ctrl-C (exit code 255).']);
    assert.deepEqual(errors, []);
  });
});

describe('offline and installable', () => {
  test('after one visit the page reloads and runs with its server gone', async () => {
    // A server of its own, to take away.
    const own = await serve(webDir);
    const browser = await launch();
    try {
      let {page, errors} = await openPage(browser.context, own.url);
      // Installable: a manifest with its icon, a service worker.
      const cdp = await page.context().newCDPSession(page);
      const manifest = await cdp.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, []);
      assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
      await cdp.detach();
      // The page says when its files are kept.
      await page.waitForFunction(() => window.quorvan.offline);

      own.close();
      const gone = await page.evaluate(
          () => fetch(`nothing-here-${Math.random()}`).then(() => 'served', () => 'gone'));
      assert.equal(gone, 'gone');
      await page.reload();
      await page.waitForFunction(() => window.quorvan && window.quorvan.firstFrameAt);
      errors = [];
      page.on('pageerror', (error) => errors.push(error.message));
      const reference = nativeRun('0.002\n1 10\n');
      await page.keyboard.type('0.002');
      await page.keyboard.press('Enter');
      await page.keyboard.type('1 10');
      await page.keyboard.press('Enter');
      await sameAsNative(page, reference, 'offline');
      await page.keyboard.press('x');
      assert.equal(await runEnded(page), 0);
      assert.deepEqual(errors, []);
    } finally {
      own.close();
      await browser.close();
    }
  });
});
