// The screen as the program's 16-colour PNG: 4 bits a pixel, the palette,
// no filtering, deflated at zlib's default level (pako is zlib's deflate),
// in IDAT chunks of 8192 bytes as libpng writes them: the same bytes as the
// program's screenshot of the same screen.
const WIDTH = 640;
const HEIGHT = 480;
const IDAT_SIZE = 8192;

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

function chunk(type, data) {
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  for (let i = 0; i < 4; ++i) out[4 + i] = type.charCodeAt(i);
  out.set(data, 8);
  view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
  return out;
}

// pixels: 640 x 480 palette indices, row by row; palette: 16 times r, g, b.
export function encodePng(pixels, palette, deflate) {
  const rows = new Uint8Array(HEIGHT * (1 + WIDTH / 2));
  let at = 0;
  for (let y = 0; y < HEIGHT; ++y) {
    rows[at++] = 0;  // filter: none
    for (let x = 0; x < WIDTH; x += 2) {
      const i = y * WIDTH + x;
      rows[at++] = (pixels[i] & 15) << 4 | (pixels[i + 1] & 15);
    }
  }
  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, WIDTH);
  view.setUint32(4, HEIGHT);
  header.set([4, 3, 0, 0, 0], 8);  // depth 4, palette, deflate, no filter, no interlace
  const compressed = deflate(rows);
  const parts = [Uint8Array.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]),
    chunk('IHDR', header), chunk('PLTE', Uint8Array.from(palette).subarray(0, 48))];
  for (let i = 0; i < compressed.length; i += IDAT_SIZE) {
    parts.push(chunk('IDAT', compressed.subarray(i, i + IDAT_SIZE)));
  }
  parts.push(chunk('IEND', new Uint8Array(0)));
  const png = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let offset = 0;
  for (const p of parts) {
    png.set(p, offset);
    offset += p.length;
  }
  return png;
}
