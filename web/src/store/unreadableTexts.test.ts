import { describe, expect, it } from 'vitest';
import { memoryStorage } from '../test/testStorage';
import { createAppStore } from './createAppStore';
import type { AppState } from './types';
import { hasUnreadableTexts, unreadableTextLines, type NumberFieldPlace } from './unreadableTexts';

type Step = (state: AppState) => void;

// The seeded chain: rows 1 and 2 linear, row 3 a hole-first pair; limits mode.
const row = (state: AppState, index: number) => state.chainRows[index].id;
/** As a number field does it: the value it reads as (none) first, then the text. */
const typed =
  (place: (state: AppState) => NumberFieldPlace, text: string): Step =>
  (state) => {
    const at = place(state);
    if (at.rowId === null) {
      const isLimit = at.field === 'lowerLimit' || at.field === 'upperLimit';
      state.setSpecification({ [at.field]: isLimit ? 'NA' : null });
    } else {
      state.updateChainRow(at.rowId, { [at.field]: null });
    }
    state.setUnreadableText(at, text);
  };
const inRow =
  (index: number, field: NumberFieldPlace['field']) =>
  (state: AppState): NumberFieldPlace =>
    ({ rowId: row(state, index), field }) as NumberFieldPlace;
const inSpecification = (field: NumberFieldPlace['field']) => (): NumberFieldPlace =>
  ({ rowId: null, field }) as NumberFieldPlace;

/** What the results would name: row number (or none), field and text, in the editor's order. */
function named(state: AppState): string[] {
  return unreadableTextLines(state.unreadableTexts, state.activeChainId, state).map(
    (line) => `${line.rowNumber ?? '-'} ${line.field} ${line.text}`,
  );
}

function run(steps: Step[]) {
  const storage = memoryStorage();
  const store = createAppStore(() => storage);
  for (const step of steps) step(store.getState());
  return { state: store.getState(), storage, store };
}

