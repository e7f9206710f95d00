import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { analyzeChain } from '../web/src/analysis';
import { createDefaultProject, chainToWorkingCopy } from '../web/src/model';
import { renderDistributionChartSvg } from '../web/src/results/distributionChartSvg';
import { shotsDir, withBuiltPage } from './support/session';
import { summaryTableSpacing } from './support/summaryTable';
import {
  panelWidths,
  storedFlags,
  type WorkbenchOptions,
  withWorkbench as sharedWithWorkbench,
} from './support/workbench';

const session = withBuiltPage();

const withWorkbench = (options: WorkbenchOptions, body: (page: Page) => Promise<void>) =>
  sharedWithWorkbench(session, options, body);

// Leaves time for opening animations and fonts before a picture is taken.
async function settle(page: Page) {
  await page.evaluate(() => document.fonts.ready);
  await page.waitForTimeout(300);
}

const linear = (
  id: string,
  partCode: string,
  description: string,
  nominal: number,
  tol: number,
  direction = 1,
) => ({
  id,
  itemType: 'linear',
  partCode,
  description,
  nominalDim: nominal,
  dimTolerance: tol,
  direction,
  cp: 1.33,
});

const chain = (
  id: string,
  interfaceId: string,
  calculatedInterface: string,
  specification: Record<string, unknown>,
  chainRows: unknown[],
) => ({ id, header: { interfaceId, calculatedInterface, axis: 'X' }, specification, chainRows });

/** A project whose chains show every verdict, a gasket and a shaft-hole fit. */
function filledProject(extraChains = 0) {
  const seeded = createDefaultProject(true, 'en-US').chains[0];
  const chains = [
    {
      ...seeded,
      id: 'seeded',
      header: { ...seeded.header, calculatedInterface: 'Pin plate to base' },
    },
    chain(
      'gasket',
      '2',
      'Cover gasket compression',
      {
        objectiveType: 'gasket-compression',
        gasketNominalGap: 3,
        gasketTolerance: 0.1,
        gasketMinCompressionPct: 15,
        gasketMaxCompressionPct: 35,
      },
      [
        linear('g1', 'H-10', 'Housing flange depth', 12.5, 0.05),
        linear('g2', 'C-20', 'Cover spigot height', 10.1, 0.04, -1),
      ],
    ),
    chain('nok', '3', 'Shaft end play', { lowerLimit: 0.05, upperLimit: 0.25, targetCpk: 1.33 }, [
      linear('n1', 'S-1', 'Shaft shoulder to end', 40.2, 0.08),
      linear('n2', 'B-2', 'Bearing width', 18, 0.06, -1),
      linear('n3', 'B-3', 'Bearing width', 18, 0.06, -1),
      linear('n4', 'R-4', 'Retaining ring groove', 4.1, 0.05, -1),
    ]),
    chain('open', '4', '', { lowerLimit: 'NA', upperLimit: 'NA' }, [
      linear('o1', 'K-1', 'Key length', 20, 0.1),
    ]),
  ];
  for (let index = 0; index < extraChains; index += 1) {
    chains.push(
      chain(`extra-${index}`, String(5 + index), `Extra chain ${index + 1}`, {}, [
        linear(`x${index}`, 'X', 'Spacer', 0.2, 0.1),
      ]),
    );
  }
  return {
    version: 6,
    projectName: 'Gearbox housing',
    createdAt: '2024-01-01T00:00:00.000Z',
    updatedAt: '2024-01-01T00:00:00.000Z',
    chains,
  };
}

async function openSummary(page: Page, file: string, entry: string) {
  await page.getByRole('menuitem', { name: file, exact: true }).click();
  await page.getByRole('menuitem', { name: entry, exact: true }).click();
  const dialog = page.getByRole('dialog');
  await dialog.waitFor();
  // Measured while it zooms in, the dialog and its parts would not agree on their boxes.
  await dialog.evaluate((element) =>
    Promise.all(element.getAnimations({ subtree: true }).map((animation) => animation.finished)),
  );
  return dialog;
}

