// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { analyzeChain, type AnalysisResult } from '../analysis';
import type { Locale } from '../i18n';
import type { ChainRow, Specification } from '../model';
import {
  labelCollisions,
  linesThroughTexts,
  overlappingTexts,
  parseSvg,
  textsOutside,
} from '../test/svgTextExtents';
import { linearRow, seedRows, shaftHoleRow, specification, workingCopy } from '../test/testRows';
import { chainDiagramSvgMarkup } from './chainDiagramSvgMarkup';
import { diagramColors } from './diagramColors';
import { fitScale, minFitScale, minTextPx } from './diagramZoom';

function analysisOf(rows: ChainRow[], spec: Specification): AnalysisResult {
  return analyzeChain({ ...workingCopy(rows), specification: spec });
}

function markupOf(rows: ChainRow[], spec = specification(), analysis = analysisOf(rows, spec)) {
  const markup = chainDiagramSvgMarkup(rows, spec, analysis);
  if (markup === undefined) throw new Error('expected a drawing');
  return markup;
}

/** Parsed as XML, as the report's rasteriser reads it; a parse error fails the test. */
function parse(markup: string): Element {
  const document = new DOMParser().parseFromString(markup, 'image/svg+xml');
  const error = document.getElementsByTagName('parsererror')[0];
  if (error) throw new Error(`not well-formed XML: ${error.textContent}`);
  return document.documentElement;
}

function drawing(rows: ChainRow[], spec = specification(), analysis?: AnalysisResult) {
  return parse(markupOf(rows, spec, analysis));
}

const num = (element: Element | undefined, name: string) => Number(element?.getAttribute(name));

/** Coordinates carry the rounding of the millimetre arithmetic (116.00000000000004). */
function expectNear(actual: number[], expected: number[]) {
  expect(actual).toHaveLength(expected.length);
  actual.forEach((value, index) => expect(value, `#${index}`).toBeCloseTo(expected[index], 9));
}

function texts(svg: Element): Element[] {
  return [...svg.getElementsByTagName('text')];
}

function textOf(svg: Element, content: string): Element {
  const found = texts(svg).find((text) => text.textContent === content);
  if (!found) throw new Error(`no text "${content}" in ${texts(svg).map((t) => t.textContent)}`);
  return found;
}

/** The rectangle drawn beside a label, in the same group. */
function blockOf(svg: Element, label: string): Element {
  return textOf(svg, label).parentElement!.getElementsByTagName('rect')[0];
}

function linesWhere(svg: Element, attributes: Record<string, string>): Element[] {
  return [...svg.getElementsByTagName('line')].filter((line) =>
    Object.entries(attributes).every(([name, value]) => line.getAttribute(name) === value),
  );
}

const limitLines = (svg: Element) =>
  linesWhere(svg, { stroke: diagramColors.red, 'stroke-width': '1.5' });

/** The parts of the fit whose label is given: symbol boxes, centre lines, dot, connector. */
function fitParts(svg: Element, label: string) {
  const group = textOf(svg, label).parentElement!;
  const [shaftBox, holeBox] = [...group.getElementsByTagName('rect')];
  const lines = [...group.getElementsByTagName('line')];
  const centre = lines.filter((line) => line.getAttribute('x1') === line.getAttribute('x2'));
  return {
    shaftBox,
    holeBox,
    solidCentres: centre.filter((line) => line.getAttribute('stroke-opacity') === '0.8'),
    dashedCentres: centre.filter((line) => line.getAttribute('stroke-dasharray') === '8 3 2 3'),
    dots: [...group.getElementsByTagName('circle')],
    connectors: lines.filter((line) => line.getAttribute('stroke-dasharray') === '2 2'),
    arrowheads: [...group.getElementsByTagName('polygon')],
  };
}

