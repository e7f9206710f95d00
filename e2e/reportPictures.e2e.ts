// The report pictures as the browser makes them: drawn straight onto the canvas as the web view
// would draw their SVG, never finer than their printed place shows, never one colour, and a
// report that still comes out when a picture cannot be made. The files are read back with
// poppler's tools; their pages are rendered into test-results/report-pictures/ to be looked at.
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import type { BuiltReport } from '../web/src/test/reportHarnessApi';
import { shotsDir, withTestPage } from './support/session';

const outDir = join(shotsDir, 'report-pictures');

const session = withTestPage('report-harness.html');
let page: Page;
// Warnings of the shared page.
const warnings: string[] = [];

beforeAll(async () => {
  page = await (await session.browser.newContext()).newPage();
  page.on('console', (message) => {
    if (message.type() === 'warning') warnings.push(message.text());
  });
  await page.goto(session.url);
  await page.waitForFunction(() => window.reportHarness !== undefined);
  mkdirSync(outDir, { recursive: true });
}, 120_000);

interface PlacedImage {
  page: number;
  width: number;
  height: number;
  xPpi: number;
  yPpi: number;
}

/** Writes the report, renders the pages named and lists its images. */
function saved(report: BuiltReport, name: string, pages: [number, number] = [1, 2]) {
  const path = join(outDir, `${name}.pdf`);
  writeFileSync(path, Buffer.from(report.base64 ?? '', 'base64'));
  execFileSync('pdftoppm', [
    '-png',
    '-r',
    '60',
    '-f',
    String(pages[0]),
    '-l',
    String(pages[1]),
    path,
    join(outDir, name),
  ]);
  const images: PlacedImage[] = execFileSync('pdfimages', ['-list', path], { encoding: 'utf8' })
    .trim()
    .split('\n')
    .slice(2)
    .map((line) => {
      const columns = line.trim().split(/\s+/);
      return {
        page: Number(columns[0]),
        width: Number(columns[3]),
        height: Number(columns[4]),
        xPpi: Number(columns[12]),
        yPpi: Number(columns[13]),
      };
    });
  const text = execFileSync('pdftotext', ['-layout', path, '-'], { encoding: 'utf8' });
  return { path, images, text: text.replace(/[ \t]+/g, ' ') };
}

/** The number of colours of each image in the file. */
function imageColourCounts(path: string, name: string): number[] {
  const prefix = join(outDir, `${name}-image`);
  execFileSync('pdfimages', ['-png', path, prefix]);
  const listed = execFileSync('pdfimages', ['-list', path], { encoding: 'utf8' })
    .trim()
    .split('\n')
    .slice(2);
  return listed.map((_, index) =>
    Number(
      execFileSync(
        'identify',
        ['-format', '%k', `${prefix}-${String(index).padStart(3, '0')}.png`],
        { encoding: 'utf8' },
      ),
    ),
  );
}

describe('the report pictures in a plain browser', () => {
  it('are drawn onto the canvas as the browser draws their SVG', async () => {
    const compared = await page.evaluate(() => window.reportHarness!.paintedAgainstDecoded());
    for (const picture of [compared.diagram, compared.chart]) {
      expect(picture.inkedShare).toBeGreaterThan(0.01);
      // Edges may be smoothed a shade apart; no line, block or letter is missing or moved.
      expect(picture.meanDifference).toBeLessThan(1);
      expect(picture.differingShare).toBeLessThan(0.002);
    }
  });

  it.each([1_000, 2_000])(
    'come out at most 300 dpi and in more than one colour for a chain of %i rows',
    async (rows) => {
      const before = warnings.length;
      const report = await page.evaluate((n) => window.reportHarness!.chain(n, true), rows);
      const name = `chain-${rows}`;
      const { path, images, text } = saved(report, name);
      // The diagram squeezed onto one page and the chart, both there.
      expect(text).toContain('Tolerance Chain Diagram');
      expect(images).toHaveLength(2);
      for (const image of images) {
        expect(Math.max(image.xPpi, image.yPpi)).toBeLessThanOrEqual(301);
      }
      expect(images[0].height).toBeLessThanOrEqual(1064);
      for (const colours of imageColourCounts(path, name)) expect(colours).toBeGreaterThan(1);
      expect(warnings.slice(before)).toEqual([]);
    },
    120_000,
  );

  it('leave a note in their place and a console warning when they cannot be made', async () => {
    // A page of its own whose pictures are all drawn on the page (no worker starts), on a canvas
    // that draws nothing, as one too large for the browser: every picture comes out one colour.
    const context = await session.browser.newContext();
    const own = await context.newPage();
    const added: string[] = [];
    own.on('console', (message) => {
      if (message.type() === 'warning') added.push(message.text());
    });
    await own.route('**/pictureEncoder.worker-*.js', (route) => route.abort());
    await own.goto(session.url);
    await own.waitForFunction(() => window.reportHarness !== undefined);
    const report = await own.evaluate(async () => {
      const drawing = CanvasRenderingContext2D.prototype;
      for (const name of ['fill', 'stroke', 'fillText', 'drawImage'] as const) {
        Object.assign(drawing, { [name]: () => {} });
      }
      return window.reportHarness!.seededChain(true);
    });
    await context.close();
    const { images, text } = saved(report, 'pictures-failed');
    expect(images).toEqual([]);
    expect(text).toContain('4 Tolerance Chain Diagram');
    expect(text).toContain('The chain diagram could not be drawn for this report.');
    expect(text).toContain('Tolerance Range vs Target');
    expect(text).toContain('The distribution chart could not be drawn for this report.');
    expect(text).toContain('Conclusion：OK');
    expect(added).toHaveLength(2);
    for (const warning of added) expect(warning).toContain('A report picture could not be made');
  });
});
