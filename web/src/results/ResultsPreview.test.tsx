// @vitest-environment jsdom
import { act, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it } from 'vitest';
import { gasketLimitsFromCompression } from '../analysis';
import type { ChainRow, Specification } from '../model';
import { useAppStore, type NumberFieldPlace } from '../store';
import { linearRow, shaftHoleRow } from '../test/testRows';
import { ResultsPreview } from './ResultsPreview';

const pristine = useAppStore.getState();

beforeEach(() => {
  useAppStore.setState(pristine, true);
  localStorage.clear();
});

/** The value shown beside a label of the panel. */
function valueOf(label: string): string {
  const row = screen.getByText(label, { exact: true }).closest('[data-slot="result-value-row"]');
  if (!row) throw new Error(`no value row labelled ${label}`);
  return row.lastElementChild!.textContent!;
}

/** The lines of every chain item, in order. */
function chainItems(): string[][] {
  return screen
    .getAllByRole('listitem')
    .map((item) => [...item.children].map((line) => line.textContent!));
}

function useRows(chainRows: ChainRow[], specification: Partial<Specification> = {}) {
  const state = useAppStore.getState();
  useAppStore.setState({ chainRows, specification: { ...state.specification, ...specification } });
  useAppStore.getState().recompute();
}

describe('ResultsPreview of the seeded chain', () => {
  it('shows the verdict, the key values and the capability', () => {
    render(<ResultsPreview />);
    const badge = within(screen.getByText('Analysis Result').parentElement!).getByText('OK');
    expect(badge).toHaveAttribute('data-slot', 'verdict-badge');
    expect(badge).toHaveClass('text-green-600', 'dark:text-green-400');
    expect(
      [
        'Nominal Result (mu)',
        'Worst-Case Tolerance',
        'RSS Statistical Tolerance (total sigma)',
      ].map(valueOf),
    ).toEqual(['-0.3000', '±0.3000', '±0.1344']);
    expect(['Cp', 'Cpk', 'Target Cpk'].map(valueOf)).toEqual(['2.48', '1.74', '1.50']);
    expect(screen.getByText('(USL−LSL)/6σ')).toBeInTheDocument();
    expect(screen.getByText('min((USL−μ)/3σ, (μ−LSL)/3σ)')).toBeInTheDocument();
    expect(screen.queryByText('Compression % (Min)')).toBeNull();
    expect(
      screen.getByRole('img', { name: 'Tolerance distribution comparison chart' }),
    ).toBeInTheDocument();
  });

  it('lists the chain items with their statistics', () => {
    render(<ResultsPreview />);
    expect(chainItems()).toEqual([
      [
        'A · Part A to base B edge',
        'Linear Dimension · Nominal=8.0000 · Tolerance ±0.2000 · Cp=1.0000',
        'σ=0.0667 · Variance=0.004444',
      ],
      [
        'B · Base B edge to hole',
        'Linear Dimension · Nominal=8.3000 · Tolerance ±0.0500 · Cp=1.0000',
        'σ=0.0167 · Variance=0.000278',
      ],
      [
        'Hole：D Hole (plate B mounting hole) · Shaft：d Shaft (locating pin)',
        'Hole=3.4000 ±0.0500 Cp=1.0000 · Shaft=3.0000 ±0.0500 Cp=1.0000',
        'σ=0.1155 · Variance=0.013351',
      ],
    ]);
  });

  it('speaks Chinese in "zh-CN", keeping the labels Cp and Cpk', () => {
    useAppStore.setState({ locale: 'zh-CN' });
    render(<ResultsPreview />);
    for (const heading of ['结果摘要', '分析结果', '概要', '公差范围与目标范围对比', '过程能力']) {
      expect(screen.getByText(heading)).toBeInTheDocument();
    }
    expect(['名义结果 (μ)', 'Cp', 'Cpk', '目标 Cpk'].map(valueOf)).toEqual([
      '-0.3000',
      '2.48',
      '1.74',
      '1.50',
    ]);
    expect(chainItems()[0][1]).toBe('线性尺寸 · 名义值=8.0000 · 公差 ±0.2000 · Cp=1.0000');
    expect(screen.getByRole('img', { name: '公差分布对比图' })).toBeInTheDocument();
  });
});

