import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { shotsDir, withBuiltPage } from './support/session';
import { type WorkbenchOptions, withWorkbench as sharedWithWorkbench } from './support/workbench';

const session = withBuiltPage();

const withHelp = (options: WorkbenchOptions, body: (page: Page) => Promise<void>) =>
  sharedWithWorkbench(session, options, body);

/** Opens the guide from the activity bar and waits until its first topic is typeset. */
async function openGuide(page: Page, helpLabel: string) {
  await page.getByRole('button', { name: helpLabel, exact: true }).click();
  await page.locator('[data-slot="guide-article"] h1').waitFor();
}

async function showTopic(page: Page, title: string) {
  await page.locator('nav button', { hasText: title }).click();
  await expect
    .poll(() => page.locator('[data-slot="help-view"] section h1').first().innerText())
    .toBe(title);
  await page.evaluate(() => document.fonts.ready);
}

/** Pictures of the shown topic once they have finished loading. */
function pictures(page: Page) {
  return page.evaluate(async () => {
    const images = Array.from(
      document.querySelectorAll<HTMLImageElement>('[data-slot="guide-article"] img'),
    );
    await Promise.all(images.map((image) => image.decode().catch(() => undefined)));
    return images.map((image) => ({
      src: image.getAttribute('src'),
      width: image.naturalWidth,
      caption: image.closest('figure')?.querySelector('figcaption')?.textContent,
    }));
  });
}

const guides = [
  {
    browserLanguage: 'zh-CN',
    interfaceLocale: 'en-US',
    helpLabel: 'Help',
    listTitle: '帮助文档',
    topics: ['使用指南', '统一尺寸链叠算', '孔轴公差', '统计学与过程能力', '垫片与 TIM 压缩'],
    firstHeading: 'Fenwara 使用指南',
    pictureSuffix: /^\/help\/images\/[a-z-]+\.svg$/,
  },
  {
    browserLanguage: 'en-US',
    interfaceLocale: 'zh-CN',
    helpLabel: '帮助',
    listTitle: 'Help Docs',
    topics: [
      'User Guide',
      'Unified Stack Calculation',
      'Shaft/Hole Tolerance',
      'Statistics and Process Capability',
      'Gasket and TIM Compression',
    ],
    firstHeading: 'Fenwara User Guide',
    pictureSuffix: /^\/help\/images\/[a-z-]+\.en\.svg$/,
  },
] as const;

describe.each(guides)('the guide on a $browserLanguage system', (guide) => {
  const options = {
    browserLanguage: guide.browserLanguage,
    storedState: { locale: guide.interfaceLocale },
  };

  test('follows the system language, not the interface locale', async () => {
    await withHelp(options, async (page) => {
      await openGuide(page, guide.helpLabel);
      await expect.poll(() => page.locator('aside h2').innerText()).toBe(guide.listTitle);
      expect(await page.locator('[data-slot="guide-article"] h1').innerText()).toBe(
        guide.firstHeading,
      );
      expect(await page.locator('nav button span:first-child').allInnerTexts()).toEqual(
        guide.topics,
      );
    });
  });

  test('typesets every topic without a rejected formula, and every picture loads', async () => {
    await withHelp(options, async (page) => {
      await openGuide(page, guide.helpLabel);
      for (const title of guide.topics) {
        await showTopic(page, title);
        expect(await page.locator('.katex-error').count()).toBe(0);
        const shown = await pictures(page);
        expect(shown).toHaveLength(1);
        expect(shown[0].src).toMatch(guide.pictureSuffix);
        expect(shown[0].width).toBeGreaterThan(0);
        expect(shown[0].caption).toBeTruthy();
      }
      // The math fonts come with the guide's own files, not from the system.
      expect(await page.evaluate(() => document.fonts.check('16px KaTeX_Main'))).toBe(true);
      const fontFiles = await page.evaluate(() =>
        performance
          .getEntriesByType('resource')
          .map((entry) => entry.name)
          .filter((name) => name.includes('KaTeX_')),
      );
      expect(fontFiles.length).toBeGreaterThan(0);
      const origin = new URL(session.url).origin;
      expect(fontFiles.every((name) => name.startsWith(origin))).toBe(true);
    });
  });

  test('at 800 x 600 a display formula wider than its column scrolls sideways in its own block', async () => {
    await withHelp({ ...options, width: 800, height: 600 }, async (page) => {
      await openGuide(page, guide.helpLabel);
      let wide = 0;
      for (const title of guide.topics) {
        await showTopic(page, title);
        const shown = await page.evaluate(() => {
          const article = document.querySelector('[data-slot="guide-article"]')!;
          const column = article.getBoundingClientRect();
          const view = article.closest<HTMLElement>('[data-slot="scroll-area-viewport"]')!;
          const formulas = Array.from(article.querySelectorAll<HTMLElement>('.katex-display'));
          return {
            viewScrollsSideways: view.scrollWidth > view.clientWidth,
            outside: formulas.filter((f) => f.getBoundingClientRect().right > column.right + 0.5)
              .length,
            wide: formulas
              .filter((formula) => formula.scrollWidth > formula.clientWidth)
              .map((formula) => {
                // Scrolled to its end, the formula's last part comes into its block.
                formula.scrollLeft = formula.scrollWidth;
                const block = formula.getBoundingClientRect();
                const end = formula.querySelector('.katex-html')!.getBoundingClientRect().right;
                return {
                  scrolled: formula.scrollLeft === formula.scrollWidth - formula.clientWidth,
                  endInBlock: end <= block.right + 0.5,
                };
              }),
          };
        });
        expect(shown.viewScrollsSideways).toBe(false);
        expect(shown.outside).toBe(0);
        for (const formula of shown.wide)
          expect(formula).toEqual({ scrolled: true, endInBlock: true });
        wide += shown.wide.length;
      }
      // Some formula of the guide is too wide for the column at this size.
      expect(wide).toBeGreaterThan(0);
    });
  });

  test('screenshots of two topics for a person to look at', async () => {
    await withHelp(options, async (page) => {
      await openGuide(page, guide.helpLabel);
      for (const index of [1, 3]) {
        await showTopic(page, guide.topics[index]);
        await page.screenshot({ path: `${shotsDir}help-${guide.browserLanguage}-${index}.png` });
      }
    });
  });
});

