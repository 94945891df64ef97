// The dialog as text, for screen readers: the console's lines (titles,
// questions with their typed answers, the result, the report) in a live
// region, in the order the console shows them, then the exit prompt and the
// run's end in words.  The console's text is read as a teletype's: CR goes
// to the line's start, Backspace one column back, LF ends the line.  A line
// longer than the screen's 80 columns stays one line, as the answer it holds
// is one.
//
// A line is added when it ends.  A line still open when the program waits
// for a key (a question) is added then, once, and completed at its end, so
// a reader hears the question before the answer is typed and the whole line
// after Enter, not every keystroke (the reader echoes those itself).
export class Transcript {
  constructor(region) {
    this.region = region;
    this.clear();
  }

  clear() {
    this.region.replaceChildren();
    this.cells = [];
    this.column = 0;
    this.open = null;  // the element of the line still being written
  }

  text() { return this.cells.join('').trimEnd(); }

  // Console text, already decoded.
  write(text) {
    for (const c of text) {
      if (c === '\r') {
        this.column = 0;
      } else if (c === '\n') {
        this.endLine();
      } else if (c === '\b') {
        if (this.column > 0) this.column -= 1;
      } else if (c >= ' ') {
        this.cells[this.column] = c;
        this.column += 1;
      }
    }
  }

  // The program waits for a key: a question still open is said now.
  waiting() {
    if (this.open === null && this.text() !== '') this.open = this.add(this.text());
  }

  // A line of its own: the exit prompt, the run's end.
  line(text) {
    if (this.text() !== '' || this.open !== null) this.endLine();
    this.add(text);
  }

  endLine() {
    const text = this.text();
    if (this.open !== null) {
      if (this.open.textContent !== text) this.open.textContent = text;
    } else {
      this.add(text);
    }
    this.open = null;
    this.cells = [];
    // The cursor stays where it was (a line feed does not return it).
    for (let i = 0; i < this.column; ++i) this.cells[i] = ' ';
  }

  add(text) {
    const element = document.createElement('div');
    element.textContent = text;
    this.region.append(element);
    return element;
  }

  lines() { return [...this.region.children].map((e) => e.textContent); }
}
