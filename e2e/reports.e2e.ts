// The PDF reports in the built page, in a plain browser: the real rasteriser, the embedded font,
// the download and the new tab; the files are read back with poppler's tools and their pages
// are rendered into test-results/ to be looked at.
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, test } from 'vitest';
import { shotsDir, withBuiltPage } from './support/session';
import { openWorkbench, withWorkbench } from './support/workbench';

const session = withBuiltPage();
const reportsDir = join(shotsDir, 'reports');

interface SavedReport {
  path: string;
  fileName: string;
  text: string;
  images: string[];
  fonts: string;
  fontRequestsBeforeClick: number;
  fontRequests: number;
  openedTab: string;
}

/**
 * Starts an export with `start`, waits for the download and the new tab, and reads the file back
 * with poppler's tools; its pages are rendered into test-results/reports/ to be looked at.
 */
async function exportedReport(page: Page, name: string, start: () => Promise<void>) {
  mkdirSync(reportsDir, { recursive: true });
  const fontRequests: string[] = [];
  page.on('request', (request) => {
    if (request.url().includes('NotoSansSC-Regular.ttf')) fontRequests.push(request.url());
  });
  const fontRequestsBeforeClick = fontRequests.length;
  const download = page.waitForEvent('download', { timeout: 60_000 });
  const tab = page.context().waitForEvent('page', { timeout: 60_000 });
  await start();
  const saved = await download;
  const path = join(reportsDir, `${name}.pdf`);
  await saved.saveAs(path);
  const opened = await tab;
  const tool = (command: string, ...args: string[]) =>
    execFileSync(command, [...args, path], { encoding: 'utf8' });
  execFileSync('pdftoppm', ['-png', '-r', '60', path, join(reportsDir, name)]);
  return {
    path,
    fileName: saved.suggestedFilename(),
    text: execFileSync('pdftotext', ['-layout', path, '-'], { encoding: 'utf8' }).replace(
      /[ \t]+/g,
      ' ',
    ),
    images: tool('pdfimages', '-list').trim().split('\n').slice(2),
    fonts: tool('pdffonts'),
    fontRequestsBeforeClick,
    fontRequests: fontRequests.length,
    openedTab: opened.url(),
  } satisfies SavedReport;
}

async function printProjectReport(page: Page, menu: string, entry: string, name: string) {
  return exportedReport(page, name, async () => {
    await page.getByRole('menuitem', { name: menu, exact: true }).click();
    await page.getByRole('menuitem', { name: entry, exact: true }).click();
  });
}

