// PNG files read into RGBA bytes, as the page's canvas holds a picture: the
// indexed files velmor writes (1 to 8 bits a pixel) and 8-bit RGB and RGBA.

import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';

const Channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

export function readPng(path) {
  const file = readFileSync(path);
  if (file.readUInt32BE(0) !== 0x89504e47) throw new Error(`${path} is not a PNG file`);
  let width = 0, height = 0, depth = 0, type = 0, palette = null;
  const data = [];
  for (let at = 8; at < file.length;) {
    const length = file.readUInt32BE(at);
    const kind = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      depth = body[8]; type = body[9];
      if (body[12] !== 0) throw new Error(`${path}: interlaced`);
    } else if (kind === 'PLTE') {
      palette = body;
    } else if (kind === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const channels = Channels[type];
  if (!channels || (type !== 3 && depth !== 8) || (type === 3 && !palette))
    throw new Error(`${path}: colour type ${type} at ${depth} bits is not read here`);
  const rowBytes = Math.ceil((width * channels * depth) / 8);
  const step = Math.max(1, (channels * depth) / 8);
  const raw = inflateSync(Buffer.concat(data));
  const rows = Buffer.alloc(rowBytes * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (rowBytes + 1)];
    const line = raw.subarray(y * (rowBytes + 1) + 1, (y + 1) * (rowBytes + 1));
    const out = rows.subarray(y * rowBytes, (y + 1) * rowBytes);
    const above = y > 0 ? rows.subarray((y - 1) * rowBytes, y * rowBytes) : Buffer.alloc(rowBytes);
    for (let i = 0; i < rowBytes; ++i) {
      const a = i >= step ? out[i - step] : 0, b = above[i], c = i >= step ? above[i - step] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = (line[i] + predicted) & 0xff;
    }
  }
  const pixels = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const o = (y * width + x) * 4, row = y * rowBytes;
      if (type === 3) {
        const bit = x * depth;
        const index = (rows[row + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        pixels.set([palette[index * 3], palette[index * 3 + 1], palette[index * 3 + 2], 255], o);
      } else {
        const p = rows.subarray(row + x * channels, row + x * channels + channels);
        const grey = channels <= 2;
        pixels.set([p[0], grey ? p[0] : p[1], grey ? p[0] : p[2],
                    channels === 4 ? p[3] : channels === 2 ? p[1] : 255], o);
      }
    }
  }
  return { width, height, pixels };
}

// Where two pictures differ: null, or a sentence that names the first pixel and the count.
export function difference(want, got) {
  if (want.width !== got.width || want.height !== got.height)
    return `${got.width} x ${got.height} pixels instead of ${want.width} x ${want.height}`;
  let first = -1, count = 0;
  for (let i = 0; i < want.pixels.length; i += 4) {
    if (want.pixels[i] !== got.pixels[i] || want.pixels[i + 1] !== got.pixels[i + 1] ||
        want.pixels[i + 2] !== got.pixels[i + 2] || want.pixels[i + 3] !== got.pixels[i + 3]) {
      if (first < 0) first = i / 4;
      ++count;
    }
  }
  if (count === 0) return null;
  const x = first % want.width, y = Math.floor(first / want.width), o = first * 4;
  const rgb = p => `${p[o]},${p[o + 1]},${p[o + 2]}`;
  return `${count} pixels differ, the first at ${x},${y} (${rgb(got.pixels)} instead of ${rgb(want.pixels)})`;
}
