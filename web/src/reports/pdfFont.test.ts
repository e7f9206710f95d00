import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

// The module keeps its load for the page's lifetime; each test gets a fresh copy of it.
async function freshFontModule() {
  vi.resetModules();
  return import('./pdfFont');
}

const ttfBytes = (length: number) => {
  const bytes = new Uint8Array(length);
  bytes.set([0, 1, 0, 0]);
  return bytes;
};

type Answer = Response | Error;
function stubFetch(answers: Record<string, () => Answer>) {
  const fetchStub = vi.fn(async (address: string) => {
    const answer = answers[address]?.() ?? new Response('', { status: 404 });
    if (answer instanceof Error) throw answer;
    return answer;
  });
  vi.stubGlobal('fetch', fetchStub);
  return fetchStub;
}

let embedded: string;
let cdn: string;
beforeEach(async () => {
  [embedded, cdn] = (await freshFontModule()).pdfFontSources;
});
afterEach(() => vi.unstubAllGlobals());

describe('loadPdfFont', () => {
  it('reads the embedded font and never asks the public copy', async () => {
    const font = ttfBytes(4096);
    const fetchStub = stubFetch({ [embedded]: () => new Response(font) });
    const { loadPdfFont } = await freshFontModule();
    await expect(loadPdfFont()).resolves.toEqual(font);
    expect(fetchStub.mock.calls.map(([address]) => address)).toEqual([embedded]);
  });

  it.each<[string, () => Answer]>([
    // A file missing from the host's table comes back as its 455-byte index page.
    ['a short answer', () => new Response('<!doctype html>'.padEnd(455), { status: 200 })],
    ['a failed answer', () => new Response('gone', { status: 500 })],
    ['a long page that is no font', () => new Response('<html>'.padEnd(5000), { status: 200 })],
    ['a failed fetch', () => new TypeError('Load failed')],
  ])('falls back to the public copy after %s', async (_, answer) => {
    const font = ttfBytes(2048);
    stubFetch({ [embedded]: answer, [cdn]: () => new Response(font) });
    const { loadPdfFont } = await freshFontModule();
    await expect(loadPdfFont()).resolves.toEqual(font);
  });

  it('fails with the fixed message and the last fetch failure as cause when no source answers', async () => {
    const offline = new TypeError('offline');
    stubFetch({
      [embedded]: () => new Response('x'.repeat(455)),
      [cdn]: () => offline,
    });
    const { loadPdfFont } = await freshFontModule();
    const failure = await loadPdfFont().catch((error: Error) => error);
    expect(failure).toBeInstanceOf(Error);
    expect((failure as Error).message).toBe('无法加载 PDF 中文字体');
    expect((failure as Error).cause).toBe(offline);
  });

  it('remembers a failure: a later request fails at once without fetching', async () => {
    const fetchStub = stubFetch({});
    const { loadPdfFont } = await freshFontModule();
    await expect(loadPdfFont()).rejects.toThrow('无法加载 PDF 中文字体');
    const fetchesAfterFirst = fetchStub.mock.calls.length;
    await expect(loadPdfFont()).rejects.toThrow('无法加载 PDF 中文字体');
    expect(fetchStub).toHaveBeenCalledTimes(fetchesAfterFirst);
  });

  it('lets two reports started together share one load, and later ones reuse it', async () => {
    let release: (response: Response) => void = () => {};
    const fetchStub = vi.fn(() => new Promise<Response>((resolve) => (release = resolve)));
    vi.stubGlobal('fetch', fetchStub);
    const { loadPdfFont } = await freshFontModule();
    const first = loadPdfFont();
    const second = loadPdfFont();
    release(new Response(ttfBytes(1024)));
    const [a, b] = await Promise.all([first, second]);
    expect(a).toBe(b);
    await expect(loadPdfFont()).resolves.toBe(a);
    expect(fetchStub).toHaveBeenCalledOnce();
  });
});

describe('applyPdfFont', () => {
  it('fails with the fixed message for a file that only starts like a font, and not later', async () => {
    stubFetch({ [embedded]: () => new Response(ttfBytes(4096)) });
    const { applyPdfFont } = await freshFontModule();
    const { jsPDF } = await import('jspdf');
    for (let attempt = 0; attempt < 2; attempt += 1) {
      await expect(applyPdfFont(new jsPDF())).rejects.toThrow('无法加载 PDF 中文字体');
    }
  });
});