describe('the seeded chain drawn as SVG text', () => {
  const svg = drawing(seedRows());

  it('is 520 by 172 with its own namespace and accessible name', () => {
    expect(svg.namespaceURI).toBe('http://www.w3.org/2000/svg');
    expect(svg.getAttribute('viewBox')).toBe('0 0 520 172');
    expect([num(svg, 'width'), num(svg, 'height')]).toEqual([520, 172]);
    expect(svg.getAttribute('role')).toBe('img');
    expect(svg.getAttribute('aria-label')).toBe('Dimension chain diagram');
  });

  it('draws A and B as blocks with B’s arrow pointing left at x 101.6', () => {
    const a = blockOf(svg, 'A=8');
    expectNear([num(a, 'x'), num(a, 'y'), num(a, 'width')], [116, 16, 384]);
    expect(a.getAttribute('fill')).toBe(diagramColors.posFill);
    const b = blockOf(svg, 'B=−8.300');
    expectNear([num(b, 'x'), num(b, 'y'), num(b, 'width')], [101.6, 44, 398.4]);
    expect(b.getAttribute('fill')).toBe(diagramColors.negFill);
    // The row's group holds the block, then its dimension line with one arrowhead at its tip.
    const row = b.parentElement!.parentElement!;
    const [arrow] = [...row.getElementsByTagName('polygon')];
    const [tip, back] = arrow
      .getAttribute('points')!
      .split(' ')
      .map((p) => p.split(',').map(Number));
    expectNear([...tip, back[0]], [101.6, 64, 106.6]);
  });

  it('draws the fit centred at 101.6 with a 163.2-wide hole and its label at 187.2', () => {
    const fit = fitParts(svg, 'D= Ø3.400/Ø3');
    expectNear(
      [
        num(fit.holeBox, 'x'),
        num(fit.holeBox, 'y'),
        num(fit.holeBox, 'width'),
        num(textOf(svg, 'D= Ø3.400/Ø3'), 'x'),
        num(fit.solidCentres[0], 'x1'),
      ],
      [20, 70, 163.2, 187.2, 101.6],
    );
  });

  it('runs Σ at y 112 from 116 back to 101.6, the limits at y 130 from 68 to 164', () => {
    const sum = textOf(svg, 'Σ = -0.300Accumulated sum');
    expect(num(sum, 'y')).toBe(105);
    const [sumLine] = linesWhere(svg, { y1: '112', y2: '112', stroke: diagramColors.fg });
    expectNear([num(sumLine, 'x1'), num(sumLine, 'x2')], [101.6, 116]);

    const [limit] = limitLines(svg).filter((line) => line.getAttribute('y1') === '130');
    expectNear(
      [
        num(limit, 'x1'),
        num(limit, 'x2'),
        num(textOf(svg, 'LL -1'), 'x'),
        num(textOf(svg, 'UL 1'), 'x'),
      ],
      [68, 164, 68, 164],
    );
    expect(limit.hasAttribute('stroke-dasharray')).toBe(false);

    const footer = textOf(svg, 'Worst-case ±0.300 · RSS ±0.134');
    expect([num(footer, 'x'), num(footer, 'y')]).toEqual([260, 158]);
  });
});

describe('chainDiagramSvgMarkup as XML', () => {
  it('writes attribute names as SVG writes them', () => {
    const markup = markupOf(seedRows());
    const svg = parse(markup);
    const names = new Set(
      [svg, ...svg.querySelectorAll('*')].flatMap((element) => element.getAttributeNames()),
    );
    for (const name of [
      'stroke-width',
      'text-anchor',
      'dominant-baseline',
      'font-family',
      'font-size',
      'font-weight',
      'stroke-dasharray',
      'stroke-opacity',
      'patternUnits',
      'patternTransform',
      'viewBox',
      'xmlns',
    ]) {
      expect(names, name).toContain(name);
    }
    expect([...names].filter((name) => /[a-z][A-Z]/.test(name)).sort()).toEqual([
      'patternTransform',
      'patternUnits',
      'viewBox',
    ]);
  });

  it('escapes "<", "&" and quotes and drops what XML cannot hold', () => {
    const partCode = 'P<1&"2\u0001\u001F\uFFFE\uD800\u{1F600}\t';
    const markup = markupOf([linearRow({ partCode, nominalDim: 4 })]);
    expect(markup).toContain('P&lt;1&amp;&quot;2');
    const label = texts(parse(markup)).find((text) => text.textContent?.endsWith('=4'));
    expect(label?.textContent).toBe('P<1&"2\u{1F600}\t=4');
  });

  it('prints Σ and limit labels with a hyphen-minus, block labels with U+2212', () => {
    const rows = [linearRow({ partCode: 'B', nominalDim: 2.5, direction: -1 })];
    const svg = drawing(rows, specification({ lowerLimit: -3, upperLimit: -0.5 }));
    const content = texts(svg).map((text) => text.textContent);
    expect(content).toEqual(
      expect.arrayContaining(['B=−2.500', 'Σ = -2.500Accumulated sum', 'LL -3', 'UL -0.500']),
    );
  });

  it('gives nothing for a chain with nothing to draw', () => {
    const rows = [linearRow(), linearRow({ dimTolerance: 0.1 })];
    expect(chainDiagramSvgMarkup(rows, specification(), analysisOf(rows, specification()))).toBe(
      undefined,
    );
  });
});

