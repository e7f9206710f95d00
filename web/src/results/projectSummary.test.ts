import { describe, expect, it } from 'vitest';
import {
  createChain,
  createDefaultProject,
  parseProjectFile,
  type Project,
  type ToleranceChain,
} from '../model';
import {
  buildProjectSummaryRow,
  buildProjectSummaryRows,
  isCenteredSummaryColumn,
  summaryBodyCells,
  summaryColumns,
  summaryCounts,
  summaryHeaderLabels,
  summaryPdfColumnStyles,
  type ProjectSummaryRow,
} from './projectSummary';

const seededProject = createDefaultProject(true, 'en-US');
const [seededChain] = seededProject.chains;

let chainCount = 0;

function chainWith(
  header: Partial<Record<keyof ToleranceChain['header'], unknown>>,
  specification: Partial<ToleranceChain['specification']> = {},
): ToleranceChain {
  return {
    ...seededChain,
    id: `chain-${(chainCount += 1)}`,
    header: { ...seededChain.header, ...header } as ToleranceChain['header'],
    specification: { ...seededChain.specification, ...specification },
  };
}

/** A chain of linear rows with these nominal sizes, each with the one tolerance. */
function withRows(nominals: number[], tolerance: number): ToleranceChain {
  const [template] = seededChain.chainRows;
  return {
    ...chainWith({}),
    chainRows: nominals.map((nominalDim, index) => ({
      ...template,
      id: `row-${index}`,
      nominalDim,
      dimTolerance: tolerance,
    })),
  };
}

describe('a gasket chain saved with the limits of the widest window', () => {
  // Groove 2.5 ±0.05 and boss 0.1 ±0.03 under a gasket of 3 ±0.1 compressed 15 % to 30 %, as a
  // file holds it: the limits 2.03 and 2.635 that passed it, which loading derives anew.
  const file = JSON.stringify({
    version: 6,
    projectName: 'Cover',
    createdAt: '2024-01-01T00:00:00.000Z',
    updatedAt: '2024-01-01T00:00:00.000Z',
    chains: [
      {
        id: 'gasket',
        header: { interfaceId: '7' },
        specification: {
          lowerLimit: 2.03,
          upperLimit: 2.635,
          gasketNominalGap: 3,
          gasketTolerance: 0.1,
          gasketMinCompressionPct: 15,
          gasketMaxCompressionPct: 30,
          objectiveType: 'gasket-compression',
        },
        chainRows: [
          { id: 'groove', itemType: 'linear', nominalDim: 2.5, dimTolerance: 0.05, direction: 1 },
          { id: 'boss', itemType: 'linear', nominalDim: 0.1, dimTolerance: 0.03, direction: -1 },
        ],
      },
    ],
  });

  it('keeps its gasket fields and is summarised against the limits every gasket meets', () => {
    const project = parseProjectFile(file);
    expect(project.chains[0].specification).toMatchObject({
      gasketNominalGap: 3,
      gasketTolerance: 0.1,
      gasketMinCompressionPct: 15,
      gasketMaxCompressionPct: 30,
    });
    expect(buildProjectSummaryRows(project, 'en-US')[0]).toMatchObject({
      specLower: '2.1700',
      specUpper: '2.4650',
      cpk: '1.11',
      outcome: 'NOK',
    });
  });
});

