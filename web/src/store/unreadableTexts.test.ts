import { describe, expect, it } from 'vitest';
import { memoryStorage } from '../test/testStorage';
import { serializeProject } from '../model';
import { createAppStore, storeHasRestored } from './createAppStore';
import { restoredFrameLayout } from './restoredLayout';
import { persistedKeys, type AppState } from './types';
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

  it('leave the store as it was when nothing changes', () => {
    const { store } = run(twoRows);
    const before = store.getState();
    before.setUnreadableText(inRow(1, 'dimTolerance')(before), '0,05');
    before.setUnreadableText(inRow(1, 'cp')(before), null);
    before.updateChainRow(row(before, 1), { partCode: 'B2' });
    expect(store.getState().unreadableTexts).toBe(before.unreadableTexts);
  });
});

/** The stored text of the steps' state, as the page leaves it. */
function storedAfter(steps: Step[]): string {
  const { storage, store } = run(steps);
  store.getState().setHeader({ notes: 'stored' });
  store.flushStoredState();
  return storage.value()!;
}

function restoredFrom(text: string) {
  const store = createAppStore(() => memoryStorage(text));
  expect(storeHasRestored(store)).toBe(true);
  return store.getState();
}

/** The stored text with its state changed by `change`. */
function editedState(text: string, change: (state: Record<string, unknown>) => void): string {
  const envelope = JSON.parse(text) as { state: Record<string, unknown> };
  change(envelope.state);
  return JSON.stringify(envelope);
}

describe('texts that read as no number, kept with the stored state', () => {
  const twoRows = [typed(inRow(1, 'dimTolerance'), '0,05'), typed(inRow(0, 'nominalDim'), 'abc')];
  const inBothChains: Step[] = [
    ...twoRows,
    typed(inSpecification('upperLimit'), '1,5'),
    (s) => s.addToleranceChain(),
    (s) => s.addChainRow(),
    typed(inRow(0, 'dimTolerance'), 'c'),
    (s) => s.selectChain(s.project.chains[0].id),
  ];

  it('come back after a restart, for every chain, and never in the project', () => {
    const { storage, store } = run(inBothChains);
    const before = store.getState();
    store.flushStoredState();
    const text = storage.value()!;
    const after = restoredFrom(text);
    expect(after.unreadableTexts).toEqual(before.unreadableTexts);
    expect(named(after)).toEqual(['- upperLimit 1,5', '1 nominalDim abc', '2 dimTolerance 0,05']);
    expect(hasUnreadableTexts(after.unreadableTexts, after.project.chains[1].id)).toBe(true);
    // The figures still leave the fields out: they are empty in the restored project.
    expect(after.chainRows[1].dimTolerance).toBeNull();
    const { state } = JSON.parse(text) as { state: Record<string, unknown> };
    expect(JSON.stringify(state.project)).not.toContain('0,05');
    expect(serializeProject(after.project)).not.toContain('0,05');
  });

  it('are stored after the nine keys, which stay as they were, and only while there are any', () => {
    const text = storedAfter(twoRows);
    const { state, version } = JSON.parse(text) as { state: object; version: number };
    expect(version).toBe(0);
    expect(Object.keys(state)).toEqual([...persistedKeys, 'unreadableTexts']);
    expect(restoredFrameLayout(text)).toEqual(restoredFrameLayout(storedAfter([])));
    // Gone once the field is corrected or cleared, and with a new or loaded project.
    const one = typed(inRow(0, 'nominalDim'), 'abc');
    for (const step of [
      (s: AppState) => s.updateChainRow(row(s, 0), { nominalDim: 8 }),
      (s: AppState) => s.setUnreadableText(inRow(0, 'nominalDim')(s), null),
      (s: AppState) => s.newProject('Next'),
      (s: AppState) => s.loadProject(null, s.project),
    ]) {
      const after = JSON.parse(storedAfter([one, step])) as { state: object };
      expect(Object.keys(after.state)).toEqual([...persistedKeys]);
    }
  });

  it('are none for a state stored before they were kept, which restores as before', () => {
    const text = editedState(storedAfter(twoRows), (state) => delete state.unreadableTexts);
    const after = restoredFrom(text);
    expect(after.unreadableTexts).toEqual({});
    expect(after.chainRows[0].nominalDim).toBeNull();
    expect(after.project.chains[0].header.notes).toBe('stored');
  });

  it.each<[string, (entries: Record<string, unknown>[]) => unknown]>([
    ['not a list', () => ({ text: 'abc' })],
    ['a text', () => 'abc'],
    ['null', () => null],
    ['entries of the wrong kind', () => [null, 5, 'abc', [1]]],
    ['a text that reads as a number', (entries) => entries.map((e) => ({ ...e, text: ' 5 ' }))],
    ['a blank text', (entries) => entries.map((e) => ({ ...e, text: '  ' }))],
    ['a text that is no text', (entries) => entries.map((e) => ({ ...e, text: 12 }))],
    ['a field no number field is', (entries) => entries.map((e) => ({ ...e, field: 'partCode' }))],
    [
      "a row's field named for the specification",
      (entries) => entries.map((e) => ({ ...e, rowId: null })),
    ],
    ['a row that is gone', (entries) => entries.map((e) => ({ ...e, rowId: 'gone' }))],
    ['a chain that is gone', (entries) => entries.map((e) => ({ ...e, chainId: 'gone' }))],
    ['no chain', (entries) => entries.map((e) => ({ ...e, chainId: undefined }))],
  ])('are left out when damaged (%s), and the rest of the state restores', (_name, damage) => {
    const text = editedState(storedAfter([typed(inRow(0, 'nominalDim'), 'abc')]), (state) => {
      state.unreadableTexts = damage(state.unreadableTexts as Record<string, unknown>[]);
    });
    const after = restoredFrom(text);
    expect(after.unreadableTexts).toEqual({});
    expect(after.project.chains[0].header.notes).toBe('stored');
  });

  it('keep the sound entries beside damaged ones', () => {
    const text = editedState(storedAfter(twoRows), (state) => {
      state.unreadableTexts = [null, ...(state.unreadableTexts as unknown[]), { field: 'cp' }];
    });
    expect(named(restoredFrom(text))).toEqual(['1 nominalDim abc', '2 dimTolerance 0,05']);
  });

  it('are left out for a field the stored project fills in', () => {
    const text = editedState(storedAfter(twoRows), (state) => {
      const project = state.project as { chains: { chainRows: { nominalDim: number }[] }[] };
      project.chains[0].chainRows[0].nominalDim = 8;
    });
    expect(named(restoredFrom(text))).toEqual(['2 dimTolerance 0,05']);
  });
});