/** Six decimals: enough to tell drawn positions apart, none of the arithmetic's rounding. */
const round = (value: number) => Math.round(value * 1e6) / 1e6;

/** What the edge cases below look at, read from the drawing as a person would. */
function drawingSummary(svg: Element) {
  const [limit] = limitLines(svg).filter((line) => line.getAttribute('y1') === '130');
  const footer = texts(svg).at(-1)!;
  // The fit's label is the one text drawn at size 7.
  const fitLabel = texts(svg).find((text) => text.getAttribute('font-size') === '7');
  let fit: Record<string, unknown> | undefined;
  if (fitLabel) {
    const parts = fitParts(svg, fitLabel.textContent!);
    const [connector] = parts.connectors;
    const [tip, back] = parts.arrowheads[0]?.getAttribute('points')?.split(' ') ?? [];
    fit = {
      solidCentres: parts.solidCentres.length,
      dashedCentres: parts.dashedCentres.length,
      dots: parts.dots.map((dot) => round(num(dot, 'cx'))),
      connector: connector && {
        from: round(num(connector, 'x1')),
        to: round(num(connector, 'x2')),
        points: Number(back.split(',')[0]) > Number(tip.split(',')[0]) ? 'left' : 'right',
      },
      entry: parts.dashedCentres.map((line) => round(num(line, 'x1'))),
      exit: parts.solidCentres.map((line) => round(num(line, 'x1'))),
      holeWidth: round(num(parts.holeBox, 'width')),
      shaftShare: round(num(parts.shaftBox, 'width') / num(parts.holeBox, 'width')),
    };
  }
  return {
    limitLine: limit
      ? [round(num(limit, 'x1')), round(num(limit, 'x2')), limit.getAttribute('stroke-dasharray')]
      : 'none',
    limitTicks: limitLines(svg).length - (limit ? 1 : 0),
    limitLabels: texts(svg)
      .filter((text) => text.getAttribute('fill') === diagramColors.spec)
      .map((text) => text.textContent),
    footer: [footer.textContent, num(footer, 'y')],
    fit,
  };
}

const fitAfterA = (values: Partial<ChainRow>) => [
  linearRow({ partCode: 'A', nominalDim: 5 }),
  shaftHoleRow({ partCode: 'F', ...values }),
];
const openLimits = specification({ lowerLimit: 'NA', upperLimit: 'NA' });
/** A fit alone in the chain with limits ±10: 24 px to the mm, so a hole of 3 is 72 wide. */
const fitAlone = (values: Partial<ChainRow>) => [shaftHoleRow({ partCode: 'F', ...values })];
const tenEitherSide = specification({ lowerLimit: -10, upperLimit: 10 });
const seededFooter = ['Worst-case ±0.300 · RSS ±0.134', 158];