describe('buildProjectSummaryRow', () => {
  it('gives the seeded project its one row', () => {
    const rows = buildProjectSummaryRows(seededProject, 'en-US');
    expect(rows).toEqual<ProjectSummaryRow[]>([
      {
        chainId: seededChain.id,
        chainLabel: 'ID 1',
        interfaceId: '1',
        description: '—',
        axis: 'Z',
        nominalGap: '-0.3000',
        worstCaseTolerance: '±0.3000',
        rssTolerance: '±0.1344',
        specLower: '-1.0000',
        specUpper: '1.0000',
        cp: '2.48',
        cpk: '1.74',
        targetCpk: '1.50',
        outcome: 'OK',
        incomplete: false,
        rowCount: 3,
      },
    ]);
    expect(summaryBodyCells(rows, 'en-US')).toEqual([
      [
        'ID 1',
        'Z',
        '—',
        '-0.3000',
        '±0.3000',
        '±0.1344',
        '-1.0000',
        '1.0000',
        '2.48',
        '1.74',
        '1.50',
        'OK',
      ],
    ]);
  });

  it.each<[string, ToleranceChain, Partial<ProjectSummaryRow>]>([
    [
      'both limits open: NA for the limits, Cp, Cpk and the verdict',
      chainWith({}, { lowerLimit: 'NA', upperLimit: 'NA' }),
      { specLower: 'NA', specUpper: 'NA', cp: 'NA', cpk: 'NA', outcome: 'NA' },
    ],
    [
      'an empty axis and a description of blanks print a dash',
      chainWith({ axis: '', calculatedInterface: '   ' }),
      { axis: '—', description: '—', chainLabel: 'ID 1' },
    ],
    [
      'a description is trimmed, the interface id kept as stored',
      chainWith({ calculatedInterface: '  Gap A ', interfaceId: '7' }),
      { description: 'Gap A', interfaceId: '7', chainLabel: 'ID 7 - Gap A' },
    ],
    [
      // μ −0.3 with 3σ 0.4033 above a lower limit of −0.904: Cpk 1.4976.
      'a Cpk just below its target gets the decimals that tell the two apart',
      chainWith({}, { lowerLimit: -0.904 }),
      { cpk: '1.498', targetCpk: '1.50', outcome: 'NOK' },
    ],
    [
      'a chain below its lower limit is NOK',
      chainWith({}, { lowerLimit: 0 }),
      { specLower: '0.0000', outcome: 'NOK' },
    ],
    [
      // The target in force, not the stored one.
      'an unusable target prints the target in force',
      chainWith({}, { targetCpk: 0 }),
      { targetCpk: '1.50' },
    ],
    [
      'a chain without rows',
      createChain('2'),
      { nominalGap: '0.0000', rssTolerance: '±0.0000', cp: 'NA', outcome: 'OK', rowCount: 0 },
    ],
    [
      'nominal sizes beyond 1e308 and tolerances of 1e308: NA for the infinite figures',
      withRows([1e308, 1e308], 1e308),
      {
        nominalGap: 'NA',
        worstCaseTolerance: 'NA',
        rssTolerance: `±${BigInt(Math.SQRT2 * (1e308 / 3))}.0000`,
        cp: '0.00',
      },
    ],
    [
      'a tolerance of 1e200 in fixed-point, without an exponent',
      withRows([1e200], 1e200),
      {
        nominalGap: `${BigInt(1e200)}.0000`,
        worstCaseTolerance: `±${BigInt(1e200)}.0000`,
        rssTolerance: `±${BigInt(1e200 / 3)}.0000`,
        outcome: 'NOK',
      },
    ],
  ])('%s', (_name, chain, expected) => {
    expect(buildProjectSummaryRow(chain, 'en-US')).toMatchObject(expected);
  });

  it('labels the chain in the given language', () => {
    expect(
      buildProjectSummaryRow(chainWith({ calculatedInterface: 'Gap' }), 'zh-CN').chainLabel,
    ).toBe('编号 1 — Gap');
  });

  it('analyses rows that were never normalised', () => {
    const raw = { ...seededChain, chainRows: [{ itemType: 'linear', nominalDim: 2 }] };
    const row = buildProjectSummaryRow(raw as unknown as ToleranceChain, 'en-US');
    expect(row).toMatchObject({ nominalGap: '2.0000', rowCount: 1 });
  });
});

