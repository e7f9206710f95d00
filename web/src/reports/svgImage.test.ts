// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { pictureBlank } from './pictureCheck';
import { fitImageBox, readSvgSize } from './svgImage';

// The rasteriser keeps its canvas between pictures; each test draws with a fresh copy of it.
async function freshRasterizeSvg() {
  vi.resetModules();
  return (await import('./svgImage')).rasterizeSvg;
}

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('readSvgSize', () => {
  it.each<[string, string, [number, number]]>([
    [
      'a view box in double quotes',
      '<svg viewBox="0 0 520 144" width="10" height="10">',
      [520, 144],
    ],
    ['a view box in single quotes with commas', "<svg viewBox='0,0,320,168'>", [320, 168]],
    ['only width and height', '<svg width="320" height="168">', [320, 168]],
    [
      'a view box of zero height, then the size',
      '<svg viewBox="0 0 10 0" width="40" height="20">',
      [40, 20],
    ],
    ['a view box with a word in it', '<svg viewBox="0 0 auto 5" width="7" height="9">', [7, 9]],
    ['sizes with units', '<svg width="10mm" height="20mm">', [800, 200]],
    ['neither', '<svg>', [800, 200]],
  ])('%s', (_, svg, [width, height]) => {
    expect(readSvgSize(svg)).toEqual({ width, height });
  });
});

describe('fitImageBox', () => {
  it.each<[string, [number, number], [number, number], [number, number]]>([
    // 320 × 168 is never as wide as the page at 90 mm high.
    ['the distribution chart', [1280, 672], [174, 90], [90 / 0.525, 90]],
    ['a six-row diagram', [2080, 1024], [174, 90], [174, 174 * (1024 / 2080)]],
    ['a seven-row diagram', [2080, 1136], [174, 90], [90 / (1136 / 2080), 90]],
  ])('%s', (_, [pxWidth, pxHeight], [maxWidthMm, maxHeightMm], [width, height]) => {
    const size = fitImageBox({ width: pxWidth, height: pxHeight }, { maxWidthMm, maxHeightMm });
    expect(size.width).toBeCloseTo(width, 9);
    expect(size.height).toBeCloseTo(height, 9);
  });
});

interface FakeCanvas {
  width: number;
  height: number;
  context: Record<string, unknown> | null;
}

// jsdom neither loads images nor draws: stand-ins that load (or fail) and record the drawing.
// Its pixels read back as a white picture with one dark pixel, or all white when `blank`.
function fakeBrowser(
  load: 'loads' | 'fails' | 'second fails',
  context: 'with context' | 'without context',
  blank = false,
) {
  const canvases: FakeCanvas[] = [];
  const sources: string[] = [];
  class FakeImage {
    onload: (() => void) | null = null;
    onerror: (() => void) | null = null;
    set src(url: string) {
      sources.push(url);
      const fails = load === 'fails' || (load === 'second fails' && sources.length === 2);
      queueMicrotask(() => (fails ? this.onerror?.() : this.onload?.()));
    }
  }
  vi.stubGlobal('Image', FakeImage);
  const createElement = document.createElement.bind(document);
  vi.spyOn(document, 'createElement').mockImplementation((tag: string) => {
    if (tag !== 'canvas') return createElement(tag);
    const calls: unknown[][] = [];
    const canvas: FakeCanvas = {
      width: 0,
      height: 0,
      context:
        context === 'with context'
          ? {
              calls,
              fillRect: (...args: unknown[]) => calls.push(['fillRect', ...args]),
              drawImage: (...args: unknown[]) => calls.push(['drawImage', ...args.slice(1)]),
              save: () => {},
              restore: () => {},
              beginPath: () => {},
              rect: () => {},
              clip: () => {},
              getImageData: (_x: number, _y: number, w: number, h: number) => {
                const data = new Uint8ClampedArray(w * h * 4).fill(255);
                if (!blank) data[w * h * 2] = 0;
                return { data };
              },
            }
          : null,
    };
    canvases.push(canvas);
    return Object.assign(canvas, {
      getContext: () => canvas.context,
      toDataURL: () => `data:image/png;base64,${canvas.width}x${canvas.height}`,
    }) as unknown as HTMLElement;
  });
  const blobs: Blob[] = [];
  vi.spyOn(URL, 'createObjectURL').mockImplementation((blob) => {
    blobs.push(blob as Blob);
    return `blob:svg-${blobs.length}`;
  });
  const revoked: string[] = [];
  vi.spyOn(URL, 'revokeObjectURL').mockImplementation((url) => revoked.push(url));
  return { canvases, sources, blobs, revoked };
}