describe('drawing edge cases', () => {
  it.each([
    {
      name: 'only a lower limit: dashed from it to x 500, one tick, one label',
      rows: seedRows(),
      spec: specification({ upperLimit: 'NA' }),
      shows: {
        limitLine: [68, 500, '4 2'],
        limitTicks: 1,
        limitLabels: ['LL -1'],
        footer: seededFooter,
      },
    },
    {
      name: 'only an upper limit: dashed from x 20 to it',
      rows: seedRows(),
      spec: specification({ lowerLimit: 'NA' }),
      shows: { limitLine: [20, 164, '4 2'], limitTicks: 1, limitLabels: ['UL 1'] },
    },
    {
      name: 'both limits open: no limit line or label, the footer in its place',
      rows: seedRows(),
      spec: openLimits,
      shows: { limitLine: 'none', limitTicks: 0, limitLabels: [], footer: seededFooter },
    },
    {
      name: 'a limit that is not a finite number counts as open',
      rows: seedRows(),
      spec: specification({ lowerLimit: -Infinity }),
      shows: { limitLine: [20, 164, '4 2'], limitTicks: 1, limitLabels: ['UL 1'] },
    },
    {
      name: 'a centred fit: one solid centre line, no dot, no connector',
      rows: fitAfterA({ holeNominal: 10, shaftNominal: 9.8 }),
      spec: openLimits,
      shows: { fit: { solidCentres: 1, dashedCentres: 0, dots: [], connector: undefined } },
    },
    {
      name: 'an aligned fit with equal nominals: the same',
      rows: fitAfterA({ holeNominal: 10, shaftNominal: 10, shaftHoleAlign: 'left' }),
      spec: openLimits,
      shows: { fit: { solidCentres: 1, dashedCentres: 0, dots: [], connector: undefined } },
    },
    {
      // Entry at 5 mm, exit at 4.9 mm, on a scale of 48 px to the mm from x 20.
      name: 'centres apart: dashed entry, solid exit with a dot, a connector pointing to the exit',
      rows: fitAfterA({ holeNominal: 10, shaftNominal: 9.8, shaftHoleAlign: 'left' }),
      spec: openLimits,
      shows: {
        fit: {
          entry: [260],
          exit: [255.2],
          dots: [255.2],
          connector: { from: 260, to: 255.2, points: 'left' },
        },
      },
    },
    {
      name: 'no hole nominal: a hole box 4 wide, the shaft half of it',
      rows: fitAlone({ shaftNominal: 3 }),
      spec: tenEitherSide,
      shows: { fit: { holeWidth: 4, shaftShare: 0.5 } },
    },
    {
      name: 'a hole nominal of 0: the same',
      rows: fitAlone({ holeNominal: 0, shaftNominal: 3 }),
      spec: tenEitherSide,
      shows: { fit: { holeWidth: 4, shaftShare: 0.5 } },
    },
    {
      name: 'interference: the shaft box clamped to 0.92 of the hole box',
      rows: fitAlone({ holeNominal: 3, shaftNominal: 4 }),
      spec: tenEitherSide,
      shows: { fit: { holeWidth: 72, shaftShare: 0.92 } },
    },
    {
      name: 'a very thin shaft: clamped to 0.12',
      rows: fitAlone({ holeNominal: 3, shaftNominal: 0.1 }),
      spec: tenEitherSide,
      shows: { fit: { holeWidth: 72, shaftShare: 0.12 } },
    },
  ])('$name', ({ rows, spec, shows }) => {
    expect(drawingSummary(drawing(rows, spec))).toMatchObject(shows);
  });

  it('prints NA in the footer for an infinite worst case and a NaN σ', () => {
    const rows = seedRows();
    const analysis = {
      ...analysisOf(rows, specification()),
      worstCaseTolerance: Infinity,
      rssTolerance: NaN,
    };
    expect(drawingSummary(drawing(rows, specification(), analysis)).footer).toEqual([
      'Worst-case NA · RSS NA',
      158,
    ]);
  });
});

describe('figures beyond 1e21', () => {
  it('prints the nominal sizes, Σ, the limits and the footer in fixed-point', () => {
    const rows = [
      linearRow({ partCode: 'A', nominalDim: 3e21, dimTolerance: 1e21 }),
      linearRow({ partCode: 'B', nominalDim: 1e21, direction: -1 }),
    ];
    const spec = specification({ lowerLimit: 'NA', upperLimit: 4e21 });
    const labels = texts(drawing(rows, spec)).map((text) => text.textContent);
    expect(labels).toEqual(
      expect.arrayContaining([
        'A=3000000000000000000000',
        'B=−1000000000000000000000',
        'Σ = 2000000000000000000000Accumulated sum',
        'UL 4000000000000000000000',
        'Worst-case ±1000000000000000000000.000 · RSS ±333333333333333311488.000',
      ]),
    );
    expect(labels.join(' ')).not.toMatch(/\de[+-]\d/);
  });
});