describe('texts that read as no number, kept for the results', () => {
  const twoRows = [typed(inRow(1, 'dimTolerance'), '0,05'), typed(inRow(0, 'nominalDim'), 'abc')];

  it.each<[string, Step[], string[]]>([
    [
      'are named in the order of the editor, the specification first',
      [
        ...twoRows,
        typed(inRow(2, 'shaftCp'), 'x'),
        typed(inRow(2, 'holeTolerance'), 'y'),
        typed(inSpecification('targetCpk'), 't'),
        typed(inSpecification('upperLimit'), 'u'),
      ],
      [
        '- upperLimit u',
        '- targetCpk t',
        '1 nominalDim abc',
        '2 dimTolerance 0,05',
        '3 holeTolerance y',
        '3 shaftCp x',
      ],
    ],
    [
      'follow a shaft-first pair in its own order',
      [
        typed(inRow(2, 'holeNominal'), 'h'),
        typed(inRow(2, 'shaftNominal'), 's'),
        (s) => s.updateChainRow(row(s, 2), { shaftHoleOrder: 'shaft-first' }),
      ],
      ['3 shaftNominal s', '3 holeNominal h'],
    ],
    [
      'take the row number the table shows, or the position when it shows none',
      [...twoRows, (s) => s.updateChainRow(row(s, 0), { no: 7 })],
      ['7 nominalDim abc', '2 dimTolerance 0,05'],
    ],
    [
      'name the number field itself by position while it holds no number',
      [(s) => s.updateChainRow(row(s, 1), { no: null }), typed(inRow(1, 'no'), 'two')],
      ['2 no two'],
    ],
    [
      'go when the text is corrected or cleared',
      [...twoRows, (s) => s.setUnreadableText(inRow(1, 'dimTolerance')(s), null)],
      ['1 nominalDim abc'],
    ],
    [
      'go with their row',
      [...twoRows, (s) => s.removeChainRow(row(s, 0))],
      ['2 dimTolerance 0,05'],
    ],
    [
      'go with a field that its row no longer shows',
      [
        ...twoRows,
        typed(inRow(0, 'no'), 'one'),
        (s) => s.updateChainRow(row(s, 0), { itemType: 'shaft-hole', no: null }),
      ],
      ['1 no one', '2 dimTolerance 0,05'],
    ],
    [
      'go when a value from elsewhere fills the field (a renumbering)',
      [typed(inRow(1, 'no'), 'two'), (s) => s.reorderChainRows(2, 0)],
      [],
    ],
    [
      'go with the limit fields when the gasket box is ticked',
      [
        typed(inSpecification('lowerLimit'), 'l'),
        typed(inSpecification('targetCpk'), 't'),
        (s) => s.setSpecification({ objectiveType: 'gasket-compression' }),
      ],
      ['- targetCpk t'],
    ],
    [
      'stay while the active chain stays, as when another chain is removed',
      [
        (s) => s.addToleranceChain(),
        (s) => s.selectChain(s.project.chains[0].id),
        ...twoRows,
        (s) => s.removeToleranceChain(s.project.chains[1].id),
        (s) => s.selectChain(s.activeChainId),
      ],
      ['1 nominalDim abc', '2 dimTolerance 0,05'],
    ],
    [
      'are not named for another chain that becomes active',
      [...twoRows, (s) => s.addToleranceChain()],
      [],
    ],
    [
      'come back when their chain becomes active again',
      [...twoRows, (s) => s.addToleranceChain(), (s) => s.selectChain(s.project.chains[0].id)],
      ['1 nominalDim abc', '2 dimTolerance 0,05'],
    ],
    [
      'go when their chain comes back with the field filled in (an empty Cp reads as 1)',
      [
        typed(inRow(0, 'cp'), 'c'),
        (s) => s.addToleranceChain(),
        (s) => s.selectChain(s.project.chains[0].id),
      ],
      [],
    ],
    ['start afresh with a new project', [...twoRows, (s) => s.newProject('Next')], []],
  ])('%s', (_name, steps, expected) => {
    expect(named(run(steps).state)).toEqual(expected);
  });

  describe('of several chains', () => {
    const chainIds = (state: AppState) => state.project.chains.map((chain) => chain.id);
    /** Chain 1 with the two texts, then a second chain with a text of its own, left active. */
    const twoChains: Step[] = [
      ...twoRows,
      (s) => s.addToleranceChain(),
      (s) => s.addChainRow(),
      typed(inRow(0, 'dimTolerance'), 'c'),
    ];

    it('stay with each chain through edits of the other', () => {
      const { store } = run([
        ...twoChains,
        (s) => s.addChainRow(),
        (s) => s.setSpecification({ upperLimit: 3 }),
      ]);
      const [first, second] = chainIds(store.getState());
      expect(named(store.getState())).toEqual(['1 dimTolerance c']);
      store.getState().selectChain(first);
      expect(named(store.getState())).toEqual(['1 nominalDim abc', '2 dimTolerance 0,05']);
      store.getState().selectChain(second);
      expect(named(store.getState())).toEqual(['1 dimTolerance c']);
      const { unreadableTexts } = store.getState();
      expect([first, second].map((id) => hasUnreadableTexts(unreadableTexts, id))).toEqual([
        true,
        true,
      ]);
    });

    it.each<[string, (state: AppState) => void]>([
      ['its removal', (s) => s.removeToleranceChain(chainIds(s)[0])],
      [
        'a removal while it is active',
        (s) => {
          s.selectChain(chainIds(s)[0]);
          s.removeToleranceChain(chainIds(s)[0]);
        },
      ],
    ])('go with their chain on %s, and only with it', (_name, remove) => {
      const { store } = run([...twoChains, remove]);
      const { unreadableTexts, activeChainId } = store.getState();
      expect(Object.values(unreadableTexts).map((entry) => entry.text)).toEqual(['c']);
      expect(hasUnreadableTexts(unreadableTexts, activeChainId)).toBe(true);
    });

    it.each<[string, (state: AppState) => void]>([
      ['a new project', (s) => s.newProject('Next')],
      ['a loaded project', (s) => s.loadProject(null, s.project)],
    ])('all go with %s', (_name, replace) => {
      const { store } = run([...twoChains, replace]);
      expect(store.getState().unreadableTexts).toEqual({});
    });
  });

  it('are not kept for a field that holds a value', () => {
    const { store } = run([]);
    // Row 1's Cp is 1: the store never names a field whose value still counts.
    store.getState().setUnreadableText(inRow(0, 'cp')(store.getState()), 'abc');
    expect(named(store.getState())).toEqual([]);
  });

  it('start afresh with a loaded project, even one with the same ids', () => {
    const { store } = run([]);
    const project = store.getState().project;
    typed(inRow(0, 'nominalDim'), 'abc')(store.getState());
    expect(named(store.getState())).toHaveLength(1);
    store.getState().loadProject(null, project);
    expect(named(store.getState())).toEqual([]);
  });

  it('are never written to storage', () => {
    const { storage, store } = run(twoRows);
    store.getState().setHeader({ notes: 'flush' });
    store.flushStoredState();
    expect(storage.value()).not.toBeNull();
    expect(storage.value()).not.toContain('0,05');
    expect(storage.value()).not.toContain('unreadable');
    // A state restored from that storage has none.
    const restored = createAppStore(() => memoryStorage(storage.value()));
    expect(restored.getState().unreadableTexts).toEqual({});
  });

  it('leave the store as it was when nothing changes', () => {
    const { store } = run(twoRows);
    const before = store.getState();
    before.setUnreadableText(inRow(1, 'dimTolerance')(before), '0,05');
    before.setUnreadableText(inRow(1, 'cp')(before), null);
    before.updateChainRow(row(before, 1), { partCode: 'B2' });
    expect(store.getState().unreadableTexts).toBe(before.unreadableTexts);
  });
});
