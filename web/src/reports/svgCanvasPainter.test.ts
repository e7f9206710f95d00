import { describe, expect, it } from 'vitest';
import { chainDiagramSvgMarkup } from '../diagram/chainDiagramSvgMarkup';
import { renderDistributionChartSvg } from '../results/distributionChartSvg';
import { chainInput } from '../test/reportFixtures';
import { linearRow, shaftHoleRow } from '../test/testRows';
import { parseSvg, svgPainter } from './svgCanvasPainter';

describe('svgPainter', () => {
  // Every element and attribute the reports' pictures use must be drawn here, or each report
  // falls back to the slow decoding as an image.
  it.each([
    ['the seeded chain', chainInput()],
    [
      'fits of every alignment, an open limit, Chinese texts',
      chainInput({
        locale: 'zh-CN',
        specification: { lowerLimit: 'NA', upperLimit: 2 },
        chainRows: [
          linearRow({ no: 1, partCode: 'A<&>', nominalDim: 5, dimTolerance: 0.1, direction: 1 }),
          ...(['left', 'right', 'center'] as const).map((shaftHoleAlign, index) =>
            shaftHoleRow({
              no: index + 2,
              holeNominal: 10,
              shaftNominal: 9 - index,
              shaftHoleAlign,
            }),
          ),
        ],
      }),
    ],
  ])('draws the diagram and the chart of %s itself', (_, input) => {
    const { chainRows, specification, analysis, locale } = input;
    const diagram = chainDiagramSvgMarkup(chainRows, specification, analysis, locale);
    const chart = renderDistributionChartSvg(
      analysis,
      specification.lowerLimit,
      specification.upperLimit,
      locale,
    );
    expect(diagram).toBeDefined();
    expect(chart).toBeDefined();
    expect(svgPainter(diagram!)).not.toBeNull();
    expect(svgPainter(chart!)).not.toBeNull();
  });

  it.each([
    ['an embedded image', '<svg viewBox="0 0 9 9"><image href="x.png"/></svg>'],
    ['a transform', '<svg viewBox="0 0 9 9"><g transform="scale(2)"><line/></g></svg>'],
    ['a nested drawing', '<svg viewBox="0 0 9 9"><svg><line/></svg></svg>'],
    ['a style sheet', '<svg viewBox="0 0 9 9"><style>line{}</style></svg>'],
    ['text that is not SVG', 'not a picture'],
    ['an unclosed element', '<svg viewBox="0 0 9 9"><g><line/></svg>'],
  ])('leaves %s to the web view', (_, svg) => {
    expect(svgPainter(svg)).toBeNull();
  });
});

describe('parseSvg', () => {
  it('reads elements, attributes in either quotes, entities and text', () => {
    const root = parseSvg(
      `<?xml version="1.0"?><svg viewBox='0 0 4 2'><text x="1" fill='#000'>A&lt;B &amp; &#x3bc;<tspan dx="3">C</tspan></text></svg>`,
    );
    const text = root?.children[0];
    expect(root?.attributes.viewBox).toBe('0 0 4 2');
    expect(text?.attributes).toEqual({ x: '1', fill: '#000' });
    expect(text?.children.map((child) => child.text ?? child.name)).toEqual(['A<B & μ', 'tspan']);
  });
});