describe('values that are not finite', () => {
  const coordinates = ['x', 'y', 'x1', 'y1', 'x2', 'y2', 'width', 'height', 'cx', 'cy', 'r', 'dx'];

  function everyCoordinate(svg: Element): number[] {
    return [svg, ...svg.querySelectorAll('*')].flatMap((element) => [
      ...coordinates.filter((name) => element.hasAttribute(name)).map((name) => num(element, name)),
      ...(element.getAttribute('points')?.split(/[ ,]/).map(Number) ?? []),
    ]);
  }

  it.each([
    {
      name: 'an infinite nominal',
      rows: [
        linearRow({ partCode: 'A', nominalDim: 2 }),
        linearRow({ partCode: 'X', nominalDim: Infinity }),
      ],
      labels: ['X=NA', 'Σ = NAAccumulated sum'],
      // The smallest block a segment gets.
      drawnWidth: 2,
    },
    {
      name: 'an infinite hole',
      rows: [
        shaftHoleRow({
          partCode: 'X',
          holeNominal: Infinity,
          shaftNominal: 3,
          shaftHoleAlign: 'left',
        }),
      ],
      labels: ['X= ØNA/Ø3', 'Σ = NAAccumulated sum'],
      // The smallest hole box a fit gets.
      drawnWidth: 4,
    },
  ])('$name draws at length 0 with NA labels', ({ rows, labels, drawnWidth }) => {
    // Limits either side, so that a segment running off to infinity would show as a long one.
    const svg = drawing(rows, specification({ lowerLimit: -5, upperLimit: 5 }));
    const boxes = textOf(svg, labels[0]).parentElement!.getElementsByTagName('rect');
    expect(Math.max(...[...boxes].map((box) => num(box, 'width')))).toBe(drawnWidth);
    const all = everyCoordinate(svg);
    expect(all.length).toBeGreaterThan(20);
    expect(all.filter((value) => !Number.isFinite(value))).toEqual([]);
    expect(texts(svg).map((text) => text.textContent)).toEqual(expect.arrayContaining(labels));
  });
});

describe('labels and lines that stay readable', () => {
  const anchorOf = (text: Element) => text.getAttribute('text-anchor');

  it('turns two limit labels that would run into each other away from each other', () => {
    // 48 px to the mm from 0 mm at x 116: the ticks lie 4.8 apart, the labels are 40 wide.
    const svg = drawing(seedRows(), specification({ lowerLimit: -0.05, upperLimit: 0.05 }));
    const [lower, upper] = [textOf(svg, 'LL -0.050'), textOf(svg, 'UL 0.050')];
    expectNear([num(lower, 'x'), num(upper, 'x')], [113.6, 118.4]);
    expect([anchorOf(lower), anchorOf(upper)]).toEqual(['end', 'start']);
  });

  it('puts the label of a fit at the right edge before its hole, inside the drawing', () => {
    // A (10) then a centred fit with a hole of 4 around 10 mm: 40 px to the mm, the hole from
    // x 340 to the drawing's edge at 500, where a label after it would run out of the picture.
    const svg = drawing(
      [
        linearRow({ partCode: 'A', nominalDim: 10 }),
        shaftHoleRow({ partCode: 'F', holeNominal: 4, shaftNominal: 3.9 }),
      ],
      openLimits,
    );
    const label = textOf(svg, 'F= Ø4/Ø3.900');
    expect([num(label, 'x'), anchorOf(label)]).toEqual([336, 'end']);
  });

  // A (5), a right-aligned clearance fit (hole 10, shaft 9.8), B (2), C (−3): Σ 3.9 mm. Hole
  // first the drawing leaves the fit at 5.1 and ends at 4.1, drawn from 0 mm at x 20; shaft
  // first the hole lies around 4.9, where the drawing leaves it, and the drawing ends at 3.9,
  // drawn from −0.1 mm at x 20. 48 px to the mm. The hole, 480 wide, leaves no room beside it for
  // its label, which stands in a lane of 14 above the fit's row: Σ at y 154.
  it.each([
    { order: 'hole-first', x0: 20, rowEnd: 360.8, chainEnd: 216.8, sumEnd: 207.2 },
    { order: 'shaft-first', x0: 24.8, rowEnd: 356, chainEnd: 212, sumEnd: 212 },
  ] as const)(
    'after a right-aligned $order fit: no gap between the rows, Σ as long as its value',
    ({ order, x0, rowEnd, chainEnd, sumEnd }) => {
      const svg = drawing(
        [
          linearRow({ partCode: 'A', nominalDim: 5 }),
          shaftHoleRow({
            partCode: 'F',
            holeNominal: 10,
            shaftNominal: 9.8,
            shaftHoleAlign: 'right',
            shaftHoleOrder: order,
          }),
          linearRow({ partCode: 'B', nominalDim: 2 }),
          linearRow({ partCode: 'C', nominalDim: 3, direction: -1 }),
        ],
        openLimits,
      );
      const [b, c] = [blockOf(svg, 'B=2'), blockOf(svg, 'C=−3')];
      // B runs right and C back from where B ends.
      expectNear(
        [num(b, 'x') + num(b, 'width'), num(c, 'x') + num(c, 'width'), num(c, 'x')],
        [rowEnd, rowEnd, chainEnd],
      );
      expect(textOf(svg, 'Σ = 3.900Accumulated sum')).toBeDefined();
      const [sum] = linesWhere(svg, { y1: '154', y2: '154', stroke: diagramColors.fg });
      expectNear([num(sum, 'x1'), num(sum, 'x2')], [x0, sumEnd]);
      // The end line still marks where the drawing of the chain ends.
      const guides = linesWhere(svg, { y2: '172', 'stroke-dasharray': '3 3' });
      expectNear(
        guides.map((line) => num(line, 'x1')),
        [x0, chainEnd],
      );
    },
  );
});