describe('the verdict', () => {
  it.each<[string, Partial<Specification>, string, string | null]>([
    // μ −0.3 lies below a lower limit of 0.
    ['NOT OK shows NOK on the red badge', { lowerLimit: 0 }, 'NOK', 'text-red-600'],
    ['NA shows plain muted text', { lowerLimit: 'NA', upperLimit: 'NA' }, 'NA', null],
  ])('%s', (_name, specification, text, badgeClass) => {
    useRows(useAppStore.getState().chainRows, specification);
    render(<ResultsPreview />);
    const verdict = within(screen.getByText('Analysis Result').parentElement!).getByText(text);
    if (badgeClass) {
      expect(verdict).toHaveAttribute('data-slot', 'verdict-badge');
      expect(verdict).toHaveClass(badgeClass);
    } else {
      expect(verdict).not.toHaveAttribute('data-slot');
      expect(verdict).toHaveClass('text-muted-foreground');
    }
  });

  it('gives a Cpk just below its target the decimals that tell the two apart', () => {
    // Limits 0.25 and 0.9 around μ 0.575 with σ 0.217 / 3: Cpk 1.4977 against the target 1.5.
    useRows([linearRow({ partCode: 'G', nominalDim: 0.575, dimTolerance: 0.217 })], {
      lowerLimit: 0.25,
      upperLimit: 0.9,
      targetCpk: 1.5,
    });
    render(<ResultsPreview />);
    expect(
      within(screen.getByText('Analysis Result').parentElement!).getByText('NOK'),
    ).toBeVisible();
    expect(['Cp', 'Cpk', 'Target Cpk'].map(valueOf)).toEqual(['1.50', '1.498', '1.50']);
    const chart = screen.getByRole('img', { name: 'Tolerance distribution comparison chart' });
    expect(within(chart as unknown as HTMLElement).getByText('Cpk 1.498')).toBeInTheDocument();
  });

  it('shows NA for Cp and Cpk when the analysis has none', () => {
    useRows(useAppStore.getState().chainRows, { lowerLimit: 'NA', upperLimit: 'NA' });
    render(<ResultsPreview />);
    expect(['Cp', 'Cpk', 'Target Cpk'].map(valueOf)).toEqual(['NA', 'NA', '1.50']);
  });
});

describe('the gasket compression lines', () => {
  const labels = ['Compression % (Min)', 'Compression % (Median)', 'Compression % (Max)'];

  it.each<[string, Partial<Specification>, string[]]>([
    // μ −0.3 ± WC 0.3 against a 5 mm gasket: gaps 0, −0.3 and −0.6.
    [
      'with a gasket thickness',
      { objectiveType: 'gasket-compression', gasketNominalGap: 5 },
      ['100.00', '106.00', '112.00'],
    ],
    [
      'without a gasket thickness',
      { objectiveType: 'gasket-compression', gasketNominalGap: null },
      ['NA', 'NA', 'NA'],
    ],
  ])('show in gasket mode %s', (_name, specification, expected) => {
    useRows(useAppStore.getState().chainRows, specification);
    render(<ResultsPreview />);
    expect(labels.map(valueOf)).toEqual(expected);
    expect(document.querySelector('[data-slot="gasket-tolerance-note"]')).toBeNull();
  });

  it('say below them why the least compression is NA when the tolerance is the thickness', () => {
    // The seeded chain against a gasket of 1 ± 5: the thinnest gasket would be −4 thick.
    useRows(useAppStore.getState().chainRows, {
      objectiveType: 'gasket-compression',
      gasketNominalGap: 1,
      gasketTolerance: 5,
    });
    render(<ResultsPreview />);
    expect(labels.map(valueOf)).toEqual(['NA', '130.00', '110.00']);
    const note = document.querySelector('[data-slot="gasket-tolerance-note"]');
    expect(note).toHaveTextContent(
      'Gasket tolerance ±5.0000 is not less than the thickness 1.0000: the thinnest gasket has no thickness, so its least compression cannot be computed.',
    );
    const lastLine = screen
      .getByText('Compression % (Max)')
      .closest('[data-slot="result-value-row"]');
    expect(lastLine?.nextElementSibling).toBe(note);
  });
});

