import { describe, expect, it } from 'vitest';
import { analyzeChain } from '../analysis';
import { noUnreadableTexts } from '../store/unreadableTexts';
import { createProject } from '../model/factories';
import type { Project } from '../model';
import { chainReportInput, projectReportInput, type ReportSource } from './reportInputs';

const now = new Date(2026, 5, 26, 10, 15, 30);

function sourceOf(project: Project, locale: 'en-US' | 'zh-CN' = 'en-US'): ReportSource {
  const chain = project.chains[0];
  return {
    project,
    activeChainId: chain.id,
    header: chain.header,
    specification: chain.specification,
    chainRows: chain.chainRows,
    analysis: analyzeChain(chain),
    unreadableTexts: noUnreadableTexts,
    locale,
  };
}

describe('chainReportInput', () => {
  it('takes the working copy with its pictures, label and the export time in the locale', () => {
    const source = sourceOf(createProject('Gearbox'), 'zh-CN');
    const input = chainReportInput(source, now);
    expect(input).toMatchObject({
      projectName: 'Gearbox',
      chainLabel: '编号 1',
      header: source.header,
      chainRows: source.chainRows,
      analysis: source.analysis,
      exportedAt: now.toLocaleString('zh-CN'),
      locale: 'zh-CN',
    });
    expect(input.diagramSvg).toMatch(/^<svg[^>]*width="520"/);
    expect(input.distributionChartSvg).toMatch(/^<svg[^>]*viewBox="0 0 320 168"/);
  });

  it('has no pictures for a chain without rows, and the unnamed label without chains', () => {
    const empty = createProject('Empty', false);
    const input = chainReportInput(sourceOf(empty), now);
    expect(input.diagramSvg).toBeUndefined();
    expect(input.distributionChartSvg).toBeUndefined();
    const noChains = { ...sourceOf(empty), project: { ...empty, chains: [] } };
    expect(chainReportInput(noChains, now).chainLabel).toBe('Current Tolerance Chain');
  });
});

describe('projectReportInput', () => {
  it('merges the unsaved working copy and analyses every chain afresh', () => {
    const project = createProject('Gearbox');
    const second = {
      ...project.chains[0],
      id: 'second',
      header: { ...project.chains[0].header, interfaceId: '2' },
    };
    const source = sourceOf({ ...project, chains: [project.chains[0], second] });
    const edited = {
      ...source,
      chainRows: [],
      header: { ...source.header, calculatedInterface: 'new' },
    };
    const input = projectReportInput(edited, now);
    expect(input.chains.map((chain) => [chain.chainLabel, chain.chainRows.length])).toEqual([
      ['ID 1 - new', 0],
      ['ID 2', 3],
    ]);
    expect(input.chains[0].diagramSvg).toBeUndefined();
    expect(input.chains[1].analysis.nominalGap).toBeCloseTo(-0.3, 12);
    expect(input.summaryRows.map((row) => row.chainLabel)).toEqual(['ID 1 - new', 'ID 2']);
    expect(new Set([input.exportedAt, ...input.chains.map((chain) => chain.exportedAt)]).size).toBe(
      1,
    );
    // The store's own project is not touched.
    expect(source.project.chains[0].chainRows).toHaveLength(3);
  });
});

describe('the fields whose typed text the figures leave out', () => {
  // Chain 1 (active): row 2's tolerance typed as "0,05"; chain 2: its upper limit as "abc".
  function twoChainsWithTexts() {
    const project = createProject('Gearbox');
    const [first] = project.chains;
    const rows = first.chainRows.map((row, index) =>
      index === 1 ? { ...row, dimTolerance: null } : row,
    );
    const second = {
      ...first,
      id: 'second',
      specification: { ...first.specification, upperLimit: 'NA' as const },
    };
    const source: ReportSource = {
      ...sourceOf({ ...project, chains: [{ ...first, chainRows: rows }, second] }),
      chainRows: rows,
      unreadableTexts: {
        a: { chainId: first.id, rowId: rows[1].id, field: 'dimTolerance', text: '0,05' },
        b: { chainId: 'second', rowId: null, field: 'upperLimit', text: 'abc' },
      },
    };
    return source;
  }
  const named = (input: { unreadableTexts: { rowNumber: number | null; text: string }[] }) =>
    input.unreadableTexts.map((line) => `${line.rowNumber ?? '-'} ${line.text}`);

  it('are those of the active chain in the chain report', () => {
    expect(named(chainReportInput(twoChainsWithTexts(), now))).toEqual(['2 0,05']);
  });

  it('are those of each chain in the project report, and mark its summary row', () => {
    const input = projectReportInput(twoChainsWithTexts(), now);
    expect(input.chains.map(named)).toEqual([['2 0,05'], ['- abc']]);
    expect(input.summaryRows.map((row) => row.incomplete)).toEqual([true, true]);
  });
});