describe('every label inside the drawing', () => {
  // Each chain puts some label's own place at or past an edge of the drawing (x 20 or 500, the
  // ends of the shown positions, or the block, fit or Σ line that stands there).
  const balanced = () => [
    linearRow({ partCode: 'A', nominalDim: 10 }),
    linearRow({ partCode: 'B', nominalDim: 10, direction: -1 }),
  ];
  const open = { lowerLimit: 'NA', upperLimit: 'NA' } as const;
  const cases: {
    name: string;
    rows: () => ChainRow[];
    spec?: Partial<Specification>;
    locale?: Locale;
  }[] = [
    { name: 'Σ = 0 at the left edge', rows: balanced, spec: open },
    { name: 'Σ = 0 at the left edge, in Chinese', rows: balanced, spec: open, locale: 'zh-CN' },
    {
      name: 'a gap of 0.450 near the left edge',
      rows: () => [
        linearRow({ partCode: 'A', nominalDim: 10 }),
        linearRow({ partCode: 'B', nominalDim: 9.55, direction: -1 }),
      ],
      spec: { lowerLimit: 0.2, upperLimit: 0.7 },
    },
    {
      name: 'Σ = 0 at the right edge',
      rows: () => [
        linearRow({ partCode: 'A', nominalDim: 10, direction: -1 }),
        linearRow({ partCode: 'B', nominalDim: 10 }),
      ],
      spec: open,
    },
    {
      name: 'a long part code on a narrow block at each edge',
      rows: () => [
        linearRow({ partCode: 'HOUSING-FLANGE-4711', nominalDim: 0.1 }),
        linearRow({ partCode: 'B', nominalDim: 20 }),
        linearRow({ partCode: 'BEARING-SPACER-0815', nominalDim: 0.1, direction: -1 }),
      ],
    },
    {
      name: 'limits at both edges, past the chain',
      rows: seedRows,
      spec: { lowerLimit: -25.125, upperLimit: 30.375 },
    },
    { name: 'only a lower limit, at the left edge', rows: seedRows, spec: { lowerLimit: -12.5 } },
    { name: 'only an upper limit, at the right edge', rows: seedRows, spec: { upperLimit: 42.25 } },
    {
      name: 'a gasket chain, its limits at the ends',
      rows: () => [
        linearRow({ partCode: 'Cover', nominalDim: 12.4, dimTolerance: 0.1 }),
        linearRow({ partCode: 'Housing', nominalDim: 10.15, dimTolerance: 0.1, direction: -1 }),
      ],
      spec: { objectiveType: 'gasket-compression', lowerLimit: 1.885, upperLimit: 2.635 },
      locale: 'zh-CN',
    },
    {
      name: 'a fit at the right edge with a long label',
      rows: () => [
        linearRow({ partCode: 'A', nominalDim: 10 }),
        shaftHoleRow({ partCode: 'BORE-LEFT-HAND', holeNominal: 4.125, shaftNominal: 3.875 }),
      ],
    },
  ];

  it.each(cases)('$name', ({ rows, spec = {}, locale }) => {
    const chainRows = rows();
    const chainSpec = specification(spec);
    const markup = chainDiagramSvgMarkup(
      chainRows,
      chainSpec,
      analysisOf(chainRows, chainSpec),
      locale,
    );
    expect(textsOutside(parseSvg(markup!))).toEqual([]);
  });
});