describe('figures that leave typed text out', () => {
  /** What a number field does with text that reads as no number. */
  function typeUnreadable(rowIndex: number | null, field: string, text: string) {
    const state = useAppStore.getState();
    if (rowIndex === null) {
      state.setSpecification({ [field]: field.endsWith('Limit') ? 'NA' : null });
      state.setUnreadableText({ rowId: null, field } as NumberFieldPlace, text);
    } else {
      const rowId = state.chainRows[rowIndex].id;
      state.updateChainRow(rowId, { [field]: null });
      state.setUnreadableText({ rowId, field } as NumberFieldPlace, text);
    }
  }
  const notice = () => document.querySelector('[data-slot="incomplete-figures-notice"]');
  const mark = () => document.querySelector('[data-slot="incomplete-figures-mark"]');
  const noticeLines = () => [...notice()!.querySelectorAll('li')].map((li) => li.textContent);

  it('names every such field above the verdict, and marks the verdict', () => {
    typeUnreadable(1, 'dimTolerance', '0,05');
    typeUnreadable(2, 'shaftCp', '1.33x');
    typeUnreadable(null, 'upperLimit', 'abc');
    render(<ResultsPreview />);
    expect(noticeLines()).toEqual([
      'Upper Spec Limit: "abc" is not a number and is left out',
      'Row 2, tolerance: "0,05" is not a number and is left out',
      'Row 3, shaft Cp: "1.33x" is not a number and is left out',
    ]);
    expect(notice()).toHaveClass('text-destructive');
    const section = screen.getByText('Analysis Result').parentElement!;
    const badge = within(section).getByText('OK');
    expect(section).toContainElement(notice() as HTMLElement);
    expect(
      notice()!.compareDocumentPosition(badge) & Node.DOCUMENT_POSITION_FOLLOWING,
    ).toBeTruthy();
    // The verdict's text stays; the mark beside it says why it is not the whole story.
    expect(badge).toHaveTextContent(/^OK$/);
    expect(badge).toContainElement(mark() as HTMLElement);
    expect(screen.getByRole('img', { name: /^Figures incomplete/ })).toBe(mark());
  });

  it('speaks Chinese in "zh-CN"', () => {
    useAppStore.setState({ locale: 'zh-CN' });
    typeUnreadable(0, 'nominalDim', 'abc');
    typeUnreadable(null, 'targetCpk', '1,5');
    render(<ResultsPreview />);
    expect(noticeLines()).toEqual([
      '目标 Cpk：“1,5”不是数字，未计入计算',
      '第 1 行，名义尺寸：“abc”不是数字，未计入计算',
    ]);
    expect(screen.getByRole('img', { name: /^结果不完整/ })).toBeInTheDocument();
  });

  it('marks an NA verdict too, and goes once the text is corrected', () => {
    useRows(useAppStore.getState().chainRows, { lowerLimit: 'NA', upperLimit: 'NA' });
    typeUnreadable(0, 'cp', 'x');
    render(<ResultsPreview />);
    const section = screen.getByText('Analysis Result').parentElement!;
    expect(within(section).getByText('NA')).toContainElement(mark() as HTMLElement);
    const rowId = useAppStore.getState().chainRows[0].id;
    act(() => {
      useAppStore.getState().updateChainRow(rowId, { cp: 1 });
      useAppStore.getState().setUnreadableText({ rowId, field: 'cp' }, null);
    });
    expect(notice()).toBeNull();
    expect(mark()).toBeNull();
  });
});

describe('figures of another chain that leave typed text out', () => {
  it('leave the verdict of the active chain unmarked, and mark it again on return', () => {
    const state = useAppStore.getState();
    const rowId = state.chainRows[1].id;
    state.updateChainRow(rowId, { dimTolerance: null });
    state.setUnreadableText({ rowId, field: 'dimTolerance' }, '0,05');
    const first = useAppStore.getState().activeChainId;
    useAppStore.getState().addToleranceChain();
    render(<ResultsPreview />);
    expect(document.querySelector('[data-slot="incomplete-figures-notice"]')).toBeNull();
    expect(document.querySelector('[data-slot="incomplete-figures-mark"]')).toBeNull();
    act(() => useAppStore.getState().selectChain(first));
    expect(document.querySelector('[data-slot="incomplete-figures-mark"]')).not.toBeNull();
    expect(screen.getByText(/"0,05" is not a number/)).toBeInTheDocument();
  });
});

describe('the panel scrolled down', () => {
  const viewport = () =>
    document.querySelector<HTMLElement>(
      '[data-slot="results-preview"] [data-slot="scroll-area-viewport"]',
    )!;

  it('keeps its place through edits, and shows every other chain from the top', () => {
    render(<ResultsPreview />);
    const first = useAppStore.getState().activeChainId;
    viewport().scrollTop = 400;
    act(() =>
      useAppStore
        .getState()
        .updateChainRow(useAppStore.getState().chainRows[0].id, { nominalDim: 9 }),
    );
    act(() => useAppStore.getState().selectChain(first));
    expect(viewport().scrollTop).toBe(400);

    act(() => useAppStore.getState().addToleranceChain());
    expect(viewport().scrollTop).toBe(0);
    viewport().scrollTop = 250;
    act(() => useAppStore.getState().selectChain(first));
    expect(viewport().scrollTop).toBe(0);
    viewport().scrollTop = 250;
    act(() => useAppStore.getState().newProject('Next'));
    expect(viewport().scrollTop).toBe(0);
  });
});

