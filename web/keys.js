// The page's keys as the program's: characters in code page 866, extended
// keys with their classic second codes, and Ctrl-C as the break.  Keys wait
// in a queue; the program takes them one by one, waiting on a promise (not a
// timer) when none is there.
export const CHAR = 0;
export const EXTENDED = 1;
export const BREAK = 2;

const CAPACITY = 128;  // keys typed ahead; further ones are lost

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
  }

  clear() { this.queue = []; }
  waiting() { return this.queue.length; }

  // kind << 16 | code of the next key, when there is one.
  next() {
    if (this.queue.length > 0) return Promise.resolve(this.queue.shift());
    return new Promise((resolve) => { this.waiter = resolve; });
  }

  push(kind, code) {
    if (kind === BREAK) {
      this.onBreak();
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

  // Printable text (typed characters the code page has; others are dropped).
  pushText(text) {
    for (const c of text) {
      const code = c.codePointAt(0);
      if (code < 0x20 || code === 0x7F) continue;
      const byte = this.toCp866(code);
      if (byte >= 0) this.push(CHAR, byte);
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
  // presses, and text that arrives without one (an input method, a paste).
  attach(element) {
    element.addEventListener('keydown', (e) => this.keyDown(e));
    element.addEventListener('input', (e) => {
      if (e.isComposing) return;
      this.pushText(element.value);
      element.value = '';
    });
  }
}