describe('no label crossed by a line or standing on another', () => {
  // Each chain sets a label where a guide line runs down the drawing: the origin line through
  // every row to the limits, the end line from the last row down.
  const cases: { name: string; rows: () => ChainRow[]; spec?: Partial<Specification> }[] = [
    // Σ = -0.300 stands between the origin line and the end line, wider than the gap between.
    { name: 'the seeded chain', rows: seedRows },
    {
      name: 'Σ = 0 at the left edge',
      rows: () => [
        linearRow({ partCode: 'A', nominalDim: 10 }),
        linearRow({ partCode: 'B', nominalDim: 10, direction: -1 }),
      ],
    },
    {
      name: 'a block centred on the origin',
      rows: () => [
        linearRow({ partCode: 'A', nominalDim: 1 }),
        linearRow({ partCode: 'B', nominalDim: 2, direction: -1 }),
        linearRow({ partCode: 'C', nominalDim: 30 }),
      ],
    },
    {
      name: 'a long part code on a narrow first block',
      rows: () => [
        linearRow({ partCode: 'HOUSING-FLANGE-4711', nominalDim: 0.1 }),
        linearRow({ partCode: 'B', nominalDim: 20 }),
      ],
    },
    {
      name: 'a fit beside the origin',
      rows: () => [
        linearRow({ partCode: 'A', nominalDim: 3, direction: -1 }),
        shaftHoleRow({ partCode: 'D', holeNominal: 3.4, shaftNominal: 3 }),
        linearRow({ partCode: 'B', nominalDim: 40 }),
      ],
    },
    {
      name: 'a narrow last block at the end line',
      rows: () => [
        linearRow({ partCode: 'A', nominalDim: 40 }),
        linearRow({ partCode: 'BEARING-SPACER', nominalDim: 0.5, direction: -1 }),
      ],
      spec: { lowerLimit: 39, upperLimit: 40 },
    },
  ];

  it.each(cases)('$name', ({ rows, spec = {} }) => {
    const svg = drawing(rows(), specification(spec));
    expect(linesThroughTexts(svg)).toEqual([]);
    expect(overlappingTexts(svg)).toEqual([]);
    expect(textsOutside(svg)).toEqual([]);
  });
});