describe('screenshots of the results panel and the project summary for a person to look at', () => {
  test.each([
    {
      theme: 'light',
      locale: 'en-US',
      active: 'seeded',
      verdict: 'OK',
      file: 'File',
      entry: 'Project Summary…',
    },
    {
      theme: 'dark',
      locale: 'en-US',
      active: 'gasket',
      // Its thinnest gasket (2.9) in the largest gap (2.49) is compressed less than 15 %.
      verdict: 'NOK',
      file: 'File',
      entry: 'Project Summary…',
    },
    {
      theme: 'light',
      locale: 'zh-CN',
      active: 'nok',
      verdict: 'NOK',
      file: '文件',
      entry: '项目汇总…',
    },
    {
      theme: 'dark',
      locale: 'zh-CN',
      active: 'open',
      verdict: 'NA',
      file: '文件',
      entry: '项目汇总…',
    },
  ] as const)(
    '$theme, $locale, chain $active',
    async ({ theme, locale, active, verdict, file, entry }) => {
      await withWorkbench(
        { theme, storedState: { locale, project: filledProject(), activeChainId: active } },
        async (page) => {
          const panel = page.locator('[data-slot="results-preview"]');
          await expect.poll(() => panel.getAttribute('data-state')).toBe('open');
          expect(
            await panel.locator('section').first().getByText(verdict, { exact: true }).count(),
          ).toBe(1);
          const name = `results-${theme}-${locale}-${active}`;
          await settle(page);
          await page.screenshot({ path: `${shotsDir}${name}.png` });

          const dialog = await openSummary(page, file, entry);
          expect(await dialog.locator('tbody tr').count()).toBe(4);
          await settle(page);
          await page.screenshot({ path: `${shotsDir}${name}-summary.png` });
        },
      );
    },
  );
});

describe('the results panel in the workbench', () => {
  test('draws the chart at the panel width in the ratio of its view box', async () => {
    await withWorkbench({}, async (page) => {
      const chart = page.getByRole('img', { name: 'Tolerance distribution comparison chart' });
      const box = (await chart.boundingBox())!;
      const preview = (await panelWidths(page)).preview;
      // The panel's border and the content's inset of 0.75rem on both sides.
      expect(box.width).toBeGreaterThan(preview - 30);
      expect(box.width).toBeLessThan(preview - 20);
      const [, , width, height] = (await chart.getAttribute('viewBox'))!.split(' ').map(Number);
      expect(width).toBe(320);
      expect(box.height / box.width).toBeCloseTo(height / width, 2);
    });
  });

  test.each([
    // Limits half a σ inside each end of the chart: centred, their labels would run past it.
    { theme: 'light', lowerLimit: -1.885, upperLimit: 1.635 },
    // μ (-0.3) just inside the lower limit: its label would stand on the limit's.
    { theme: 'dark', lowerLimit: -0.4, upperLimit: 1 },
  ] as const)(
    'lays the chart on white paper, every label readable, inside it and clear of the others, in the $theme theme',
    async ({ theme, lowerLimit, upperLimit }) => {
      const seeded = createDefaultProject(true, 'en-US');
      const [first] = seeded.chains;
      const project = {
        ...seeded,
        chains: [
          {
            ...first,
            specification: { ...first.specification, lowerLimit, upperLimit },
          },
        ],
      };
      await withWorkbench(
        { theme, width: 800, height: 600, storedState: { project, activeChainId: first.id } },
        async (page) => {
          await settle(page);
          const chart = page.locator('[data-slot="distribution-chart"]');
          const drawn = await chart.evaluate((svg: SVGSVGElement) => {
            // A colour as it shows over another, as red, green and blue.
            const canvas = document.createElement('canvas');
            canvas.width = canvas.height = 1;
            const context = canvas.getContext('2d', { willReadFrequently: true })!;
            const over = (colour: string, under: string) => {
              context.fillStyle = under;
              context.fillRect(0, 0, 1, 1);
              context.fillStyle = colour;
              context.fillRect(0, 0, 1, 1);
              return [...context.getImageData(0, 0, 1, 1).data.slice(0, 3)];
            };
            const onWhite = (colour: string) => over(colour, '#ffffff');
            return {
              // Over black, so that a see-through backing does not pass for paper.
              paper: over(getComputedStyle(svg).backgroundColor, '#000000'),
              curve: onWhite(getComputedStyle(svg.querySelector('path.fill-none')!).stroke),
              frame: svg.getBoundingClientRect().toJSON() as DOMRect,
              labels: Array.from(svg.querySelectorAll('text')).map((text) => ({
                text: text.textContent,
                // Where it stands on screen, and its font size in screen pixels.
                box: text.getBoundingClientRect().toJSON() as DOMRect,
                px: Number(text.getAttribute('font-size')) * text.getScreenCTM()!.a,
                fill: onWhite(getComputedStyle(text).fill),
              })),
            };
          });
          // WCAG's contrast of a colour against white.
          const contrast = (rgb: number[]) => {
            const [r, g, b] = rgb.map((value) => {
              const c = value / 255;
              return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
            });
            return 1.05 / (0.2126 * r + 0.7152 * g + 0.0722 * b + 0.05);
          };
          expect(drawn.paper).toEqual([255, 255, 255]);
          expect(contrast(drawn.curve)).toBeGreaterThan(3);
          expect(drawn.labels).toHaveLength(5);
          const { frame } = drawn;
          for (const { text, box, px, fill } of drawn.labels) {
            expect(contrast(fill), text!).toBeGreaterThan(3);
            // Readable in the default window, where the chart is about 195 px wide.
            expect(px, text!).toBeGreaterThan(9.95);
            expect(box.left, text!).toBeGreaterThanOrEqual(frame.left);
            expect(box.right, text!).toBeLessThanOrEqual(frame.right);
            expect(box.top, text!).toBeGreaterThanOrEqual(frame.top);
            expect(box.bottom, text!).toBeLessThanOrEqual(frame.bottom);
          }
          // As the page's font draws them, no label stands on another.
          const labels = drawn.labels;
          labels.forEach((a, index) => {
            for (const b of labels.slice(index + 1)) {
              const apart =
                a.box.right <= b.box.left ||
                b.box.right <= a.box.left ||
                a.box.bottom <= b.box.top ||
                b.box.bottom <= a.box.top;
              expect(apart, `${a.text} / ${b.text}`).toBe(true);
            }
          });
        },
      );
    },
  );

  test('collapses to its strip and opens again through its own buttons', async () => {
    await withWorkbench({}, async (page) => {
      await page.getByRole('button', { name: 'Collapse results summary' }).click();
      await expect.poll(async () => (await panelWidths(page)).preview).toBeCloseTo(32, 0);
      expect((await storedFlags(page)).previewOpen).toBe(false);

      await page.getByRole('button', { name: 'Expand results summary' }).click();
      await expect.poll(async () => (await panelWidths(page)).preview).toBeGreaterThanOrEqual(220);
      expect((await storedFlags(page)).previewOpen).toBe(true);
      await page.getByRole('img', { name: 'Tolerance distribution comparison chart' }).waitFor();
    });
  });
});

