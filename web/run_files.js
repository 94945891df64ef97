// What a run leaves: the run log to download (its bytes as the program wrote
// them: code page 866, CR LF), the screen as a PNG, and the exit code said
// in words.
import {encodePng} from './png.js';

const LOG_NAME = 'quorvan.log';

const MEANINGS = {
  3: 'the run log\'s folder does not exist',
  4: 'too many open files',
  5: 'access to the run log was denied',
  100: 'the input ended where an answer was required',
  101: 'the disk is full',
  106: 'an answer is not a number',
  150: 'the disk is write-protected',
  162: 'a device error',
  200: 'division by zero',
  205: 'floating-point overflow',
  207: 'invalid floating-point operation',
};

// The exit code of a run, in words.
export function exitInWords(code) {
  if (code === 0) return 'The run is complete (exit code 0).';
  if (code === 255) return 'The run was stopped with Ctrl-C (exit code 255).';
  const meaning = MEANINGS[code] || 'a run-time error';
  return `The run stopped: ${meaning} (run-time error ${code}, exit code ${code}).`;
}

export class RunFiles {
  constructor(module, logLink, pngButton) {
    this.module = module;
    this.logLink = logLink;
    this.pngButton = pngButton;
    this.logUrl = null;
    this.pngButton.addEventListener('click', () => this.savePng());
  }

  forget() {
    this.logLink.hidden = true;
    if (this.logUrl !== null) URL.revokeObjectURL(this.logUrl);
    this.logUrl = null;
  }

  // The log as it is in the run's file system now, if there is one.
  logWritten() {
    let bytes;
    try {
      bytes = this.module.FS.readFile(LOG_NAME);
    } catch (e) {
      return;  // not created
    }
    this.forget();
    this.logUrl = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    this.logLink.href = this.logUrl;
    this.logLink.download = LOG_NAME;
    this.logLink.hidden = false;
  }

  screenPng() {
    const m = this.module;
    const screen = m.HEAPU8.subarray(m._quorvan_screen(), m._quorvan_screen() + 640 * 480);
    const palette = m.HEAPU8.subarray(m._quorvan_palette(), m._quorvan_palette() + 48);
    return encodePng(screen, palette, (data) => window.pako.deflate(data));
  }

  savePng() {
    const url = URL.createObjectURL(new Blob([this.screenPng()], {type: 'image/png'}));
    const link = document.createElement('a');
    link.href = url;
    link.download = 'quorvan.png';
    link.click();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }
}
