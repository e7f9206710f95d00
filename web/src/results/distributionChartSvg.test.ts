// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { analyzeChain } from '../analysis';
import type { LimitValue } from '../model';
import { overlappingTexts, textExtents, textsOutside } from '../test/svgTextExtents';
import { seedRows, workingCopy } from '../test/testRows';
import { distributionChartStyle, type ChartAnalysis } from './distributionChartGeometry';
import { renderDistributionChartSvg } from './distributionChartSvg';

const seeded = analyzeChain(workingCopy(seedRows()));
const svgNamespace = 'http://www.w3.org/2000/svg';

/** Parses as XML; a document that is not well formed fails the test here. */
function parseSvg(text: string): Element {
  const document = new DOMParser().parseFromString(text, 'image/svg+xml');
  expect(document.getElementsByTagName('parsererror')).toHaveLength(0);
  return document.documentElement;
}

function attributes(element: Element, names: string[]): Record<string, string | null> {
  return Object.fromEntries(names.map((name) => [name, element.getAttribute(name)]));
}

const lineAttributes = ['stroke', 'stroke-width', 'stroke-dasharray'];
const textAttributes = ['text-anchor', 'fill', 'font-size', 'font-family'];

describe('the SVG text of the seeded chain', () => {
  const root = parseSvg(renderDistributionChartSvg(seeded, -1, 1, 'en-US')!);
  const children = [...root.children];

  it('is an SVG document of 320 × 168 that names itself for screen readers', () => {
    expect(root.namespaceURI).toBe(svgNamespace);
    expect(root.localName).toBe('svg');
    expect(attributes(root, ['viewBox', 'width', 'height', 'role', 'aria-label'])).toEqual({
      viewBox: '0 0 320 168',
      width: '320',
      height: '168',
      role: 'img',
      'aria-label': 'Tolerance distribution comparison chart',
    });
  });

  it('draws baseline, in-spec area, curve, limit groups, markers and μ, in this order', () => {
    expect(children.map((element) => element.localName)).toEqual([
      'line', // baseline
      'path', // in-spec area; both out-of-spec bands are too flat to fill
      'path', // curve
      'g', // LSL
      'g', // USL
      'line', // −3σ
      'line', // +3σ
      'line', // lower target
      'line', // upper target
      'text', // target label
      'text', // Cpk label
      'line', // μ
      'text', // μ label
    ]);
    for (const group of children.filter((element) => element.localName === 'g')) {
      expect([...group.children].map((element) => element.localName)).toEqual(['line', 'text']);
    }
  });

  it('takes its strokes and fills from the chart style', () => {
    const style = distributionChartStyle;
    const [baseline, inSpec, curve, lsl, , minus3, plus3, targetLow, targetHigh] = children;
    expect(attributes(baseline, lineAttributes)).toEqual({
      stroke: '#d4d4d4',
      'stroke-width': '1',
      'stroke-dasharray': null,
    });
    expect(inSpec.getAttribute('fill')).toBe(style.inSpec);
    expect(attributes(curve, ['fill', ...lineAttributes])).toEqual({
      fill: 'none',
      stroke: '#525252',
      'stroke-width': '1.2',
      'stroke-dasharray': null,
    });
    expect(attributes(lsl.children[0], ['y1', 'y2', ...lineAttributes])).toEqual({
      y1: '119',
      y2: '124',
      stroke: style.specLimitStroke,
      'stroke-width': '1',
      'stroke-dasharray': null,
    });
    for (const line of [minus3, plus3]) {
      expect(attributes(line, ['y1', 'y2', ...lineAttributes])).toEqual({
        y1: '14',
        y2: '124',
        stroke: style.processSpreadStroke,
        'stroke-width': '1',
        'stroke-dasharray': style.processSpreadStrokeDasharray,
      });
    }
    for (const line of [targetLow, targetHigh]) {
      expect(attributes(line, lineAttributes)).toEqual({
        stroke: style.targetCpkStroke,
        'stroke-width': '1',
        'stroke-dasharray': style.targetCpkStrokeDasharray,
      });
    }
    expect(children[11].getAttribute('stroke')).toBe(style.meanStroke);
  });

  it('writes every label centred in sans-serif, in its colour and size', () => {
    const texts = [...root.getElementsByTagName('text')].map((text) => ({
      text: text.textContent,
      y: text.getAttribute('y'),
      ...attributes(text, textAttributes),
    }));
    const label = (text: string, y: string, fill: string, size: string) => ({
      text,
      y,
      'text-anchor': 'middle',
      fill,
      'font-size': size,
      'font-family': 'sans-serif',
    });
    expect(texts).toEqual([
      label('LSL -1', '136', '#737373', '8'),
      label('USL 1', '136', '#737373', '8'),
      label('Target Cpk 1.50', '146', '#d97706', '7'),
      label('Cpk 1.74', '146', '#64748b', '7'),
      label('μ -0.300', '134', '#0d9488', '8'),
    ]);
  });

  it('writes coordinates unrounded, in their shortest form', () => {
    const lsl = children[3].children[0];
    expect(Number(lsl.getAttribute('x1'))).toBeCloseTo(23.19567684955438, 12);
    expect(children[2].getAttribute('d')).toMatch(/^M 14 124 L 14 123\.99999\d+ L /);
  });
});