describe('the project summary dialog', () => {
  test('scrolls a long project inside 90 % of the window, with its footer in view', async () => {
    await withWorkbench(
      { height: 720, storedState: { project: filledProject(36), activeChainId: 'seeded' } },
      async (page) => {
        const dialog = await openSummary(page, 'File', 'Project Summary…');
        expect(await dialog.locator('tbody tr').count()).toBe(40);
        const box = (await dialog.boundingBox())!;
        expect(box.height).toBeLessThanOrEqual(0.9 * 720 + 1);
        const viewport = dialog.locator('[data-slot="scroll-area-viewport"]');
        const { scrollHeight, clientHeight } = await viewport.evaluate((element) => ({
          scrollHeight: element.scrollHeight,
          clientHeight: element.clientHeight,
        }));
        expect(scrollHeight).toBeGreaterThan(clientHeight);
        await expect
          .poll(() => dialog.getByText(/^Total 40 chains · OK \d+ · NOK \d+ · NA \d+$/).isVisible())
          .toBe(true);
        const footer = (await dialog.locator('[data-slot="dialog-footer"]').boundingBox())!;
        expect(footer.y + footer.height).toBeLessThanOrEqual(box.y + box.height + 1);
      },
    );
  });

  // A long description and every chain's figures: the chain, Cp, Cpk and verdict columns must
  // stand within the box as it is shown, other columns narrowing or wrapping to make room.
  test.each([
    { width: 800, locale: 'en-US' },
    { width: 800, locale: 'zh-CN' },
    { width: 1024, locale: 'en-US' },
  ])(
    'shows the key columns without scrolling sideways at $width × 600 ($locale)',
    async ({ width, locale }) => {
      const project = filledProject();
      project.chains[2].header.calculatedInterface =
        'Shaft end play between the retaining ring and the outer bearing race';
      await withWorkbench(
        { width, height: 600, storedState: { project, activeChainId: 'seeded', locale } },
        async (page) => {
          const entry = locale === 'en-US' ? 'Project Summary…' : '项目汇总…';
          const dialog = await openSummary(page, locale === 'en-US' ? 'File' : '文件', entry);
          const placed = await dialog.locator('table').evaluate((table) => {
            const box = table.parentElement!.getBoundingClientRect();
            const cells = Array.from(table.querySelectorAll('th'));
            const inView = (index: number) => {
              const cell = cells[index].getBoundingClientRect();
              return cell.left >= box.left - 0.5 && cell.right <= box.right + 0.5;
            };
            return {
              scrolls: table.parentElement!.scrollWidth > table.parentElement!.clientWidth,
              chain: inView(0),
              cp: inView(8),
              cpk: inView(9),
              verdict: inView(11),
              // Figures are read whole: no number cell breaks over two lines.
              wrappedFigures: Array.from(table.querySelectorAll('td.font-mono')).filter((cell) => {
                const text = document.createRange();
                text.selectNodeContents(cell);
                return text.getClientRects().length > 1;
              }).length,
            };
          });
          expect(placed).toEqual({
            scrolls: false,
            chain: true,
            cp: true,
            cpk: true,
            verdict: true,
            wrappedFigures: 0,
          });
        },
      );
    },
  );

  // Headers wrap between words only (a hyphenated word may break after its hyphen), and the
  // figures of neighbouring columns stand at least 12 px apart.
  test.each([
    { width: 800, height: 600, locale: 'en-US' },
    { width: 800, height: 600, locale: 'zh-CN' },
    { width: 1366, height: 768, locale: 'en-US' },
    { width: 1366, height: 768, locale: 'zh-CN' },
  ])(
    "keeps its headers' words whole and its figures apart at $width × $height ($locale)",
    async ({ width, height, locale }) => {
      await withWorkbench(
        {
          width,
          height,
          storedState: { project: filledProject(), activeChainId: 'seeded', locale },
        },
        async (page) => {
          const entry = locale === 'en-US' ? 'Project Summary…' : '项目汇总…';
          const dialog = await openSummary(page, locale === 'en-US' ? 'File' : '文件', entry);
          await page.evaluate(() => document.fonts.ready);
          const { brokenWords, closest } = await dialog
            .locator('table')
            .evaluate(summaryTableSpacing);
          expect(brokenWords).toEqual([]);
          expect(closest).toBeGreaterThanOrEqual(11.5);
        },
      );
    },
  );
});