/** The colours of the report's first picture, as "#RRGGBB" texts. */
function firstPictureColours(report: SavedReport): Set<string> {
  const prefix = join(reportsDir, 'picture');
  execFileSync('pdfimages', ['-png', '-f', '1', '-l', '9', report.path, prefix]);
  const histogram = execFileSync(
    'convert',
    [`${prefix}-000.png`, '-format', '%c', 'histogram:info:-'],
    { encoding: 'utf8' },
  );
  return new Set(histogram.match(/#[0-9A-F]{6}/g) ?? []);
}

/** Chain 1 seeded-like, chain 2 without rows, chain 3 failing its target. */
function threeChainProject() {
  const row = (
    no: number,
    partCode: string,
    nominalDim: number,
    dimTolerance: number,
    direction: number,
  ) => ({
    id: `row-${no}-${partCode}`,
    itemType: 'linear',
    no,
    partCode,
    description: `零件 ${partCode}`,
    nominalDim,
    dimTolerance,
    direction,
    cp: 1,
  });
  const chain = (
    id: string,
    interfaceId: string,
    calculatedInterface: string,
    chainRows: unknown[],
  ) => ({
    id,
    header: {
      interfaceId,
      calculatedInterface,
      responsibleDesigners: '李明',
      notes: '与供应商确认过公差。',
    },
    specification: {},
    chainRows,
  });
  return {
    version: 6,
    projectName: '齿轮箱',
    createdAt: '2026-01-01T00:00:00.000Z',
    updatedAt: '2026-01-01T00:00:00.000Z',
    chains: [
      chain('c1', '1', '', [row(1, 'A', 8, 0.2, 1), row(2, 'B', 8.3, 0.05, -1)]),
      chain('c2', '2', '轴承座到端盖', []),
      chain('c3', '3', '盖板间隙', [row(1, 'X', 5, 2, 1)]),
    ],
  };
}

describe('the project report in a plain browser', () => {
  test('downloads the seeded project as a PDF with sharp pictures and opens it in a tab', async () => {
    const { page, context, errors } = await openWorkbench(session.browser, session.url);
    try {
      const report = await printProjectReport(page, 'File', 'Print Project Report', 'project-en');
      expect(report.fileName).toBe('Untitled Project_project-tolerance-analysis.pdf');
      expect(report.openedTab).toMatch(/^blob:/);
      // The font is fetched by the first export, not with the first page.
      expect(report.fontRequestsBeforeClick).toBe(0);
      expect(report.fontRequests).toBe(1);
      for (const expected of [
        'Project Tolerance Analysis Report',
        'Project：Untitled Project · 1 chains',
        '1 Project Summary',
        '1 Tolerance Chain Information',
        '4 Tolerance Chain Diagram',
        '5 Analysis Results',
        'Conclusion：OK',
      ]) {
        expect(report.text).toContain(expected);
      }
      // The diagram (three drawing rows) and the chart at four times their size (about 300 and
      // 190 dpi printed), with a palette and without a mask.
      const sizes = report.images.map((line) => line.trim().split(/\s+/).slice(3, 7).join(' '));
      expect(sizes).toEqual(['2080 688 index 1', '1280 672 index 1']);
      // The diagram's bars keep their very colours: red stays red, blue stays blue.
      const colours = firstPictureColours(report);
      expect(colours).toContain('#FECACA');
      expect(colours).toContain('#BFDBFE');
      expect(report.fonts.trim().split('\n').slice(2)).toHaveLength(1);
      expect(errors).toEqual([]);
    } finally {
      await context.close();
    }
  });

  test('prints in Chinese when the interface speaks Chinese', async () => {
    const { page, context, errors } = await openWorkbench(session.browser, session.url, {
      storedState: { locale: 'zh-CN', project: threeChainProject() },
    });
    try {
      const report = await printProjectReport(page, '文件', '打印项目报告', 'project-zh');
      expect(report.fileName).toBe('齿轮箱_项目公差分析.pdf');
      for (const expected of [
        '项目公差分析报告',
        '项目：齿轮箱 · 3 公差链',
        '1 项目汇总',
        '编号 2 — 轴承座到端盖',
        '4 分析结果',
        '结论：NOK',
      ]) {
        expect(report.text).toContain(expected);
      }
      // Diagram and chart of the two chains with rows; none for the chain without rows.
      expect(report.images).toHaveLength(4);
      expect(errors).toEqual([]);
    } finally {
      await context.close();
    }
  });
});

describe('the chain report in a plain browser', () => {
  test.each([
    {
      language: 'English',
      options: {},
      idle: 'Export PDF',
      busy: 'Exporting PDF',
      busyTitle: 'Exporting PDF\u2026',
      fileName: 'Untitled Project_1_chain-report.pdf',
      expected: [
        'Tolerance Analysis Report',
        'Project：Untitled Project · ID 1',
        '4 Tolerance Chain Diagram',
        'Conclusion：OK',
      ],
    },
    {
      language: 'Chinese',
      options: { storedState: { locale: 'zh-CN', project: threeChainProject() } },
      idle: '导出 PDF',
      busy: '正在导出 PDF',
      busyTitle: '正在导出 PDF\u2026',
      fileName: '齿轮箱_1_尺寸链.pdf',
      expected: ['公差分析报告', '项目：齿轮箱 · 编号 1', '4 公差链示意图', '结论：OK'],
    },
  ])(
    'downloads the active chain from the workspace button in $language, busy until it is saved',
    async ({ language, options, idle, busy, busyTitle, fileName, expected }) => {
      await withWorkbench(session, options, async (page) => {
        // The first export fetches the font: held back until the busy button has been seen.
        let releaseFont: () => void = () => {};
        const fontHeld = new Promise<void>((resolve) => (releaseFont = resolve));
        await page.route('**/fonts/NotoSansSC-Regular.ttf', async (route) => {
          await fontHeld;
          await route.continue();
        });
        const report = await exportedReport(page, `chain-${language}`, async () => {
          await page.getByRole('button', { name: idle, exact: true }).click();
          const working = page.getByRole('button', { name: busy, exact: true });
          await expect.poll(() => working.isDisabled()).toBe(true);
          expect(await working.getAttribute('aria-busy')).toBe('true');
          expect(await working.getAttribute('title')).toBe(busyTitle);
          releaseFont();
        });
        expect(report.fileName).toBe(fileName);
        expect(report.openedTab).toMatch(/^blob:/);
        for (const text of expected) expect(report.text).toContain(text);
        // The chain's diagram and chart.
        expect(report.images).toHaveLength(2);
        const button = page.getByRole('button', { name: idle, exact: true });
        await expect.poll(() => button.isEnabled()).toBe(true);
        expect(await button.getAttribute('aria-busy')).toBe('false');
      });
    },
  );

  test('is still made when the picture encoders cannot start: the page encodes the pictures', async () => {
    await withWorkbench(session, {}, async (page) => {
      const blocked: string[] = [];
      await page.route('**/pictureEncoder.worker-*.js', async (route) => {
        blocked.push(route.request().url());
        await route.abort();
      });
      const report = await exportedReport(page, 'chain-without-workers', () =>
        page.getByRole('button', { name: 'Export PDF', exact: true }).click(),
      );
      expect(blocked.length).toBeGreaterThan(0);
      expect(report.text).toContain('4 Tolerance Chain Diagram');
      const sizes = report.images.map((line) => line.trim().split(/\s+/).slice(3, 7).join(' '));
      expect(sizes).toEqual(['2080 688 index 1', '1280 672 index 1']);
    });
  });
});
