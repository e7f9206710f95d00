// @vitest-environment jsdom
import { render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { analyzeChain } from '../analysis';
import type { Locale } from '../i18n';
import type { LimitValue } from '../model';
import { useAppStore } from '../store';
import { overlappingTexts, textsOutside, viewBoxOf } from '../test/svgTextExtents';
import { seedRows, workingCopy } from '../test/testRows';
import { DistributionChart } from './DistributionChart';
import type { ChartAnalysis } from './distributionChartGeometry';
import { renderDistributionChartSvg } from './distributionChartSvg';

const pristine = useAppStore.getState();

beforeEach(() => {
  useAppStore.setState(pristine, true);
  localStorage.clear();
});

const seeded = analyzeChain(workingCopy(seedRows()));
const plain = (mean: number, sigmaTotal: number, cpk: number | 'NA', targetCpk = 1.5) => ({
  mean,
  sigmaTotal,
  cpk,
  targetCpk,
});

const drawnAttributes = ['x1', 'y1', 'x2', 'y2', 'd', 'x', 'y', 'font-size', 'text-anchor'];

/** The drawn elements in document order, with what places them; groups only hold them. */
function drawing(svg: Element) {
  const drawn = ['line', 'path', 'text'];
  return [...svg.querySelectorAll('*')]
    .filter((element) => drawn.includes(element.localName))
    .map((element) => ({
      tag: element.localName,
      text: element.localName === 'text' ? element.textContent : null,
      ...Object.fromEntries(drawnAttributes.map((name) => [name, element.getAttribute(name)])),
    }));
}

describe('DistributionChart', () => {
  it.each<[string, ChartAnalysis, LimitValue | null, LimitValue | null, Locale]>([
    ['the seeded chain', seeded, -1, 1, 'en-US'],
    ['the seeded chain in Chinese', seeded, -1, 1, 'zh-CN'],
    ['both limits open', plain(0, 1, 'NA'), 'NA', 'NA', 'en-US'],
    ['only a USL', plain(0, 1, 2), null, 6, 'en-US'],
    ['a target line next to its limit', plain(0, 1, 1, 1.01), -3, 30, 'en-US'],
    ['a mean far below the lower limit', plain(0, 1, -10 / 3), 10, 20, 'en-US'],
    ['labels held inside at both edges', seeded, -1.885, 1.635, 'zh-CN'],
  ])(
    'draws what the SVG text holds, in the same order: %s',
    (_name, analysis, lower, upper, locale) => {
      useAppStore.setState({ locale });
      const { container } = render(
        <DistributionChart analysis={analysis} lowerLimit={lower} upperLimit={upper} />,
      );
      const onScreen = container.querySelector('svg')!;
      const svgText = renderDistributionChartSvg(analysis, lower, upper, locale)!;
      const document = new DOMParser().parseFromString(svgText, 'image/svg+xml');
      const fromText = drawing(document.documentElement);
      expect(fromText.length).toBeGreaterThan(3);
      expect(drawing(onScreen)).toEqual(fromText);
      expect(onScreen.getAttribute('viewBox')).toBe('0 0 320 168');
      expect(onScreen.getAttribute('aria-label')).toBe(
        document.documentElement.getAttribute('aria-label'),
      );
    },
  );

  it('names itself in the current language', () => {
    useAppStore.setState({ locale: 'zh-CN' });
    render(<DistributionChart analysis={seeded} lowerLimit={-1} upperLimit={1} />);
    expect(screen.getByRole('img', { name: '公差分布对比图' })).toBeInTheDocument();
  });

  it.each([
    ['σ of 0', 0],
    ['an infinite σ', Infinity],
    ['σ NaN', NaN],
  ])('shows the notice instead of a chart for %s', (_name, sigma) => {
    render(
      <DistributionChart analysis={plain(-0.3, sigma, 'NA')} lowerLimit={-1} upperLimit={1} />,
    );
    expect(screen.queryByRole('img')).toBeNull();
    expect(
      screen.getByText('Valid mu and sigma are required to draw the distribution'),
    ).toBeInTheDocument();
  });
});

describe('DistributionChart drawn small in the results panel', () => {
  /** Lays the chart out at this width, as the panel would. */
  function drawnAt(widthPx: number) {
    vi.spyOn(SVGElement.prototype, 'getBoundingClientRect').mockReturnValue(
      DOMRect.fromRect({ width: widthPx, height: widthPx / 2 }),
    );
  }
  afterEach(() => vi.restoreAllMocks());

  const shapes = (svg: Element) => drawing(svg).filter(({ tag }) => tag !== 'text');

  it.each<[string, number, ChartAnalysis, LimitValue | null, LimitValue | null, Locale]>([
    // The results panel's width in the default window of 800 × 600.
    ['the seeded chain at 195 px', 195, seeded, -1, 1, 'en-US'],
    ['the seeded chain at 195 px in Chinese', 195, seeded, -1, 1, 'zh-CN'],
    ['labels held inside at both edges', 195, seeded, -1.885, 1.635, 'en-US'],
    ['μ just inside the lower limit', 195, plain(-0.9, 0.03, 1.11), -1, 1, 'zh-CN'],
    [
      'a Cpk that misses its target by a hair',
      195,
      plain(0.5, 0.0556, 1.4979),
      'NA',
      1.25,
      'en-US',
    ],
    ['a narrower panel', 150, seeded, -1, 1, 'en-US'],
    ['a panel in a window of 1920 px', 349, plain(0.95, 0.01, 1.67), -1, 1, 'en-US'],
  ])(
    '%s: labels of 10 px or more, inside, none on another',
    (_name, widthPx, analysis, lower, upper, locale) => {
      useAppStore.setState({ locale });
      drawnAt(widthPx);
      const { container } = render(
        <DistributionChart analysis={analysis} lowerLimit={lower} upperLimit={upper} />,
      );
      const svg = container.querySelector('svg')!;
      const pxPerUnit = widthPx / viewBoxOf(svg).width;
      const texts = [...svg.querySelectorAll('text')];
      expect(texts.length).toBeGreaterThan(0);
      for (const text of texts) {
        expect(
          Number(text.getAttribute('font-size')) * pxPerUnit,
          text.textContent!,
        ).toBeGreaterThanOrEqual(10 - 1e-9);
      }
      expect(textsOutside(svg)).toEqual([]);
      expect(overlappingTexts(svg)).toEqual([]);
      // The plot itself is the reports' own; only the labels and their frame grow.
      const report = renderDistributionChartSvg(analysis, lower, upper, locale)!;
      expect(shapes(svg)).toEqual(
        shapes(new DOMParser().parseFromString(report, 'image/svg+xml').documentElement),
      );
    },
  );

  it('draws limits too long for 10 px as large as fits, each inside and clear of the other', () => {
    drawnAt(150);
    const { container } = render(
      <DistributionChart
        analysis={plain(0, 5000, 0.82)}
        lowerLimit={-12345.678}
        upperLimit={12345.678}
      />,
    );
    const svg = container.querySelector('svg')!;
    const sizes = [...svg.querySelectorAll('text')].map((text) =>
      Number(text.getAttribute('font-size')),
    );
    // Larger than in the reports, though not 10 px.
    expect(Math.min(...sizes)).toBeGreaterThan(7);
    expect(textsOutside(svg)).toEqual([]);
    expect(overlappingTexts(svg)).toEqual([]);
  });

  it("keeps the reports' frame where the panel is wide enough for their labels", () => {
    drawnAt(460);
    const { container } = render(
      <DistributionChart analysis={seeded} lowerLimit={-1} upperLimit={1} />,
    );
    expect(container.querySelector('svg')!.getAttribute('viewBox')).toBe('0 0 320 168');
  });
});