describe('every label clear of the other bars and of the other labels', () => {
  const line = (partCode: string, nominalDim: number, direction: 1 | -1 = 1) =>
    linearRow({ partCode, nominalDim, direction, dimTolerance: 0.05 });
  const fit = (
    partCode: string,
    shaftHoleAlign: 'left' | 'center' | 'right',
    shaftHoleOrder: 'hole-first' | 'shaft-first',
    holeNominal = 10,
    shaftNominal = 9.8,
  ) =>
    shaftHoleRow({
      partCode,
      shaftPartCode: `${partCode.toLowerCase()}-pin`,
      holeNominal,
      shaftNominal,
      shaftHoleAlign,
      shaftHoleOrder,
    });
  const cases: { name: string; rows: () => ChainRow[]; spec?: Partial<Specification> }[] = [
    {
      name: 'a circlip of 0.2 beside a spacer, limits ±0.2',
      rows: () => [line('HSG', 20), line('BRG', 15, -1), line('SS', 4.8, -1), line('CL', 0.2, -1)],
      spec: { lowerLimit: -0.2, upperLimit: 0.2 },
    },
    {
      name: 'a thin shim between two long parts',
      rows: () => [line('A', 12), line('SHIM-0.05', 0.05), line('B', 12), line('C', 24.05, -1)],
    },
    {
      name: 'ten washers in a row',
      rows: () => [
        line('HOUSING', 30),
        ...Array.from({ length: 10 }, (_, k) => line(`W${k + 1}`, 0.1, -1)),
        line('COVER', 29, -1),
      ],
    },
    {
      name: 'long part codes on narrow blocks at the edges and between',
      rows: () => [
        line('HOUSING-FLANGE-4711', 0.1),
        line('B', 20),
        line('BEARING-SPACER-0815', 0.1),
        line('C', 20),
        line('RETAINING-RING-DIN-471', 0.15),
        line('D', 40.35, -1),
      ],
    },
    {
      name: 'part codes in Chinese on narrow blocks',
      rows: () => [
        line('壳体', 25),
        line('垫片', 0.3, -1),
        line('挡圈', 0.2, -1),
        line('轴承', 24.5, -1),
      ],
    },
    {
      name: 'negative lengths typed with direction +1',
      rows: () => [line('A', 10), line('B', -0.2), line('C', -0.3), line('D', -9.5)],
    },
    ...(['left', 'center', 'right'] as const).flatMap((align) =>
      (['hole-first', 'shaft-first'] as const).map((order) => ({
        name: `a ${align}-aligned fit ${order} between narrow blocks`,
        rows: () => [
          line('HSG', 20),
          line('SP', 0.2),
          fit('BORE', align, order),
          line('CL', 0.25, -1),
          line('WASHER', 0.3, -1),
          line('COVER', 19, -1),
        ],
      })),
    ),
    {
      name: 'a chain that ends in a narrow block at the right edge',
      rows: () => [line('A', 15, -1), line('B', 30), line('TIP-END', 0.2)],
    },
  ];

  it.each(cases)('$name', ({ rows, spec = {} }) => {
    const svg = drawing(rows(), specification(spec));
    expect(labelCollisions(svg)).toEqual([]);
    expect(linesThroughTexts(svg)).toEqual([]);
    expect(textsOutside(svg)).toEqual([]);
  });

  it('holds for 200 chains of mixed rows, lengths and part codes', { timeout: 60_000 }, () => {
    // A fixed sequence, so a failure can be drawn again.
    let seed = 20260626;
    const random = () => {
      // mulberry32
      seed = (seed + 0x6d2b79f5) | 0;
      let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
      t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
      return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
    const pick = <T>(items: readonly T[]) => items[Math.floor(random() * items.length)];
    const codes = [
      'A',
      'SS',
      'CL',
      'HSG-1001',
      'SHIM',
      'BEARING-SPACER',
      'W',
      '垫片',
      'RING-471',
      'HOUSING-FLANGE-4711-REAR',
    ];
    const lengths = [0.05, 0.1, 0.2, 0.5, 1.5, 3, 4.8, 8, 15, 20, 42];
    const failures: string[] = [];
    for (let chain = 0; chain < 200; chain += 1) {
      const rows = Array.from({ length: 2 + Math.floor(random() * 9) }, (_, k): ChainRow => {
        const code = `${pick(codes)}${k}`;
        if (random() < 0.15) {
          const hole = pick([3, 6, 10, 25]);
          return fit(
            code,
            pick(['left', 'center', 'right'] as const),
            pick(['hole-first', 'shaft-first'] as const),
            hole,
            hole - pick([0.1, 0.4, 1]),
          );
        }
        return line(code, pick(lengths), pick([1, -1] as const));
      });
      const spec =
        random() < 0.5 ? specification({ lowerLimit: -0.2, upperLimit: 0.2 }) : openLimits;
      const svg = drawing(rows, spec);
      const found = [
        ...labelCollisions(svg),
        ...linesThroughTexts(svg),
        ...textsOutside(svg).map((t) => t.text),
      ];
      if (found.length > 0) failures.push(`chain ${chain}: ${found.join('; ')}`);
    }
    expect(failures).toEqual([]);
  });
});

describe('text size on screen', () => {
  it('keeps every text of the drawing at least 9 px high at the smallest fit scale', () => {
    // Blocks, a fit, the sum, both limits and the footer: every kind of label the drawing has.
    const texts = [...drawing(seedRows()).querySelectorAll('text')];
    const sizes = texts.map((text) => Number(text.getAttribute('font-size')));
    expect(sizes.length).toBeGreaterThan(5);
    expect(sizes.every(Number.isFinite)).toBe(true);
    expect(Math.min(...sizes) * minFitScale).toBeGreaterThanOrEqual(minTextPx);
  });

  it.each([
    { room: { width: 290, height: 120 }, scale: 9 / 7 },
    { room: { width: 1040, height: 688 }, scale: 2 },
    { room: { width: 0, height: 0 }, scale: 1 },
  ])(
    'scales a 520 by 172 drawing in a $room.width by $room.height room by $scale',
    ({ room, scale }) => {
      expect(fitScale({ width: 520, height: 172 }, room)).toBeCloseTo(scale, 12);
    },
  );
});
