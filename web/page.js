// The page: loads the program, runs it in the canvas, and starts it again
// when asked.  window.quorvan exposes the page's state to whoever drives it
// (the browser tests).
import {ScreenCanvas} from './canvas.js';
import {KeyQueue} from './keys.js';
import {RunFiles, exitInWords} from './run_files.js';

const element = (id) => document.getElementById(id);
const canvas = new ScreenCanvas(element('screen'));
const input = element('keys');
const text = element('text');
const status = element('status');
const again = element('again');
const cp866 = new TextDecoder('ibm866');

const page = {
  canvas,
  keys: null,
  files: null,
  // Console text outside the graphics screen, and the stop's report line.
  writeText(bytes) { text.textContent += cp866.decode(bytes).replace(/\r\n/g, '\n'); },
};
window.quorvan = {page, runs: 0, exitCode: null, running: false};

canvas.onFirstFrame = (at) => { window.quorvan.firstFrameAt = at; };
element('screen').addEventListener('mousedown', (e) => {
  e.preventDefault();
  input.focus();
});
// Saving a file takes the focus; the program's keys get it back.
for (const id of ['log', 'png']) {
  element(id).addEventListener('click', () => {
    if (window.quorvan.running) setTimeout(() => input.focus(), 0);
  });
}
// A key pressed while something else held the focus (a link just clicked,
// before the focus came back) is still the program's while it runs.
document.addEventListener('keydown', (e) => {
  if (!window.quorvan.running || e.target === input || page.keys === null) return;
  input.focus();
  page.keys.keyDown(e);
});

const module = await window.QuorvanModule({quorvanPage: page});
page.keys = new KeyQueue((unicode) => module._quorvan_cp866(unicode), () => module._quorvan_break());
page.keys.attach(input);
page.files = new RunFiles(module, element('log'), element('png'));
canvas.setPalette(module.HEAPU8.subarray(module._quorvan_palette(), module._quorvan_palette() + 48));

async function run() {
  const state = window.quorvan;
  state.running = true;
  state.exitCode = null;
  again.disabled = true;
  page.keys.clear();
  page.files.forget();
  text.textContent = '';
  status.textContent = 'Running: type your answers, Enter ends each.';
  input.focus();
  const code = await module.ccall('quorvan_run', 'number', [], [], {async: true});
  page.files.logWritten();
  status.textContent =
      exitInWords(code, (c) => module.ccall('quorvan_error_meaning', 'string', ['number'], [c]));
  state.exitCode = code;
  state.running = false;
  state.runs += 1;
  again.disabled = false;
  again.focus();
}

again.addEventListener('click', () => { if (!window.quorvan.running) run(); });
run();