describe('a gasket joint whose thinnest gasket decides', () => {
  // Groove 2.5 ±0.05 (+), cover boss 0.1 ±0.03 (−): μ 2.4, WC 0.08.
  function gasketJoint(tolerance: number): [ChainRow[], Partial<Specification>] {
    const { lower, upper } = gasketLimitsFromCompression(3, 15, 30, tolerance);
    return [
      [
        linearRow({ nominalDim: 2.5, dimTolerance: 0.05, cp: 1 }),
        linearRow({ nominalDim: 0.1, dimTolerance: 0.03, direction: -1, cp: 1 }),
      ],
      {
        objectiveType: 'gasket-compression',
        gasketNominalGap: 3,
        gasketTolerance: tolerance,
        gasketMinCompressionPct: 15,
        gasketMaxCompressionPct: 30,
        lowerLimit: lower,
        upperLimit: upper,
      },
    ];
  }
  const verdictSection = () => screen.getByText('Analysis Result').parentElement!;
  const note = () => document.querySelector('[data-slot="reversed-limits-note"]');

  it('reads the compression lines against the verdict', () => {
    useRows(...gasketJoint(0.1));
    render(<ResultsPreview />);
    expect(
      ['Compression % (Min)', 'Compression % (Median)', 'Compression % (Max)', 'Cpk'].map(valueOf),
    ).toEqual(['14.48', '20.00', '25.16', '1.11']);
    expect(within(verdictSection()).getByText('NOK')).toHaveAttribute('data-slot', 'verdict-badge');
    expect(note()).toBeNull();
  });

  it('says so when the tolerance reverses the limits', () => {
    useRows(...gasketJoint(0.5));
    render(<ResultsPreview />);
    expect(within(verdictSection()).getByText('NOK')).toBeVisible();
    expect(verdictSection()).toContainElement(note() as HTMLElement);
    expect(note()).toHaveTextContent(
      'Reversed limits: LSL 2.4500 > USL 2.1250. No gap compresses every gasket within its tolerance into the compression range.',
    );
    expect(note()).toHaveClass('text-destructive');
  });

  it('leaves limits typed the wrong way round in limits mode to the numbers', () => {
    useRows(useAppStore.getState().chainRows, { lowerLimit: 1, upperLimit: -1 });
    render(<ResultsPreview />);
    expect(note()).toBeNull();
  });
});

describe('the chain item list', () => {
  it('lists rows with a nominal or a part code, in chain order', () => {
    useRows([
      linearRow({ description: 'Only a description', nominalDim: null, dimTolerance: 0.1 }),
      linearRow({ partCode: 'P', nominalDim: 1, dimTolerance: 0.1 }),
      shaftHoleRow({ holeNominal: 5, holeTolerance: 0.02 }),
      shaftHoleRow({ holeNominal: 5, shaftNominal: 4.9 }),
    ]);
    render(<ResultsPreview />);
    expect(chainItems()).toEqual([
      [
        'P · Unnamed',
        'Linear Dimension · Nominal=1.0000 · Tolerance ±0.1000 · Cp=1.0000',
        'σ=0.0333 · Variance=0.001111',
      ],
      [
        'Hole：Hole · Shaft：Shaft',
        'Hole=5.0000 ±0.0200 Cp=1.0000 · Shaft=NA ±NA Cp=1.0000 · Unpaired, excluded from calculation',
        'σ=0.0000 · Variance=0.000000',
      ],
      [
        'Hole：Hole · Shaft：Shaft',
        'Hole=5.0000 ±NA Cp=1.0000 · Shaft=4.9000 ±NA Cp=1.0000',
        // A centred fit of 0.1 clearance: 0.1 / 3.48.
        'σ=0.0287 · Variance=0.000826',
      ],
    ]);
  });

  it('keeps a long list whole and in order, and follows an edit to any of its items', async () => {
    // More rows than one group of the list holds, and an unlisted row among them.
    const rows = Array.from({ length: 130 }, (_, index) =>
      index === 60
        ? linearRow({ description: 'Only a description', nominalDim: null })
        : linearRow({ partCode: `P${index}`, nominalDim: index, dimTolerance: 0.1 }),
    );
    useRows(rows);
    render(<ResultsPreview />);
    const codes = () => chainItems().map(([title]) => title.split(' · ')[0]);
    const expected = rows.filter((_, index) => index !== 60).map((row) => row.partCode);
    // Its first group in the panel's first frame, the others once that frame is painted.
    expect(codes()).toEqual(expected.slice(0, 50));
    await waitFor(() => expect(codes()).toEqual(expected));

    for (const index of [0, 75, 129]) {
      act(() =>
        useAppStore.getState().updateChainRow(rows[index].id, { nominalDim: 1000 + index }),
      );
      const item = chainItems()[index > 60 ? index - 1 : index];
      expect(item[1]).toContain(`Nominal=${1000 + index}.0000`);
    }
    act(() => useAppStore.getState().updateChainRow(rows[60].id, { partCode: 'NEW' }));
    expect(codes()).toEqual([...expected.slice(0, 60), 'NEW', ...expected.slice(60)]);
  });

  it('shows NA for the infinite σ and variance of a row with Cp 0, and for the totals', () => {
    useRows([linearRow({ partCode: 'Z', nominalDim: 4, dimTolerance: 0.1, cp: 0 })]);
    render(<ResultsPreview />);
    expect(chainItems()[0][2]).toBe('σ=NA · Variance=NA');
    expect(valueOf('RSS Statistical Tolerance (total sigma)')).toBe('NA');
    expect(screen.queryByRole('img')).toBeNull();
    expect(
      screen.getByText('Valid mu and sigma are required to draw the distribution'),
    ).toBeInTheDocument();
  });
});