describe('the language of the SVG text', () => {
  it.each([
    ['en-US', 'Tolerance distribution comparison chart', 'Target Cpk 1.50'],
    ['zh-CN', '公差分布对比图', '目标 Cpk 1.50'],
    // Only "en-US" is English; every other tag gets the Chinese texts.
    ['zh', '公差分布对比图', '目标 Cpk 1.50'],
    ['en-GB', '公差分布对比图', '目标 Cpk 1.50'],
  ])('%s', (locale, ariaLabel, targetLabel) => {
    const root = parseSvg(renderDistributionChartSvg(seeded, -1, 1, locale)!);
    expect(root.getAttribute('aria-label')).toBe(ariaLabel);
    const texts = [...root.getElementsByTagName('text')].map((text) => text.textContent);
    expect(texts).toContain(targetLabel);
    expect(texts).toContain('Cpk 1.74');
  });

  it('is English when no locale is given', () => {
    const root = parseSvg(renderDistributionChartSvg(seeded, -1, 1)!);
    expect(root.getAttribute('aria-label')).toBe('Tolerance distribution comparison chart');
  });
});

describe('every label inside the chart and clear of the others', () => {
  const plain = (mean: number, sigmaTotal: number, cpk: number | 'NA', targetCpk = 1.5) =>
    ({ mean, sigmaTotal, cpk, targetCpk }) satisfies ChartAnalysis;
  // A gasket chain: limits 1.885 and 2.635 derived from the gasket, far apart for its σ.
  const gasket = plain(2.32, 0.02, 5.25);

  it.each<[string, ChartAnalysis, LimitValue | null, LimitValue | null, string]>([
    ['limits half a σ inside each edge', seeded, -1.885, 1.635, 'en-US'],
    ['limits half a σ inside each edge, in Chinese', seeded, -1.885, 1.635, 'zh-CN'],
    ['a gasket chain', gasket, 1.885, 2.635, 'en-US'],
    ['a gasket chain, in Chinese', gasket, 1.885, 2.635, 'zh-CN'],
    ['only a lower limit, far below μ', plain(0, 1, 4.2), -12.625, null, 'en-US'],
    ['only an upper limit, far above μ', plain(0, 1, 4.2), 'NA', 12.625, 'zh-CN'],
    ['a target line at the right edge', plain(0, 1, 1, 1.01), -3, 30, 'zh-CN'],
    ['μ far below an upper limit', plain(-1000.25, 1, 'NA'), 'NA', -875.5, 'en-US'],
    // μ beside a limit: its label would stand on the limit's.
    ['μ just inside the lower limit', plain(-0.9, 0.03, 1.11), -1, 1, 'en-US'],
    ['μ just inside the upper limit', plain(0.95, 0.01, 1.67), -1, 1, 'zh-CN'],
    ['μ on the lower limit', plain(-1, 0.1, 0), -1, 1, 'en-US'],
    ['μ just past the upper limit', plain(1.02, 0.05, -0.13), -1, 1, 'en-US'],
    ['μ beside its only limit', plain(2.4, 0.05, 0.33), 'NA', 2.45, 'zh-CN'],
    ['μ between two close limits', plain(0.01, 0.05, 0.27), -0.05, 0.05, 'en-US'],
  ])('%s', (_name, analysis, lower, upper, locale) => {
    const root = parseSvg(renderDistributionChartSvg(analysis, lower, upper, locale)!);
    expect(textsOutside(root)).toEqual([]);
    expect(overlappingTexts(root)).toEqual([]);
  });

  it('lifts μ above its line only where its label would cover a limit', () => {
    const meanY = (analysis: ChartAnalysis) => {
      const root = parseSvg(renderDistributionChartSvg(analysis, -1, 1)!);
      return [...root.getElementsByTagName('text')]
        .find((text) => text.textContent?.startsWith('μ'))!
        .getAttribute('y');
    };
    expect(meanY(seeded)).toBe('134');
    expect(Number(meanY(plain(-0.9, 0.03, 1.11)))).toBeLessThan(14);
  });

  it('keeps two limit labels that would meet apart, each on its own side', () => {
    const root = parseSvg(renderDistributionChartSvg(plain(0, 1, 0.03), -0.125, 0.125)!);
    const extents = textExtents(root);
    const lower = extents.find(({ text }) => text === 'LSL -0.125')!;
    const upper = extents.find(({ text }) => text === 'USL 0.125')!;
    expect(lower.right).toBeLessThan(upper.left);
  });
});

