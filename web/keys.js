// The page's keys as the program's: characters in code page 866, extended
// keys with their classic second codes, and Ctrl-C as the break.  Keys wait
// in a queue; the program takes them one by one, waiting on a promise (not a
// timer) when none is there.  Text that comes without a key press (a phone's
// keyboard, an input method, a paste) is taken from the text field, where a
// line end is Enter.
export const CHAR = 0;
export const EXTENDED = 1;
export const BREAK = 2;

const CAPACITY = 128;  // keys typed ahead; further ones are lost
const ENTER = 13;
const BACKSPACE = 8;
// The text field always holds this, so that a phone keyboard's Backspace
// has something to delete (an empty field gets no input event for it).
const KEEP = ' ';

// The second codes of the extended keys, by their names in
// platform/base/key_codes.h (a test checks each against it).
export const EXTENDED_KEY_CODES = Object.freeze({
  kExtHome: 71, kExtUp: 72, kExtPageUp: 73, kExtLeft: 75, kExtRight: 77, kExtEnd: 79,
  kExtDown: 80, kExtPageDown: 81, kExtInsert: 82, kExtDel: 83, kExtF11: 133, kExtF12: 134,
});

// The page's key names for them.
const K = EXTENDED_KEY_CODES;
const EXTENDED_CODES = {
  Home: K.kExtHome, ArrowUp: K.kExtUp, PageUp: K.kExtPageUp, ArrowLeft: K.kExtLeft,
  ArrowRight: K.kExtRight, End: K.kExtEnd, ArrowDown: K.kExtDown, PageDown: K.kExtPageDown,
  Insert: K.kExtInsert, Delete: K.kExtDel, F11: K.kExtF11, F12: K.kExtF12,
};

// What one keydown is: [kind, code], [CHAR, unicode] for a typed character
// still to be converted, or null for a key the program does not see.
export function translateKeyDown(e) {
  const ctrl = e.ctrlKey && !e.altKey;  // Ctrl+Alt is AltGr on many layouts
  if (ctrl && (e.code === 'KeyC' || e.key === 'Pause' || e.key === 'Cancel')) return [BREAK, 0];
  // Pasting stays the browser's: the text comes as a paste.
  if (((ctrl || e.metaKey) && e.code === 'KeyV') || (e.shiftKey && e.key === 'Insert')) return null;
  if (ctrl && /^Key[A-Z]$/.test(e.code)) {  // the key's place, whatever the layout
    return [CHAR, e.code.charCodeAt(3) - 64];
  }
  switch (e.key) {
    case 'Enter': return [CHAR, ctrl ? 10 : 13];
    case 'Backspace': return [CHAR, ctrl ? 127 : 8];
    case 'Escape': return [CHAR, 27];
    case 'Tab': return e.shiftKey ? [EXTENDED, 15] : [CHAR, 9];
    default: break;
  }
  if (e.key in EXTENDED_CODES) return [EXTENDED, EXTENDED_CODES[e.key]];
  const f = /^F([1-9]|10)$/.exec(e.key);
  if (f) return [EXTENDED, 58 + Number(f[1])];
  if (!ctrl && !e.metaKey && [...e.key].length === 1) return [CHAR, e.key.codePointAt(0)];
  return null;
}

export class KeyQueue {
  // toCp866(unicode): the code page's byte or -1.  onBreak: Ctrl-C was typed.
  constructor(toCp866, onBreak) {
    this.toCp866 = toCp866;
    this.onBreak = onBreak;
    this.queue = [];
    this.waiter = null;
    this.wakeSleep = null;
    // For whoever watches the page: pauses that ran their full time, and
    // those a break cut short.
    this.pausesDone = 0;
    this.pausesCut = 0;
  }

  clear() { this.queue = []; }
  waiting() { return this.queue.length; }
  // Every key typed has been taken and the program waits for the next.
  idle() { return this.queue.length === 0 && this.waiter !== null; }

  // The program's pause: a timer, ended early by a break, so that Ctrl-C
  // at the blinking exit prompt ends the run at once.
  pause(milliseconds) {
    return new Promise((resolve) => {
      const timer = setTimeout(() => {
        this.wakeSleep = null;
        this.pausesDone += 1;
        resolve();
      }, milliseconds);
      this.wakeSleep = () => {
        clearTimeout(timer);
        this.wakeSleep = null;
        this.pausesCut += 1;
        resolve();
      };
    });
  }

  // kind << 16 | code of the next key, when there is one.
  next() {
    if (this.queue.length > 0) return Promise.resolve(this.queue.shift());
    return new Promise((resolve) => { this.waiter = resolve; });
  }

  push(kind, code) {
    if (kind === BREAK) {
      this.onBreak();
      if (this.wakeSleep !== null) this.wakeSleep();
      if (this.queue.length > 0 && this.queue[this.queue.length - 1] >> 16 === BREAK) return;
    }
    if (this.queue.length === CAPACITY) return;
    this.queue.push(kind << 16 | code);
    if (this.waiter !== null) {
      const resolve = this.waiter;
      this.waiter = null;
      resolve(this.queue.shift());
    }
  }

  // Text as typed: a line end (CR LF, LF or CR) is Enter, as in a
  // terminal; characters the code page has are keys; other control
  // characters and the rest are dropped.
  pushText(text) {
    for (const line of text.replace(/\r\n?/g, '\n').split(/(\n)/)) {
      if (line === '\n') {
        this.push(CHAR, ENTER);
        continue;
      }
      for (const c of line) {
        const code = c.codePointAt(0);
        if (code < 0x20 || code === 0x7F) continue;
        const byte = this.toCp866(code);
        if (byte >= 0) this.push(CHAR, byte);
      }
    }
  }

  // One key press, wherever it was aimed.
  keyDown(e) {
    if (e.isComposing) return;
    const key = translateKeyDown(e);
    if (key === null) return;
    e.preventDefault();
    if (key[0] === CHAR && key[1] >= 0x20 && key[1] !== 0x7F) {
      this.pushText(String.fromCodePoint(key[1]));
    } else {
      this.push(key[0], key[1]);
    }
  }

  // Keys come to element (a text field kept focused over the canvas): key
  // presses, pastes, and text that arrives without a key press.  Whatever
  // changed the field, what it holds beyond KEEP is typed text, and KEEP
  // deleted is Backspace.
  attach(element) {
    const reset = () => {
      element.value = KEEP;
      element.setSelectionRange(KEEP.length, KEEP.length);
    };
    reset();
    element.addEventListener('focus', reset);
    element.addEventListener('keydown', (e) => this.keyDown(e));
    element.addEventListener('paste', (e) => {
      e.preventDefault();
      this.pushText(e.clipboardData.getData('text/plain'));
    });
    element.addEventListener('input', (e) => {
      if (e.isComposing) return;
      const value = element.value;
      if (value.startsWith(KEEP)) {
        this.pushText(value.slice(KEEP.length));
      } else if (value.length < KEEP.length || e.inputType.startsWith('delete')) {
        this.push(CHAR, BACKSPACE);
      } else {
        this.pushText(value);
      }
      reset();
    });
    element.addEventListener('compositionend', () => {
      this.pushText(element.value.startsWith(KEEP) ? element.value.slice(KEEP.length) : element.value);
      reset();
    });
  }
}