describe('figures beyond the range of doubles', () => {
  const huge = (dimTolerance: number, nominalDim = 1) =>
    linearRow({ partCode: 'H', nominalDim, dimTolerance });
  const fixed = (value: number, decimals = 4) =>
    `${BigInt(value)}${decimals > 0 ? `.${'0'.repeat(decimals)}` : ''}`;
  const cases: {
    name: string;
    rows: ChainRow[];
    specification?: Partial<Specification>;
    values: Record<string, string>;
    firstItemStatistics?: string;
  }[] = [
    {
      name: 'two tolerances of 1e308: an infinite worst case, a finite σ',
      rows: [huge(1e308), huge(1e308)],
      values: {
        'Worst-Case Tolerance': 'NA',
        'RSS Statistical Tolerance (total sigma)': `±${fixed(Math.SQRT2 * (1e308 / 3))}`,
      },
      firstItemStatistics: `σ=${fixed(1e308 / 3)} · Variance=NA`,
    },
    {
      name: 'nominal sizes that add up beyond 1e308',
      rows: [huge(0.1, 1e308), huge(0.1, 1e308)],
      values: { 'Nominal Result (mu)': 'NA', 'Worst-Case Tolerance': '±0.2000' },
    },
    {
      name: 'a gasket thickness of 5e-324',
      rows: [huge(0.1)],
      specification: { objectiveType: 'gasket-compression', gasketNominalGap: 5e-324 },
      values: { 'Compression % (Min)': 'NA', 'Compression % (Median)': 'NA' },
    },
    {
      name: 'a tolerance of 1e200: the worst case, σ and Cp in fixed-point',
      rows: [huge(1e200)],
      values: {
        'Worst-Case Tolerance': `±${fixed(1e200)}`,
        'RSS Statistical Tolerance (total sigma)': `±${fixed(1e200 / 3)}`,
        Cp: '0.00',
        Cpk: '0.00',
      },
      firstItemStatistics: `σ=${fixed(1e200 / 3)} · Variance=NA`,
    },
  ];

  it.each(cases)('$name', ({ rows, specification, values, firstItemStatistics }) => {
    useRows(rows, specification);
    const { container } = render(<ResultsPreview />);
    for (const [label, value] of Object.entries(values)) expect(valueOf(label), label).toBe(value);
    if (firstItemStatistics) expect(chainItems()[0][2]).toBe(firstItemStatistics);
    expect(container.textContent).not.toMatch(/Infinity|NaN|\de[+-]\d/);
  });
});

describe('collapsing the panel', () => {
  it('shows only the strip while closed, and its button opens the panel', async () => {
    const user = userEvent.setup();
    useAppStore.setState({ previewOpen: false });
    const { container } = render(<ResultsPreview />);
    expect(container.querySelector('[data-slot="results-preview"]')).toHaveAttribute(
      'data-state',
      'collapsed',
    );
    expect(screen.queryByText('Analysis Result')).toBeNull();
    expect(screen.getByText('Results Summary')).toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: 'Expand results summary' }));
    expect(useAppStore.getState().previewOpen).toBe(true);
    expect(screen.getByText('Analysis Result')).toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: 'Collapse results summary' }));
    expect(useAppStore.getState().previewOpen).toBe(false);
    expect(screen.queryByText('Analysis Result')).toBeNull();
  });
});
