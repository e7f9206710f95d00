// Real project reports written by the PDF writer and read back with poppler's tools.
import { execFileSync } from 'node:child_process';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createChain, createProject } from '../model/factories';
import type { Project } from '../model';
import { linearRow } from '../test/testRows';
import {
  contentStreams,
  horizontalRules,
  rasterizeStandIn,
  readPdf,
  serveReportFont,
  squeeze,
  wordBoxes,
} from '../test/reportFixtures';
import { buildProjectPdf } from './projectReport';
import { rasterizeSvg } from './svgImage';
import { pdfBytes } from './reportDocument';
import { projectReportInput, type ReportSource } from './reportInputs';
import { analyzeChain } from '../analysis';
import { noUnreadableTexts } from '../store/unreadableTexts';

vi.mock('./svgImage', async (importOriginal) => ({
  ...(await importOriginal<typeof import('./svgImage')>()),
  rasterizeSvg: vi.fn(rasterizeStandIn),
}));

beforeEach(() => {
  serveReportFont();
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const nokRedFill = '0.863 0.149 0.149 rg';

/** Seeded chain 1, chain 2 without rows, chain 3 failing its target. */
function threeChainProject(): Project {
  const project = createProject('Gearbox');
  const empty = createChain('2');
  const failing = {
    ...createChain('3'),
    chainRows: [linearRow({ no: 1, partCode: 'X', nominalDim: 5, dimTolerance: 2, direction: 1 })],
  };
  failing.header = { ...failing.header, calculatedInterface: 'Cover gap' };
  return { ...project, chains: [...project.chains, empty, failing] };
}

function sourceOf(project: Project, locale: 'en-US' | 'zh-CN' = 'en-US'): ReportSource {
  const active = project.chains[0];
  return {
    project,
    activeChainId: active.id,
    header: active.header,
    specification: active.specification,
    chainRows: active.chainRows,
    analysis: analyzeChain(active),
    unreadableTexts: noUnreadableTexts,
    locale,
  };
}

const exportTime = new Date(2026, 5, 26, 10, 15, 30);

describe('the project report read back', { timeout: 120_000 }, () => {
  it('prints the summary, then every chain on pages of its own with sections from 1', async () => {
    const input = projectReportInput(sourceOf(threeChainProject()), exportTime);
    const bytes = await pdfBytes(await buildProjectPdf(input));
    const pdf = readPdf(bytes);
    const pages = pdf.pages.map(squeeze);
    expect(pages[0]).toContain('Project Tolerance Analysis Report');
    expect(pages[0]).toContain('Project：Gearbox · 3 chains');
    expect(pages[0]).toContain(`Exported：${input.exportedAt}`);
    expect(pages[0]).toContain('1 Project Summary');
    expect(pages[0]).toMatch(
      /ID 1 Z — -0\.3000 ±0\.3000 ±0\.1344 -1\.0000 1\.0000 2\.48 1\.74 1\.50 OK/,
    );
    expect(pages[0]).toMatch(
      /ID 3 - Cover gap Z Cover gap 5\.0000 ±2\.0000 ±0\.6667 -1\.0000 1\.0000 0\.50 -2\.00 1\.50 NOK/,
    );

    // Each chain starts a page with its label; its sections count from 1 again.
    const starts = pages.map((page, index) => [index, page.trimStart().split('\n')[0]] as const);
    const chainStarts = starts.filter(([, first]) => /^ID \d/.test(first));
    expect(chainStarts.map(([, first]) => first.trim())).toEqual([
      'ID 1',
      'ID 2',
      'ID 3 - Cover gap',
    ]);
    const chainText = (n: number) =>
      pages.slice(chainStarts[n][0], chainStarts[n + 1]?.[0] ?? pages.length).join('\n');
    expect(chainText(0)).toContain('1 Tolerance Chain Information');
    expect(chainText(0)).toContain('5 Analysis Results');
    expect(chainText(1)).toContain('4 Analysis Results');
    expect(chainText(1)).not.toContain('Tolerance Chain Diagram');
    expect(chainText(2)).toContain('Conclusion：NOK');

    // The same export time in every footer; red for NOK in the summary, the verdict and the Cpk.
    for (const page of pages) expect(page).toContain(`芬瓦拉 · Fenwara ${input.exportedAt}`);
    expect(contentStreams(bytes).split(nokRedFill)).toHaveLength(4);
    expect(pdf.fonts.trim().split('\n').slice(2)).toHaveLength(1);

    // The summary's and every chain page's tables end where the rules end.
    const rules = horizontalRules(bytes);
    expect(rules.length).toBeGreaterThan(pages.length + 3 * 6);
    for (const rule of rules) {
      expect([rule.left, rule.right], `the rule at y ${rule.y}`).toEqual([
        expect.closeTo(18, 6),
        expect.closeTo(192, 6),
      ]);
    }
  });

  it.each([
    [
      'en-US',
      [
        'Tolerance Chain',
        'Axis',
        'Description',
        'Nominal',
        'Result',
        'Tolerance',
        'Target',
        'Conclusion',
      ],
    ],
    [
      'zh-CN',
      ['公差链', '轴向', '描述', '名义结果', '极值公差', '规格下限', '规格上限', '目标', '结论'],
    ],
  ] as const)(
    'keeps every header word and figure of the summary whole in %s, descriptions legible',
    async (locale, headerWords) => {
      const descriptions = [
        'Cover to housing',
        'Shaft to bearing seat',
        'A very long description of the joint between the lid and the casing at its rear end',
      ];
      const project = createProject('Gearbox');
      const seeded = project.chains[0];
      const chains = descriptions.map((calculatedInterface, index) => ({
        ...seeded,
        id: `c${index}`,
        header: { ...seeded.header, interfaceId: String(index + 1), calculatedInterface },
      }));
      const input = projectReportInput(sourceOf({ ...project, chains }, locale), exportTime);
      const pdf = readPdf(await pdfBytes(await buildProjectPdf(input)));
      const summary = pdf.pages[0];
      for (const word of headerWords) expect(summary).toContain(word);
      expect(summary).toContain('Cover to housing');
      for (const figure of ['-0.3000', '±0.3000', '±0.1344', '-1.0000', '1.0000', '2.48', '1.74']) {
        expect(summary).toContain(figure);
      }
      // The long description takes a few lines, not one word or three letters a line.
      const words = new Set(descriptions[2].split(' '));
      const boxes = wordBoxes(pdf.path).filter(
        // Right of the chain label column, which holds the same words.
        (box) => box.page === 1 && words.has(box.word) && box.top > 60 && box.left > 47,
      );
      expect(
        Math.max(...boxes.map((box) => box.bottom)) - Math.min(...boxes.map((box) => box.top)),
      ).toBeLessThan(20);
      const printed = new Set(squeeze(summary).split(/\s+/));
      for (const word of words) expect(printed.has(word), word).toBe(true);
    },
  );

  it.each([
    ['en-US', ' (incomplete)', 'Row 1, tolerance: "2,0" is not a number and is left out'],
    ['zh-CN', '（不完整）', '第 1 行，公差：“2,0”不是数字，未计入计算'],
  ] as const)(
    'marks every chain whose figures leave typed text out, the active one or not (%s)',
    async (locale, mark, line) => {
      // Chain 3, not the active one, had its tolerance typed as "2,0": the row holds none, and
      // its verdict, NOK anyway, says so.
      const project = threeChainProject();
      const failing = project.chains[2];
      const row = { ...failing.chainRows[0], dimTolerance: null };
      const chains = [project.chains[0], project.chains[1], { ...failing, chainRows: [row] }];
      const source: ReportSource = {
        ...sourceOf({ ...project, chains }, locale),
        unreadableTexts: {
          a: { chainId: failing.id, rowId: row.id, field: 'dimTolerance', text: '2,0' },
        },
      };
      const input = projectReportInput(source, exportTime);
      const bytes = await pdfBytes(await buildProjectPdf(input));
      const pages = readPdf(bytes).pages.map(squeeze);
      expect(pages[0]).toContain(`1.50 NOK${mark}`);
      expect(pages[0].split(mark)).toHaveLength(2);
      const last = pages.at(-1)!;
      expect(last).toContain(`NOK${mark}`);
      expect(last).toContain(line);
      expect(pages.slice(0, -1).join('\n')).not.toContain(line);
      // In red: the summary's verdict, the chain's verdict, its mark, the notice's two lines and
      // the Cpk.
      expect(contentStreams(bytes).split(nokRedFill)).toHaveLength(7);
    },
  );

  it('prints infinite figures as NA in the summary and on the chain pages', async () => {
    const project = createProject('Overflow');
    const [first] = project.chains;
    const chain = {
      ...first,
      chainRows: [1, 2].map((no) =>
        linearRow({ no, partCode: `H${no}`, nominalDim: 1e308, dimTolerance: 1e308 }),
      ),
    };
    const input = projectReportInput(sourceOf({ ...project, chains: [chain] }), exportTime);
    const pdf = readPdf(await pdfBytes(await buildProjectPdf(input)));
    const text = squeeze(pdf.text);
    // μ and the worst case NA, σ in fixed-point (its digits wrap in the narrow column), Cpk NA.
    expect(squeeze(pdf.pages[0])).toMatch(
      /ID 1 Z — NA NA ±\d+ -1\.0000 1\.0000 0\.00 NA 1\.50 NOK/,
    );
    expect(text).toContain('Nominal Result NA');
    expect(text).toContain('Worst-case Tolerance NA');
    expect(text).not.toMatch(/Infinity|NaN|\de[+-]\d/);
  });

  it('prints the unsaved edits of the active chain', async () => {
    const project = createProject('Pump');
    const source = sourceOf(project);
    const edited = {
      ...source,
      header: { ...source.header, calculatedInterface: 'Edited, not saved' },
    };
    const input = projectReportInput(edited, exportTime);
    const text = squeeze(readPdf(await pdfBytes(await buildProjectPdf(input))).text);
    expect(text).toContain('Project：Pump · 1 chains');
    expect(text).toContain('ID 1 - Edited, not saved');
  });

  it('prints the report in Chinese', async () => {
    const input = projectReportInput(sourceOf(threeChainProject(), 'zh-CN'), exportTime);
    const text = squeeze(readPdf(await pdfBytes(await buildProjectPdf(input))).text);
    expect(text).toContain('项目公差分析报告');
    expect(text).toContain('项目：Gearbox · 3 公差链');
    expect(text).toContain('1 项目汇总');
    expect(text).toMatch(
      /编号 1 Z — -0\.3000 ±0\.3000 ±0\.1344 -1\.0000 1\.0000 2\.48 1\.74 1\.50 OK/,
    );
    expect(text).toContain('编号 3 — Cover gap');
  });

  it('keeps a picture that two chains share once, and places it for each', async () => {
    // Chains 1 and 2 alike (their pictures are the same), chain 3 different.
    const project = threeChainProject();
    const twin = { ...project.chains[0], id: 'twin', header: { ...project.chains[0].header } };
    const shared = { ...project, chains: [project.chains[0], twin, project.chains[2]] };
    const input = projectReportInput(sourceOf(shared), exportTime);
    vi.mocked(rasterizeSvg).mockClear();
    const { path, text } = readPdf(await pdfBytes(await buildProjectPdf(input)));
    expect(rasterizeSvg).toHaveBeenCalledTimes(4);
    const placed = execFileSync('pdfimages', ['-list', path], { encoding: 'utf8' })
      .trim()
      .split('\n')
      .slice(2)
      .map((line) => line.trim().split(/\s+/));
    // Columns: page, number, type, width, height, ..., object id.
    expect(placed).toHaveLength(6);
    expect(new Set(placed.map((columns) => columns[10])).size).toBe(4);
    expect(squeeze(text).match(/4 Tolerance Chain Diagram/g)).toHaveLength(3);
  });
});
