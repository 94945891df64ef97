// The screen in the canvas: palette indices become RGBA as they are
// presented, and only the changed rectangle is drawn, on the next animation
// frame.  The canvas is 640 x 480, shown at a whole scale where there is the
// room (crisp pixels) and filling the room where there is less.
export const WIDTH = 640;
export const HEIGHT = 480;

export class ScreenCanvas {
  constructor(element) {
    this.element = element;
    this.context = element.getContext('2d', {alpha: false});
    this.image = this.context.createImageData(WIDTH, HEIGHT);
    this.palette = new Uint8Array(48);
    this.dirty = null;  // {x1, y1, x2, y2}, corners included
    this.frame = 0;
    this.firstFrameAt = null;
    this.draws = 0;  // frames drawn, for whoever watches the page
    this.onFirstFrame = () => {};
    this.scale = 1;
    window.addEventListener('resize', () => this.fit());
  }

  // 16 times red, green, blue.
  setPalette(rgb) { this.palette = Uint8Array.from(rgb); }

  open() {
    this.element.hidden = false;
    this.fit();
  }

  // The size that fits the room of the canvas's cell (its width, and the
  // window's height below its top): the largest whole number of device
  // pixels a screen pixel can take, as long as that is at least a CSS pixel;
  // in less room (a phone) the screen fills it, still in sharp pixels.
  fit() {
    const ratio = window.devicePixelRatio || 1;
    const cell = this.element.parentElement;
    const top = cell.getBoundingClientRect().top + window.scrollY;
    const roomX = cell.clientWidth;
    const roomY = Math.max(window.innerHeight - top - 8, HEIGHT / 4);
    const room = Math.min(roomX / WIDTH, roomY / HEIGHT) * ratio;
    const whole = Math.floor(room);
    const scale = whole >= ratio ? whole : Math.floor(room * WIDTH) / WIDTH;
    this.scale = scale / ratio;  // CSS pixels a screen pixel
    this.element.style.width = `${WIDTH * scale / ratio}px`;
    this.element.style.height = `${HEIGHT * scale / ratio}px`;
  }

  // heap[pixels + y * 640 + x] is the screen; the rectangle changed.
  present(heap, pixels, x1, y1, x2, y2) {
    if (x1 > x2 || y1 > y2) return;
    const rgba = this.image.data;
    const palette = this.palette;
    for (let y = y1; y <= y2; ++y) {
      let from = pixels + y * WIDTH + x1;
      let to = (y * WIDTH + x1) * 4;
      for (let x = x1; x <= x2; ++x) {
        const c = (heap[from++] & 15) * 3;
        rgba[to] = palette[c];
        rgba[to + 1] = palette[c + 1];
        rgba[to + 2] = palette[c + 2];
        rgba[to + 3] = 255;
        to += 4;
      }
    }
    const d = this.dirty;
    this.dirty = d === null ? {x1, y1, x2, y2} : {
      x1: Math.min(d.x1, x1), y1: Math.min(d.y1, y1),
      x2: Math.max(d.x2, x2), y2: Math.max(d.y2, y2),
    };
    if (this.frame === 0) this.frame = requestAnimationFrame(() => this.draw());
  }

  draw() {
    this.frame = 0;
    const d = this.dirty;
    if (d === null) return;
    this.dirty = null;
    this.draws += 1;
    this.context.putImageData(this.image, 0, 0, d.x1, d.y1, d.x2 - d.x1 + 1, d.y2 - d.y1 + 1);
    if (this.firstFrameAt === null) {
      this.firstFrameAt = performance.now();
      this.onFirstFrame(this.firstFrameAt);
    }
  }
}
