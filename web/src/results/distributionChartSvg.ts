// The distribution chart as a self-contained SVG document (text), for the reports. It carries its
// own colours and font so that it rasterises the same wherever it is drawn.
import { defaultLocale, lookupText, type Locale } from '../i18n';
import type { LimitValue } from '../model';
import {
  capabilityMarkerElements,
  distributionChartElements,
  type ChartElement,
  type ChartInk,
  type ChartLine,
  type ChartText,
} from './distributionChartElements';
import {
  chartViewBox,
  distributionChartGeometry,
  distributionChartStyle as style,
  type CapabilityMarkers,
  type ChartAnalysis,
} from './distributionChartGeometry';

const svgNamespace = 'http://www.w3.org/2000/svg';

/** Colours of the SVG text that the screen takes from the theme instead. */
const svgOnlyColours = { baseline: '#d4d4d4', curve: '#525252' } as const;

interface Stroke {
  stroke: string;
  width: number;
  dasharray?: string;
}

const strokes: Record<Exclude<ChartInk, 'outOfSpec' | 'inSpec'>, Stroke> = {
  baseline: { stroke: svgOnlyColours.baseline, width: 1 },
  curve: { stroke: svgOnlyColours.curve, width: 1.2 },
  specLimit: { stroke: style.specLimitStroke, width: style.specLimitStrokeWidth },
  processSpread: {
    stroke: style.processSpreadStroke,
    width: style.processSpreadStrokeWidth,
    dasharray: style.processSpreadStrokeDasharray,
  },
  targetCpk: {
    stroke: style.targetCpkStroke,
    width: style.targetCpkStrokeWidth,
    dasharray: style.targetCpkStrokeDasharray,
  },
  mean: { stroke: style.meanStroke, width: 1 },
};

function escapeXml(text: string): string {
  return text
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');
}

type AttributeValue = string | number | undefined;

// Numbers print in their shortest round-trip form, unrounded; the geometry hands over only finite
// ones.
function attributeText(value: string | number): string {
  return typeof value === 'number' ? String(value) : escapeXml(value);
}

function element(name: string, attributes: Record<string, AttributeValue>, content?: string) {
  const written = Object.entries(attributes)
    .filter((entry): entry is [string, string | number] => entry[1] !== undefined)
    .map(([key, value]) => ` ${key}="${attributeText(value)}"`)
    .join('');
  return content === undefined ? `<${name}${written}/>` : `<${name}${written}>${content}</${name}>`;
}

function lineSvg(line: ChartLine): string {
  const stroke = strokes[line.ink as keyof typeof strokes];
  return element('line', {
    x1: line.x1,
    y1: line.y1,
    x2: line.x2,
    y2: line.y2,
    stroke: stroke.stroke,
    'stroke-width': stroke.width,
    'stroke-dasharray': stroke.dasharray,
  });
}

function textColour(ink: ChartInk): string {
  return strokes[ink as keyof typeof strokes].stroke;
}

// The reports know two languages: English for "en-US", Chinese for every other tag.
function svgLocale(locale: string): Locale {
  return locale === 'en-US' ? 'en-US' : 'zh-CN';
}

function textSvg(text: ChartText): string {
  return element(
    'text',
    {
      x: text.x,
      y: text.y,
      'text-anchor': text.anchor,
      fill: textColour(text.ink),
      'font-size': text.size,
      'font-family': 'sans-serif',
    },
    escapeXml(text.text),
  );
}

/** The capability markers of the chart as SVG elements, one per line. */
export function capabilityMarkersSvg(
  markers: CapabilityMarkers,
  locale: Locale | (string & {}) = defaultLocale,
): string {
  return capabilityMarkerElements(markers, svgLocale(locale))
    .map((item) => (item.kind === 'line' ? lineSvg(item) : textSvg(item)))
    .join('\n');
}

function elementSvg(item: ChartElement, locale: Locale): string {
  switch (item.kind) {
    case 'line':
      return lineSvg(item);
    case 'area':
      return item.ink === 'curve'
        ? element('path', {
            d: item.d,
            fill: 'none',
            stroke: strokes.curve.stroke,
            'stroke-width': strokes.curve.width,
          })
        : element('path', { d: item.d, fill: style[item.ink] });
    case 'text':
      return textSvg(item);
    case 'limit':
      return element('g', {}, `\n${lineSvg(item.tick)}\n${textSvg(item.text)}\n`);
    case 'markers':
      return capabilityMarkersSvg(item.markers, locale);
  }
}

/**
 * The chart as an SVG document of 320 × 168, or undefined when it cannot be drawn (σ not a finite
 * number greater than 0). The texts are English for "en-US" and Chinese for any other locale.
 */
export function renderDistributionChartSvg(
  analysis: ChartAnalysis,
  lowerLimit: LimitValue | null | undefined,
  upperLimit: LimitValue | null | undefined,
  locale: Locale | (string & {}) = defaultLocale,
): string | undefined {
  const geometry = distributionChartGeometry(analysis, lowerLimit, upperLimit);
  if (!geometry) return undefined;
  const textLocale = svgLocale(locale);
  const body = distributionChartElements(geometry, textLocale)
    .map((item) => elementSvg(item, textLocale))
    .join('\n');
  const root = {
    xmlns: svgNamespace,
    viewBox: `0 0 ${chartViewBox.width} ${chartViewBox.height}`,
    width: String(chartViewBox.width),
    height: String(chartViewBox.height),
    role: 'img',
    'aria-label': lookupText(textLocale, 'chart.ariaLabel'),
  };
  return `${element('svg', root, `\n${body}\n`)}\n`;
}