describe('values that are not finite numbers', () => {
  const base = { mean: 0, sigmaTotal: 1, cpk: 1, targetCpk: 1.5 } satisfies ChartAnalysis;

  it.each<{
    name: string;
    input: ChartAnalysis;
    lower: LimitValue | null;
    upper: LimitValue | null;
    labels: string[] | null;
  }>([
    {
      name: 'an infinite Cpk and a NaN target print NA',
      input: { ...base, cpk: Infinity, targetCpk: NaN },
      lower: -3,
      upper: 3,
      labels: ['LSL -3', 'USL 3', 'Target Cpk NA', 'Cpk NA', 'μ 0'],
    },
    {
      name: 'a NaN Cpk prints NA',
      input: { ...base, cpk: NaN },
      lower: -3,
      upper: 3,
      labels: ['LSL -3', 'USL 3', 'Target Cpk 1.50', 'Cpk NA', 'μ 0'],
    },
    {
      // A limit that cannot be placed is left out like an open one.
      name: 'an infinite upper limit is drawn as open',
      input: base,
      lower: -3,
      upper: Infinity,
      labels: ['LSL -3', 'Target Cpk 1.50', 'Cpk 1.00', 'μ 0'],
    },
    {
      name: 'a σ so wide that its square overflows still draws',
      input: { ...base, sigmaTotal: 1e200, cpk: 'NA' },
      lower: 'NA',
      upper: 'NA',
      labels: ['μ 0'],
    },
    {
      name: 'limits and a mean beyond 1e21 print in fixed-point',
      input: { ...base, mean: 2e21, sigmaTotal: 1e21, cpk: 1 },
      lower: -1e21,
      upper: 5e21,
      labels: [
        'LSL -1000000000000000000000',
        'USL 5000000000000000000000',
        'Target Cpk 1.50',
        'Cpk 1.00',
        'μ 2000000000000000000000',
      ],
    },
    {
      name: 'a NaN mean draws nothing',
      input: { ...base, mean: NaN },
      lower: -3,
      upper: 3,
      labels: null,
    },
    {
      name: 'an infinite mean draws nothing',
      input: { ...base, mean: -Infinity },
      lower: -3,
      upper: 3,
      labels: null,
    },
    {
      // The range would be wider than the largest double: no scale, no chart.
      name: 'limits at the ends of the double range draw nothing',
      input: base,
      lower: -1.7e308,
      upper: 1.7e308,
      labels: null,
    },
  ])('$name', ({ input, lower, upper, labels }) => {
    const text = renderDistributionChartSvg(input, lower, upper);
    if (labels === null) {
      expect(text).toBeUndefined();
      return;
    }
    expect(text).toBeDefined();
    expect(text).not.toMatch(/NaN|Infinity/);
    const root = parseSvg(text!);
    const numbers = [...root.querySelectorAll('*')].flatMap((element) =>
      ['x', 'y', 'x1', 'y1', 'x2', 'y2']
        .map((name) => element.getAttribute(name))
        .filter((value) => value !== null)
        .map(Number),
    );
    expect(numbers.length).toBeGreaterThan(0);
    expect(numbers.every(Number.isFinite)).toBe(true);
    for (const path of root.getElementsByTagName('path')) {
      const coordinates = path
        .getAttribute('d')!
        .split(' ')
        .filter((part) => !/^[MLZ]$/.test(part));
      expect(coordinates.map(Number).every(Number.isFinite)).toBe(true);
    }
    expect([...root.getElementsByTagName('text')].map((node) => node.textContent)).toEqual(labels);
  });
});
