// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { analyzeChain } from '../analysis';
import type { ChainRow } from '../model';
import { parseSvg } from '../test/svgTextExtents';
import { linearRow, shaftHoleRow, specification, workingCopy } from '../test/testRows';
import { chainDiagramSvgMarkup } from './chainDiagramSvgMarkup';
import { buildChainDiagramModel } from './diagramModel';
import { fitLabel, longestDrawnCode, segmentLabel } from './diagramText';

// A part code as long as one a project file brought in: the web view lays an SVG text out in a
// time that grows with the square of its length.
const longCode = `HOUSING-${'4711-B/'.repeat(3_000)}END`;

describe('a long part code in the diagram', () => {
  const rows: ChainRow[] = [
    linearRow({ partCode: longCode, nominalDim: 8, direction: 1 }),
    linearRow({ partCode: 'B', nominalDim: 8.3, direction: -1 }),
    shaftHoleRow({ partCode: longCode, holeNominal: 3.4, shaftNominal: 3 }),
  ];
  const spec = specification();
  const model = buildChainDiagramModel(rows, spec, null);

  it('shows the code’s start with an ellipsis and the figures after it', () => {
    const [block, , fit] = model.segments;
    const shownCode = `${longCode.slice(0, longestDrawnCode - 1)}…`;
    expect(segmentLabel(block)).toBe(`${shownCode}=8`);
    expect(fitLabel(fit)).toBe(`${shownCode}= Ø3.400/Ø3`);
    expect(segmentLabel(model.segments[1])).toBe('B=−8.300');
  });

  it('keeps the whole code in the model: only the drawing is cut', () => {
    expect(model.segments[0].label).toBe(longCode);
    expect(rows[0].partCode).toBe(longCode);
  });

  it('draws no text much longer than a short label, in the report’s SVG too', () => {
    const analysis = analyzeChain({ ...workingCopy(rows), specification: spec });
    const svg = parseSvg(chainDiagramSvgMarkup(rows, spec, analysis)!);
    const drawn = [...svg.getElementsByTagName('text')].map((text) => text.textContent ?? '');
    expect(drawn.filter((text) => text.startsWith('HOUSING-'))).toHaveLength(2);
    for (const text of drawn) expect(text.length).toBeLessThan(longestDrawnCode + 20);
  });
});
