import { describe, expect, it } from 'vitest';
import { analyzeChain } from '../analysis';
import { createProject, normalizeChain, type Project } from '../model';
import { createAppStore } from './createAppStore';
import { memoryStorage } from '../test/testStorage';
import type { AppState } from './types';

type Step = (state: AppState) => void;

/** The active chain inside the project is the working copy, and the analysis is its own. */
function expectConsistent(state: AppState): void {
  const active = state.project.chains.find((chain) => chain.id === state.activeChainId);
  expect(active, 'active chain').toBeDefined();
  const workingCopy = {
    header: state.header,
    specification: state.specification,
    chainRows: state.chainRows,
  };
  expect({
    header: active?.header,
    specification: active?.specification,
    chainRows: active?.chainRows,
  }).toEqual(workingCopy);
  expect(state.analysis).toEqual(analyzeChain(workingCopy));
}

function run(steps: Step[]) {
  const store = createAppStore(() => memoryStorage());
  expectConsistent(store.getState());
  for (const step of steps) {
    step(store.getState());
    expectConsistent(store.getState());
  }
  return store.getState();
}

const numbers = (state: AppState) => state.chainRows.map((row) => row.no);
const interfaceIds = (state: AppState) => state.project.chains.map((c) => c.header.interfaceId);

describe('store sequences keep the working copy, the project and the analysis together', () => {
  it.each<[string, Step[], (state: AppState) => void]>([
    [
      'editing rows, the specification and the header',
      [
        (s) => s.updateChainRow(s.chainRows[0].id, { nominalDim: 9 }),
        (s) => s.setSpecification({ upperLimit: 0.5, lowerLimit: 'NA' }),
        (s) => s.setHeader({ calculatedInterface: 'Lid gap' }),
        (s) => s.updateChainRow('no-such-row', { nominalDim: 1 }),
      ],
      (s) => {
        expect(s.analysis.nominalGap).toBeCloseTo(0.7, 12);
        expect(s.project.chains[0].header.calculatedInterface).toBe('Lid gap');
        expect(s.isDirty).toBe(true);
      },
    ],
    [
      'rows 1,2,3: remove 2 and add gives 1,3,3; dragging the last to the top gives 1,2,3',
      [(s) => s.removeChainRow(s.chainRows[1].id), (s) => s.addChainRow()],
      (s) => expect(numbers(s)).toEqual([1, 3, 3]),
    ],
    [
      'dragging the last row to the top renumbers every row',
      [
        (s) => s.removeChainRow(s.chainRows[1].id),
        (s) => s.addChainRow(),
        (s) => s.reorderChainRows(2, 0),
      ],
      (s) => {
        expect(numbers(s)).toEqual([1, 2, 3]);
        expect(s.chainRows.map((row) => row.partCode)).toEqual(['', 'A', 'D']);
      },
    ],
    [
      'chains 1,2,3: removing 2 and adding one gives the new chain id "3"',
      [
        (s) => s.addToleranceChain(),
        (s) => s.addToleranceChain(),
        (s) => s.removeToleranceChain(s.project.chains[1].id),
        (s) => s.addToleranceChain(),
      ],
      (s) => {
        expect(interfaceIds(s)).toEqual(['1', '3', '3']);
        expect(s.activeChainId).toBe(s.project.chains[2].id);
        expect(s.chainRows).toEqual([]);
      },
    ],
    [
      'switching chains commits the edits of each',
      [
        (s) => s.updateChainRow(s.chainRows[0].id, { partCode: 'A2' }),
        (s) => s.addToleranceChain(),
        (s) => s.addChainRow(),
        (s) => s.selectChain(s.project.chains[0].id),
      ],
      (s) => {
        expect(s.chainRows[0].partCode).toBe('A2');
        expect(s.project.chains[1].chainRows).toHaveLength(1);
      },
    ],
    [
      'removing the active chain activates the first; the last chain cannot be removed',
      [
        (s) => s.addToleranceChain(),
        (s) => s.removeToleranceChain(s.activeChainId),
        (s) => s.removeToleranceChain(s.activeChainId),
      ],
      (s) => {
        expect(interfaceIds(s)).toEqual(['1']);
        expect(s.chainRows).toHaveLength(3);
      },
    ],
    [
      'a new project in Chinese keeps locale and layout and needs saving',
      [(s) => s.setLocale('zh-CN'), (s) => s.toggleBottomPanel(), (s) => s.newProject('   ')],
      (s) => {
        expect(s.project.projectName).toBe('未命名项目');
        expect(s.chainRows[0].description).toBe('零件A到底座B边');
        expect(s).toMatchObject({ locale: 'zh-CN', bottomPanelOpen: false, isDirty: true });
        expect(s.projectFilePath).toBeNull();
      },
    ],
    [
      'renaming the project changes neither the working copy nor the analysis',
      [(s) => s.setProjectName('  Bracket  ')],
      (s) => {
        expect(s.project.projectName).toBe('  Bracket  ');
        expect(s.isDirty).toBe(true);
      },
    ],
  ])('%s', (_, steps, check) => check(run(steps)));

  it('loads a project with chains, clean, and ignores one without chains', () => {
    const project = createProject('Loaded', false);
    project.chains = [project.chains[0], normalizeChain({ header: { interfaceId: '2' } })];
    const store = createAppStore(() => memoryStorage());
    store.getState().addChainRow();

    store.getState().loadProject('/home/u/l.fenwara.json', project);
    const loaded = store.getState();
    expectConsistent(loaded);
    expect(loaded).toMatchObject({
      project,
      activeChainId: project.chains[0].id,
      projectFilePath: '/home/u/l.fenwara.json',
      isDirty: false,
    });
    loaded.selectChain(project.chains[1].id);
    expect(store.getState().isDirty).toBe(false);

    const before = store.getState();
    before.loadProject('/x.json', { ...project, chains: [] } as Project);
    expect(store.getState()).toBe(before);
  });

  it.each([
    [-1, 0],
    [0, 3],
    [3, 0],
    [0.5, 1],
    [NaN, 0],
    [0, Infinity],
    [1, 1],
  ])('ignores reorderChainRows(%s, %s)', (from, to) => {
    const store = createAppStore(() => memoryStorage());
    const before = store.getState();
    before.reorderChainRows(from, to);
    expect(store.getState()).toBe(before);
  });

  it('selecting a chain that does not exist changes nothing, not even the commit', () => {
    const store = createAppStore(() => memoryStorage());
    const before = store.getState();
    before.selectChain('no-such-chain');
    expect(store.getState()).toBe(before);
  });
});

