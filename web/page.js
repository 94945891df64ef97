// The page: loads the program, runs it in the canvas, and starts it again
// when asked.  window.quorvan exposes the page's state to whoever drives it
// (the browser tests).
import {ScreenCanvas} from './canvas.js';
import {BREAK, KeyQueue} from './keys.js';
import {RunFiles, exitInWords} from './run_files.js';
import {Transcript} from './transcript.js';

const element = (id) => document.getElementById(id);
const canvas = new ScreenCanvas(element('screen'));
const input = element('keys');
const text = element('text');
const status = element('status');
const again = element('again');
const stop = element('stop');
const cp866 = new TextDecoder('ibm866');
const transcript = new Transcript(element('transcript'));
// Where a finger is the pointer, the keyboard comes with a tap.
const tapHint = matchMedia('(pointer: coarse)').matches ? ' Tap the screen for the keyboard.' : '';

const page = {
  canvas,
  transcript,
  keys: null,
  files: null,
  // Console text: outside the graphics screen it is shown below it; all of
  // it goes to the transcript.
  writeText(bytes, inGraphics) {
    const decoded = cp866.decode(bytes);
    if (!inGraphics) text.textContent += decoded.replace(/\r\n/g, '\n');
    transcript.write(decoded);
  },
  // The stop's report line.
  writeReport(bytes) {
    const decoded = cp866.decode(bytes);
    text.textContent += decoded.replace(/\r\n/g, '\n');
    transcript.write(decoded);
  },
  // The exit prompt: the log is closed by now.
  keyPrompt(bytes) {
    transcript.line(cp866.decode(bytes));
    page.files.logWritten();
    status.textContent = `The search is done: press any key to end the run.${tapHint}`;
  },
  nextKey() {
    if (page.keys.waiting() === 0) transcript.waiting();
    return page.keys.next();
  },
};
window.quorvan = {page, runs: 0, exitCode: null, running: false, offline: false};

canvas.fit();
canvas.onFirstFrame = (at) => { window.quorvan.firstFrameAt = at; };
// A click or a tap on the screen gives the program the keys (on a phone,
// the keyboard comes up).
element('screen').addEventListener('mousedown', (e) => {
  e.preventDefault();
  input.focus();
});
element('screen').addEventListener('click', () => input.focus());
// Saving a file takes the focus; the program's keys get it back.
for (const id of ['log', 'png', 'stop']) {
  element(id).addEventListener('click', () => {
    if (window.quorvan.running) setTimeout(() => input.focus(), 0);
  });
}
// A key pressed or text pasted while something else held the focus (a link
// just clicked, before the focus came back) is still the program's while it
// runs.
document.addEventListener('keydown', (e) => {
  if (!window.quorvan.running || e.target === input || page.keys === null) return;
  input.focus();
  page.keys.keyDown(e);
});
document.addEventListener('paste', (e) => {
  if (!window.quorvan.running || e.target === input || page.keys === null) return;
  e.preventDefault();
  page.keys.pushText(e.clipboardData.getData('text/plain'));
  input.focus();
});

const module = await window.QuorvanModule({quorvanPage: page});
page.keys = new KeyQueue((unicode) => module._quorvan_cp866(unicode), () => module._quorvan_break());
page.keys.attach(input);
page.files = new RunFiles(module, element('log'), element('png'));
canvas.setPalette(module.HEAPU8.subarray(module._quorvan_palette(), module._quorvan_palette() + 48));
stop.addEventListener('click', () => { if (window.quorvan.running) page.keys.push(BREAK, 0); });

const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');

async function run() {
  const state = window.quorvan;
  state.running = true;
  state.exitCode = null;
  again.disabled = true;
  stop.disabled = false;
  page.keys.clear();
  page.files.forget();
  text.textContent = '';
  transcript.clear();
  status.textContent = `Running: type your answers, Enter ends each.${tapHint}`;
  input.focus();
  // Reduced motion asked for by the visitor's system: the exit prompt stands
  // still in one colour instead of blinking.
  module._quorvan_steady_prompt(reducedMotion.matches ? 1 : 0);
  const code = await module.ccall('quorvan_run', 'number', [], [], {async: true});
  page.files.logWritten();
  const words =
      exitInWords(code, (c) => module.ccall('quorvan_error_meaning', 'string', ['number'], [c]));
  status.textContent = words;
  transcript.line(words);
  state.exitCode = code;
  state.running = false;
  state.runs += 1;
  stop.disabled = true;
  again.disabled = false;
  again.focus();
}

again.addEventListener('click', () => { if (!window.quorvan.running) run(); });
run();

// After one visit the page's files are kept for use without the network.
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('sw.js').then(() => navigator.serviceWorker.ready)
      .then(() => { window.quorvan.offline = true; })
      .catch(() => {});  // a page served without one still runs
}