describe('the help view layout', () => {
  test('a long topic scrolls inside its own area while both header strips stay', async () => {
    await withHelp({ browserLanguage: 'en-US', height: 600 }, async (page) => {
      await openGuide(page, 'Help');
      await showTopic(page, 'Statistics and Process Capability');
      const area = page.locator(
        '[data-slot="help-view"] section [data-slot="scroll-area-viewport"]',
      );
      const strips = page.locator('[data-slot="help-view"] .border-b.shrink-0');
      const before = await strips.evaluateAll((all) =>
        all.map((s) => s.getBoundingClientRect().top),
      );
      expect(await area.evaluate((el) => el.scrollHeight > el.clientHeight)).toBe(true);
      await area.hover();
      await page.mouse.wheel(0, 800);
      await expect.poll(() => area.evaluate((el) => el.scrollTop)).toBeGreaterThan(0);
      expect(
        await strips.evaluateAll((all) => all.map((s) => s.getBoundingClientRect().top)),
      ).toEqual(before);
      expect(await page.evaluate(() => document.scrollingElement!.scrollTop)).toBe(0);
    });
  });

  test('in a narrow window wide tables and formulas scroll in their own boxes', async () => {
    await withHelp({ browserLanguage: 'zh-CN', width: 640, height: 700 }, async (page) => {
      await openGuide(page, 'Help');
      for (const title of ['统一尺寸链叠算', '孔轴公差']) {
        await showTopic(page, title);
        const overflow = await page.evaluate(() => {
          const article = document.querySelector('[data-slot="guide-article"]')!;
          const right = article.getBoundingClientRect().right;
          const boxes = Array.from(article.querySelectorAll('.katex-display, div:has(> table)'));
          return {
            sticksOut: Array.from(article.children)
              .filter((child) => child.getBoundingClientRect().right > right + 0.5)
              .map((child) => child.tagName),
            scrollingBoxes: boxes.filter((box) => box.scrollWidth > box.clientWidth).length,
          };
        });
        expect(overflow.sticksOut).toEqual([]);
        expect(overflow.scrollingBoxes).toBeGreaterThan(0);
      }
    });
  });

  test('shades the even body rows of a table and leaves the odd ones', async () => {
    await withHelp({ browserLanguage: 'en-US' }, async (page) => {
      await openGuide(page, 'Help');
      const backgrounds = await page
        .locator('[data-slot="guide-article"] table')
        .first()
        .evaluate((table) =>
          Array.from(table.querySelectorAll('tbody tr')).map(
            (row) => getComputedStyle(row).backgroundColor,
          ),
        );
      const clear = 'rgba(0, 0, 0, 0)';
      expect(backgrounds.filter((_, index) => index % 2 === 0).every((c) => c === clear)).toBe(
        true,
      );
      expect(backgrounds.filter((_, index) => index % 2 === 1).every((c) => c !== clear)).toBe(
        true,
      );
    });
  });
});

describe('loading the guide', () => {
  test('the first page loads neither the guide nor the math typesetter; the help button does', async () => {
    await withHelp({ browserLanguage: 'en-US' }, async (page) => {
      const loaded = () =>
        page.evaluate(() =>
          performance
            .getEntriesByType('resource')
            .map((entry) => new URL(entry.name).pathname.split('/').pop() ?? ''),
        );
      const help = (names: string[]) => names.filter((name) => /^(HelpView|KaTeX_)/.test(name));
      expect(help(await loaded())).toEqual([]);
      expect(await page.evaluate(() => document.querySelectorAll('.katex').length)).toBe(0);
      await openGuide(page, 'Help');
      await showTopic(page, 'Statistics and Process Capability');
      const names = help(await loaded());
      expect(names.some((name) => /^HelpView-.*\.js$/.test(name))).toBe(true);
      expect(names.some((name) => /^HelpView-.*\.css$/.test(name))).toBe(true);
      expect(names.some((name) => /^KaTeX_.*\.woff2$/.test(name))).toBe(true);
    });
  });
});

describe('the guide pictures', () => {
  const names = [
    'app-layout',
    'linear-stack',
    'shaft-hole-clearance',
    'cp-formula',
    'gasket-compression',
  ];
  const sizes = [
    [720, 320],
    [640, 120],
    [480, 160],
    [640, 160],
    [520, 180],
  ];
  test.each(
    names.flatMap((name, index) =>
      ['.svg', '.en.svg'].map((suffix) => ({ file: `${name}${suffix}`, size: sizes[index] })),
    ),
  )('$file has its size and is screenshotted for a person to look at', async ({ file, size }) => {
    const page = await session.browser.newPage({
      viewport: { width: size[0], height: size[1] },
    });
    try {
      await page.goto(new URL(`help/images/${file}`, session.url).href);
      const natural = await page.evaluate(async (address) => {
        const image = new Image();
        image.src = address;
        await image.decode();
        return [image.naturalWidth, image.naturalHeight];
      }, `/help/images/${file}`);
      expect(natural).toEqual(size);
      await page.screenshot({ path: `${shotsDir}picture-${file}.png` });
    } finally {
      await page.close();
    }
  });
});