describe('the summary columns', () => {
  const english = [
    'Tolerance Chain',
    'Axis',
    'Description',
    'Nominal Result (μ)',
    'Worst-case Tolerance',
    'RSS Tolerance',
    'LSL',
    'USL',
    'Cp',
    'Cpk',
    'Target Cpk',
    'Conclusion',
  ];
  const chinese = [
    '公差链',
    '轴向',
    '描述',
    '名义结果 (μ)',
    '极值公差',
    'RSS 公差',
    '规格下限',
    '规格上限',
    'Cp',
    'Cpk',
    '目标 Cpk',
    '结论',
  ];

  it.each([
    ['en-US', english],
    ['zh-CN', chinese],
    ['zh', chinese],
    ['zh-TW', english],
    ['fr-FR', english],
  ])('%s', (locale, labels) => {
    expect(summaryHeaderLabels(locale)).toEqual(labels);
  });

  it('keep one order in both languages', () => {
    expect(summaryColumns('zh-CN').map((column) => column.key)).toEqual(
      summaryColumns('en-US').map((column) => column.key),
    );
  });

  it('centre every column but the chain label and the description', () => {
    const centred = summaryColumns('en-US').map((column) => isCenteredSummaryColumn(column.key));
    expect(centred).toEqual([
      false,
      true,
      false,
      true,
      true,
      true,
      true,
      true,
      true,
      true,
      true,
      true,
    ]);
  });

  it('give the report a 28 mm label column and centred figures', () => {
    const center = { halign: 'center' };
    expect(summaryPdfColumnStyles()).toEqual({
      0: { cellWidth: 28, halign: 'left' },
      1: center,
      2: { halign: 'left' },
      3: center,
      4: center,
      5: center,
      6: center,
      7: center,
      8: center,
      9: center,
      10: center,
      11: center,
    });
  });

  it('leave a cell empty when its field is absent', () => {
    const cells = summaryBodyCells([{ chainLabel: 'ID 9', outcome: 'NA' }], 'en-US');
    expect(cells).toEqual([['ID 9', '', '', '', '', '', '', '', '', '', '', 'NA']]);
  });
});

describe('a chain whose figures leave typed text out', () => {
  // The second chain's upper limit typed as "1,5": the limit is open.
  const second = {
    ...seededChain,
    id: 'second',
    specification: { ...seededChain.specification, upperLimit: 'NA' as const },
  };
  const project = { ...seededProject, chains: [seededChain, second] };
  const texts = {
    key: { chainId: 'second', rowId: null, field: 'upperLimit', text: '1,5' },
  } as const;

  it('is marked in its row only', () => {
    const rows = buildProjectSummaryRows(project, 'en-US', texts);
    expect(rows.map((row) => [row.outcome, row.incomplete])).toEqual([
      ['OK', false],
      ['OK', true],
    ]);
  });

  it('is not marked for a field its analysis fills in (an empty Cp reads as 1)', () => {
    const [first] = seededChain.chainRows;
    const chain = { ...second, chainRows: [{ ...first, cp: null }] };
    const cpText = { key: { chainId: 'second', rowId: first.id, field: 'cp', text: 'x' } } as const;
    const [, row] = buildProjectSummaryRows(
      { ...seededProject, chains: [seededChain, chain] },
      'en-US',
      cpText,
    );
    expect(row.incomplete).toBe(false);
  });

  it.each([
    ['en-US', 'OK (incomplete)'],
    ['zh-CN', 'OK（不完整）'],
  ] as const)('has the mark after its verdict in the report cells (%s)', (locale, verdict) => {
    const cells = summaryBodyCells(buildProjectSummaryRows(project, locale, texts), locale);
    expect(cells.map((row) => row.at(-1))).toEqual(['OK', verdict]);
  });
});

describe('summaryCounts', () => {
  it('counts everything that is neither OK nor NOK under NA', () => {
    const project: Project = {
      ...seededProject,
      chains: [
        seededChain,
        chainWith({ interfaceId: '2' }, { lowerLimit: 0 }),
        chainWith({ interfaceId: '3' }, { lowerLimit: 'NA', upperLimit: 'NA' }),
        chainWith({ interfaceId: '4' }),
      ],
    };
    expect(summaryCounts(buildProjectSummaryRows(project, 'en-US'))).toEqual({
      total: 4,
      ok: 2,
      nok: 1,
      na: 1,
    });
    expect(summaryCounts([])).toEqual({ total: 0, ok: 0, nok: 0, na: 0 });
  });
});
