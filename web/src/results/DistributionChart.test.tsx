// @vitest-environment jsdom
import { render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import { analyzeChain } from '../analysis';
import type { Locale } from '../i18n';
import type { LimitValue } from '../model';
import { useAppStore } from '../store';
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
