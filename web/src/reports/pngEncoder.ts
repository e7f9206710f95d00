// Encodes canvas pixels as an 8-bit RGB PNG with the platform's own deflate. The canvas's own PNG
// always carries an alpha channel, which the PDF writer can only take by decoding every pixel in
// JavaScript; an RGB PNG goes into the PDF as it is (see pngPassThrough).

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes: Uint8Array): number {
  let crc = 0xffffffff;
  for (let i = 0; i < bytes.length; i += 1) crc = crcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

function chunk(type: string, data: Uint8Array): Uint8Array {
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  for (let i = 0; i < 4; i += 1) out[4 + i] = type.charCodeAt(i);
  out.set(data, 8);
  view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
  return out;
}

/** Whether this platform can deflate natively. */
export function canEncodeRgbPng(): boolean {
  return typeof CompressionStream === 'function';
}

/**
 * Opaque RGBA pixels (as a canvas gives them) as PNG bytes of colour type 2. Each row is filtered
 * with "Up": the large flat areas of a drawing then compress to almost nothing.
 */
export async function encodeRgbPng(
  rgba: Uint8ClampedArray,
  width: number,
  height: number,
): Promise<Uint8Array> {
  const stride = width * 3;
  const filtered = new Uint8Array((stride + 1) * height);
  for (let y = 0; y < height; y += 1) {
    let out = y * (stride + 1);
    filtered[out] = 2;
    out += 1;
    const end = (y + 1) * width * 4;
    if (y === 0) {
      for (let p = 0; p < end; p += 4, out += 3) {
        filtered[out] = rgba[p];
        filtered[out + 1] = rgba[p + 1];
        filtered[out + 2] = rgba[p + 2];
      }
    } else {
      const up = width * 4;
      for (let p = y * width * 4; p < end; p += 4, out += 3) {
        filtered[out] = rgba[p] - rgba[p - up];
        filtered[out + 1] = rgba[p + 1] - rgba[p + 1 - up];
        filtered[out + 2] = rgba[p + 2] - rgba[p + 2 - up];
      }
    }
  }
  const deflated = new Response(filtered).body?.pipeThrough(new CompressionStream('deflate'));
  const compressed = new Uint8Array(await new Response(deflated).arrayBuffer());
  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  header.set([8, 2, 0, 0, 0], 8);
  const parts = [
    new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', compressed),
    chunk('IEND', new Uint8Array()),
  ];
  const png = new Uint8Array(parts.reduce((total, part) => total + part.length, 0));
  let offset = 0;
  for (const part of parts) {
    png.set(part, offset);
    offset += part.length;
  }
  return png;
}

export function pngDataUrl(png: Uint8Array): string {
  const pieces: string[] = [];
  for (let i = 0; i < png.length; i += 0x2000) {
    pieces.push(
      String.fromCharCode.apply(null, png.subarray(i, i + 0x2000) as unknown as number[]),
    );
  }
  return `data:image/png;base64,${btoa(pieces.join(''))}`;
}