describe('view and layout', () => {
  it.each<[string, Step[], Partial<AppState>]>([
    [
      'help and back restores the remembered panels',
      [
        (s) => s.setSidebarVisible(false),
        (s) => s.setActiveView('help'),
        (s) => s.setActiveView('explorer'),
      ],
      { activeView: 'explorer', sidebarVisible: false, previewOpen: true, layoutBeforeHelp: null },
    ],
    [
      'a topic chosen inside help keeps the flags remembered on entering it',
      [
        (s) => s.togglePreview(),
        (s) => s.setActiveHelpTopic('statistics'),
        (s) => s.setPreviewOpen(true),
        (s) => s.setActiveHelpTopic('gasket-tim'),
      ],
      {
        activeView: 'help',
        activeHelpTopic: 'gasket-tim',
        sidebarVisible: false,
        previewOpen: false,
        layoutBeforeHelp: { sidebarVisible: true, previewOpen: false },
      },
    ],
    [
      'explorer to explorer changes nothing else',
      [(s) => s.toggleSidebar(), (s) => s.setActiveView('explorer')],
      { activeView: 'explorer', sidebarVisible: false, layoutBeforeHelp: null },
    ],
    [
      'reset layout leaves help and counts up',
      [(s) => s.setActiveView('help'), (s) => s.toggleBottomPanel(), (s) => s.resetLayout()],
      {
        activeView: 'explorer',
        layoutBeforeHelp: null,
        sidebarVisible: true,
        previewOpen: true,
        bottomPanelOpen: true,
        layoutResetNonce: 1,
      },
    ],
  ])('%s', (_, steps, expected) => {
    const state = run(steps);
    expect(state).toMatchObject(expected);
    expect(state.isDirty).toBe(false);
  });
});