describe('the chart as SVG text', () => {
  test('loads as an image and draws on a canvas that stays readable', async () => {
    const seeded = createDefaultProject(true, 'en-US').chains[0];
    const analysis = analyzeChain(chainToWorkingCopy(seeded));
    const texts = ['en-US', 'zh-CN'].map((locale) =>
      renderDistributionChartSvg(analysis, -1, 1, locale)!,
    );
    await withWorkbench({}, async (page) => {
      for (const svg of texts) {
        const drawn = await page.evaluate(async (text) => {
          const url = URL.createObjectURL(new Blob([text], { type: 'image/svg+xml' }));
          const image = new Image();
          image.src = url;
          await image.decode();
          const canvas = document.createElement('canvas');
          canvas.width = image.naturalWidth;
          canvas.height = image.naturalHeight;
          const context = canvas.getContext('2d')!;
          context.drawImage(image, 0, 0);
          URL.revokeObjectURL(url);
          // Reading the pixels throws on a tainted canvas.
          const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
          let painted = 0;
          for (let index = 3; index < pixels.length; index += 4)
            if (pixels[index] > 0) painted += 1;
          return {
            width: image.naturalWidth,
            height: image.naturalHeight,
            painted,
            png: canvas.toDataURL('image/png').length,
          };
        }, svg);
        expect(drawn.width).toBe(320);
        expect(drawn.height).toBe(168);
        expect(drawn.painted).toBeGreaterThan(2000);
        expect(drawn.png).toBeGreaterThan(1000);
      }
    });
  });
});
