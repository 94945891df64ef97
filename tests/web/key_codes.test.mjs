// The page's keys against the program's key codes (platform/base/key_codes.h):
// the page's table and every key it turns into a code.  Node alone, no
// browser: keys.js needs no page to translate a key.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';

const root = new URL('../../', import.meta.url);

async function headerCodes() {
  const text = await readFile(new URL('platform/base/key_codes.h', root), 'utf8');
  const codes = {};
  for (const m of text.matchAll(/constexpr int (k\w+) = (-?\d+);/g)) codes[m[1]] = Number(m[2]);
  return codes;
}

// keys.js is a module outside any package of type "module": loaded as one.
async function keys() {
  const source = await readFile(new URL('web/keys.js', root), 'utf8');
  return import('data:text/javascript,' + encodeURIComponent(source));
}

test('the page\'s table of extended keys has the header\'s codes', async () => {
  const codes = await headerCodes();
  const { EXTENDED_KEY_CODES } = await keys();
  assert.ok(Object.keys(EXTENDED_KEY_CODES).length > 0);
  for (const [name, code] of Object.entries(EXTENDED_KEY_CODES)) {
    assert.equal(code, codes[name], name);
  }
});

test('each key the page turns into a code gives the header\'s code', async () => {
  const codes = await headerCodes();
  const { translateKeyDown, CHAR, EXTENDED } = await keys();
  const key = (fields) => ({ key: '', code: '', ctrlKey: false, altKey: false, shiftKey: false,
    metaKey: false, ...fields });
  const cases = [
    [{ key: 'Enter' }, CHAR, 'kKeyEnter'],
    [{ key: 'Backspace' }, CHAR, 'kKeyBackspace'],
    [{ key: 'Backspace', ctrlKey: true }, CHAR, 'kKeyDelete'],
    [{ key: 'Escape' }, CHAR, 'kKeyEsc'],
    [{ key: 'Tab' }, CHAR, 'kKeyTab'],
    [{ key: 'Tab', shiftKey: true }, EXTENDED, 'kExtShiftTab'],
    [{ key: 'a', code: 'KeyA', ctrlKey: true }, CHAR, 'kKeyCtrlA'],
    [{ key: 'd', code: 'KeyD', ctrlKey: true }, CHAR, 'kKeyCtrlD'],
    [{ key: 'f', code: 'KeyF', ctrlKey: true }, CHAR, 'kKeyCtrlF'],
    [{ key: 's', code: 'KeyS', ctrlKey: true }, CHAR, 'kKeyCtrlS'],
    [{ key: 'z', code: 'KeyZ', ctrlKey: true }, CHAR, 'kKeyEndOfInput'],
    [{ key: 'F1' }, EXTENDED, 'kExtF1'],
    [{ key: 'F10' }, EXTENDED, 'kExtF10'],
    [{ key: 'Home' }, EXTENDED, 'kExtHome'],
    [{ key: 'ArrowUp' }, EXTENDED, 'kExtUp'],
    [{ key: 'PageUp' }, EXTENDED, 'kExtPageUp'],
    [{ key: 'ArrowLeft' }, EXTENDED, 'kExtLeft'],
    [{ key: 'ArrowRight' }, EXTENDED, 'kExtRight'],
    [{ key: 'End' }, EXTENDED, 'kExtEnd'],
    [{ key: 'ArrowDown' }, EXTENDED, 'kExtDown'],
    [{ key: 'PageDown' }, EXTENDED, 'kExtPageDown'],
    [{ key: 'Insert' }, EXTENDED, 'kExtInsert'],
    [{ key: 'Delete' }, EXTENDED, 'kExtDel'],
    [{ key: 'F11' }, EXTENDED, 'kExtF11'],
    [{ key: 'F12' }, EXTENDED, 'kExtF12'],
  ];
  for (const [fields, kind, name] of cases) {
    assert.ok(name in codes, `${name} is in the header`);
    assert.deepEqual(translateKeyDown(key(fields)), [kind, codes[name]], name);
  }
});