describe('rasterizeSvg', () => {
  it('draws an SVG without a view box at four times its size on white, smoothed', async () => {
    const browser = fakeBrowser('loads', 'with context');
    const rasterizeSvg = await freshRasterizeSvg();
    const image = await rasterizeSvg(
      '<svg width="320" height="168"><image href="x.png" width="1" height="1"/></svg>',
      4,
    );
    expect(image).toMatchObject({ width: 1280, height: 672 });
    // An indexed PNG of the picture's size (all white here), as bytes.
    expect(image.png).toBeInstanceOf(Uint8Array);
    const png = Buffer.from(image.png as Uint8Array);
    expect([png.readUInt32BE(16), png.readUInt32BE(20), png[24], png[25]]).toEqual([
      1280, 672, 8, 3,
    ]);
    const context = browser.canvases[0].context as Record<string, unknown>;
    expect(context.fillStyle).toBe('#ffffff');
    expect(context.imageSmoothingEnabled).toBe(true);
    expect(context.imageSmoothingQuality).toBe('high');
    expect(context.calls).toEqual([
      ['fillRect', 0, 0, 1280, 672],
      ['drawImage', 0, 0, 1280, 672],
    ]);
    // The SVG gets its namespace, or the web view would not load it as an image.
    const text = await browser.blobs[0].text();
    expect(text.startsWith('<svg xmlns="http://www.w3.org/2000/svg" width="320"')).toBe(true);
    expect(browser.blobs[0].type).toBe('image/svg+xml;charset=utf-8');
    expect(browser.revoked).toEqual(['blob:svg-1']);
  });

  it('draws pictures asked for together one after the other, and one that fails holds none up', async () => {
    const browser = fakeBrowser('second fails', 'with context');
    const rasterizeSvg = await freshRasterizeSvg();
    const results = await Promise.allSettled(
      [
        [10, 5],
        [30, 20],
        [40, 10],
      ].map(([w, h]) => rasterizeSvg(`<svg width="${w}" height="${h}"><image/></svg>`, 4)),
    );
    expect(results.map((result) => result.status)).toEqual(['fulfilled', 'rejected', 'fulfilled']);
    const pngSizes = results.map((result) => {
      if (result.status === 'rejected') return (result.reason as Error).message;
      const png = Buffer.from(result.value.png as Uint8Array);
      return [result.value.width, result.value.height, png.readUInt32BE(16), png.readUInt32BE(20)];
    });
    expect(pngSizes).toEqual([[40, 20, 40, 20], '无法渲染尺寸链示意图', [160, 40, 160, 40]]);
    // One canvas, grown for the larger picture; each picture drawn over its own size only.
    const drawn = browser.canvases.flatMap((canvas) =>
      (canvas.context?.calls as unknown[][]).filter((call) => call[0] === 'drawImage'),
    );
    expect(drawn).toEqual([
      ['drawImage', 0, 0, 40, 20],
      ['drawImage', 0, 0, 160, 40],
    ]);
    expect([...browser.revoked].sort()).toEqual(['blob:svg-1', 'blob:svg-2', 'blob:svg-3']);
  });

  it.each<[Parameters<typeof fakeBrowser>, string]>([
    [['loads', 'without context'], '无法创建 diagram 画布'],
    [['fails', 'with context'], '无法渲染尺寸链示意图'],
  ])('fails with the fixed message when the picture %j', async (setup, message) => {
    const browser = fakeBrowser(...setup);
    const rasterizeSvg = await freshRasterizeSvg();
    await expect(
      rasterizeSvg('<svg xmlns="x" viewBox="0 0 1 1"><image/></svg>', 4),
    ).rejects.toThrow(message);
    expect(browser.revoked).toEqual(['blob:svg-1']);
  });

  it('fails a picture that reads back as one colour', async () => {
    fakeBrowser('loads', 'with context', true);
    const rasterizeSvg = await freshRasterizeSvg();
    await expect(rasterizeSvg('<svg width="9" height="9"><image/></svg>', 4)).rejects.toThrow(
      pictureBlank,
    );
  });
});
