// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { analyzeChain } from '../analysis';
import { createProject, serializeProject } from '../model';
import { createAppStore, storeHasRestored } from './createAppStore';
import { persistedPart, writeCheckDelayMs } from './persistence';
import { memoryStorage, quotaStorage, type MemoryStorage } from '../test/testStorage';
import { writeMarkerKey } from './writeMarker';
import { diskCheckIntervalMs, type DiskRoom } from './diskRoom';
import { fakeDisk } from '../test/fakeDisk';
import type { AppState } from './types';

let error: MockInstance<typeof console.error>;
let warn: MockInstance<typeof console.warn>;

beforeEach(() => {
  error = vi.spyOn(console, 'error').mockImplementation(() => {});
  warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const envelope = (state: object, version: unknown = 0) => JSON.stringify({ state, version });

/** The storage, refusing the writes that `refuses` picks as a full one does. */
function refusing(storage: MemoryStorage, refuses: (name: string) => boolean): MemoryStorage {
  return {
    ...storage,
    setItem: (name, value) => {
      if (refuses(name)) {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      }
      storage.setItem(name, value);
    },
  };
}

function storedProject() {
  const project = createProject('Stored', true, 'zh-CN');
  project.chains = [...project.chains, { ...createProject('x', false).chains[0] }];
  return project;
}

function expectDefaultState(state: AppState) {
  expect(state.project.projectName).toBe('Untitled Project');
  expect(state.chainRows.map((row) => row.description)[0]).toBe('Part A to base B edge');
  expect(state.locale).toBe('en-US');
}

describe('writing the persisted state', () => {
  it('writes nothing while the store is created or restored, then the last state once changes pause', () => {
    vi.useFakeTimers();
    const storage = memoryStorage(envelope({ locale: 'zh-CN' }));
    const store = createAppStore(() => storage);
    expect(storage.writes).toEqual([]);
    store.getState().setLocale('en-US');
    vi.advanceTimersByTime(200);
    store.getState().reorderChainRows(1, 1);
    store.getState().addChainRow();
    vi.advanceTimersByTime(249);
    expect(storage.writes).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(storage.writes).toHaveLength(1);
    const stored = JSON.parse(storage.value()!).state;
    expect(stored.locale).toBe('en-US');
    expect(stored.project).toEqual(store.getState().project);
    vi.advanceTimersByTime(5000);
    expect(storage.writes).toHaveLength(1);
  });

  it('writes at least every two seconds while changes go on, and at once when flushed', () => {
    vi.useFakeTimers();
    const storage = memoryStorage();
    const store = createAppStore(() => storage);
    for (let key = 0; key < 25; key += 1) {
      store.getState().updateChainRow(store.getState().chainRows[0].id, { nominalDim: key });
      vi.advanceTimersByTime(100);
    }
    // Keys 0 to 19 came within the first two seconds; the write took the newest of them.
    expect(storage.writes).toHaveLength(1);
    expect(JSON.parse(storage.writes[0]).state.project.chains[0].chainRows[0].nominalDim).toBe(19);
    store.getState().setLocale('zh-CN');
    store.flushStoredState();
    expect(storage.writes).toHaveLength(2);
    expect(JSON.parse(storage.value()!).state.locale).toBe('zh-CN');
    store.flushStoredState();
    vi.advanceTimersByTime(5000);
    expect(storage.writes).toHaveLength(2);
  });

  it('stores the nine keys in order as compact JSON, version 0', () => {
    const storage = memoryStorage();
    const store = createAppStore(() => storage);
    store.getState().setHeaderDialogOpen(true);
    store.flushStoredState();
    const text = storage.value()!;
    const stored = JSON.parse(text);
    expect(Object.keys(stored)).toEqual(['state', 'version']);
    expect(stored.version).toBe(0);
    expect(Object.keys(stored.state)).toEqual([
      'project',
      'activeChainId',
      'locale',
      'projectFilePath',
      'previewOpen',
      'sidebarVisible',
      'bottomPanelOpen',
      'activeView',
      'activeHelpTopic',
    ]);
    expect(text).toBe(JSON.stringify(stored));
    expect(stored.state.projectFilePath).toBeNull();
    expect(Object.keys(stored.state.project.chains[0].chainRows[0])).toHaveLength(17);
    expect(stored.state.project).toEqual(store.getState().project);
  });

  it('logs a failing write as an error and keeps the change', () => {
    const storage = memoryStorage();
    let full = true;
    const store = createAppStore(() => refusing(storage, (name) => full && name === 'fenwara-app'));
    expect(() => store.getState().addChainRow()).not.toThrow();
    expect(() => store.flushStoredState()).not.toThrow();
    expect(store.getState().chainRows).toHaveLength(4);
    expect(error).toHaveBeenCalledTimes(1);
    full = false;
    store.getState().setLocale('zh-CN');
    store.flushStoredState();
    expect(JSON.parse(storage.value()!).state.chainRows).toBeUndefined();
    expect(JSON.parse(storage.value()!).state.project.chains[0].chainRows).toHaveLength(4);
  });

  it('runs without persistence when the storage is unavailable, warning on each change', () => {
    const store = createAppStore(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(storeHasRestored(store)).toBe(false);
    store.getState().toggleSidebar();
    store.getState().toggleSidebar();
    expect(warn).toHaveBeenCalledTimes(2);
    expect(String(warn.mock.calls[0][0])).toContain('unavailable');
    expect(store.getState().sidebarVisible).toBe(true);
  });
});

describe('telling when the stored state is not kept', () => {
  const notices = (store: ReturnType<typeof createAppStore>) =>
    store.storedState.notices.getState();
  const editNotes = (store: ReturnType<typeof createAppStore>, notes: string) => {
    store.getState().setHeader({ notes });
    store.flushStoredState();
  };

  it('says so while the storage refuses the writes, and stops at the first write it takes', () => {
    vi.useFakeTimers();
    let full = false;
    const storage = memoryStorage();
    const store = createAppStore(() => refusing(storage, (name) => full && name === 'fenwara-app'));
    editNotes(store, 'kept');
    expect(notices(store).writeFailure).toBeNull();
    expect(storage.getItem(writeMarkerKey)).toMatch(/^kept {3}\d{4}-/);

    full = true;
    editNotes(store, 'refused once');
    const marker = storage.getItem(writeMarkerKey);
    expect(marker).toMatch(/^unkept \d{4}-/);
    vi.advanceTimersByTime(60_000);
    editNotes(store, 'refused again');
    expect(notices(store).writeFailure).toEqual({
      kind: 'refused',
      full: true,
      message: 'The quota has been exceeded.',
    });
    // The marker keeps the time of the first edit that was not kept.
    expect(storage.getItem(writeMarkerKey)).toBe(marker);
    expect(store.getState().header.notes).toBe('refused again');
    expect(JSON.parse(storage.value()!).state.project.chains[0].header.notes).toBe('kept');

    full = false;
    editNotes(store, 'taken');
    expect(notices(store).writeFailure).toBeNull();
    expect(storage.getItem(writeMarkerKey)).toMatch(/^kept {3}/);
    expect(notices(createAppStore(() => storage)).earlierEditsNotKept).toBeNull();
  });

  it('tells the next start once that the last edits were not kept, also in a storage with no room left', () => {
    const first = createAppStore(() => memoryStorage());
    first.getState().setProjectName('Gearbox');
    const fitting = JSON.stringify({ state: persistedPart(first.getState()), version: 0 });
    // Room for the state and the marker, and not one character more than a few.
    const storage = quotaStorage(
      'fenwara-app'.length + fitting.length + writeMarkerKey.length + 'kept   '.length + 24 + 3,
    );
    const store = createAppStore(() => storage);
    store.getState().setProjectName('Gearbox');
    store.flushStoredState();
    expect(notices(store).writeFailure).toBeNull();
    editNotes(store, 'a note that no longer fits');
    expect(notices(store).writeFailure).toMatchObject({ kind: 'refused', full: true });
    expect(storage.getItem(writeMarkerKey)).toMatch(/^unkept /);

    const restarted = createAppStore(() => storage);
    expect(restarted.getState().project.projectName).toBe('Gearbox');
    expect(restarted.getState().header.notes).toBe('');
    const since = notices(restarted).earlierEditsNotKept?.since;
    expect(Date.parse(since ?? '')).not.toBeNaN();
    // Said once: the start after that one restores the same state without a word.
    expect(notices(createAppStore(() => storage)).earlierEditsNotKept).toBeNull();
  });

  it('finds a write that the storage dropped without a word, as on a full disk', () => {
    vi.useFakeTimers();
    const storage = memoryStorage();
    let dropping = false;
    // The web view takes the value into the page's copy; the storage process then fails to
    // store it and the page's copy goes back to the value stored before.
    const dropped: MemoryStorage = {
      ...storage,
      setItem: (name, value) => {
        const before = storage.getItem(name) as string | null;
        storage.setItem(name, value);
        if (!dropping) return;
        setTimeout(() => {
          if (before === null) storage.removeItem(name);
          else storage.setItem(name, before);
        }, 50);
      },
    };
    const store = createAppStore(() => dropped);
    editNotes(store, 'kept');
    vi.advanceTimersByTime(writeCheckDelayMs);
    expect(notices(store).writeFailure).toBeNull();

    dropping = true;
    editNotes(store, 'dropped');
    expect(notices(store).writeFailure).toBeNull();
    vi.advanceTimersByTime(writeCheckDelayMs);
    expect(notices(store).writeFailure).toEqual({ kind: 'notKept' });
    expect(error).toHaveBeenCalledTimes(1);

    // A write that raises nothing does not end the notice; one read back as written does.
    dropping = false;
    editNotes(store, 'kept again');
    expect(notices(store).writeFailure).toEqual({ kind: 'notKept' });
    vi.advanceTimersByTime(writeCheckDelayMs);
    expect(notices(store).writeFailure).toBeNull();
    expect(JSON.parse(storage.value()!).state.project.chains[0].header.notes).toBe('kept again');
  });

  it('takes a value written by another tab for no failure', () => {
    vi.useFakeTimers();
    const storage = memoryStorage();
    const store = createAppStore(() => storage);
    editNotes(store, 'mine');
    storage.setItem('fenwara-app', envelope({ locale: 'zh-CN' }));
    store.storedState.changedElsewhere();
    vi.advanceTimersByTime(writeCheckDelayMs);
    expect(notices(store).writeFailure).toBeNull();
  });
});

describe('inside the desktop host, with the disk under the storage full', () => {
  const notices = (store: ReturnType<typeof createAppStore>) =>
    store.storedState.notices.getState();
  const editNotes = async (store: ReturnType<typeof createAppStore>, notes: string) => {
    store.getState().setHeader({ notes });
    store.flushStoredState();
    await vi.advanceTimersByTimeAsync(0);
  };
  const storedNotes = (storage: MemoryStorage) =>
    JSON.parse(storage.value()!).state.project.chains[0].header.notes;

  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date('2025-03-04T09:00:00.000Z'));
  });

  it('says that edits are not kept, and at the next start that they may be lost, until a write is kept with room', async () => {
    const disk = fakeDisk(10_000_000);
    const store = createAppStore(() => disk.storage, disk.ask);
    await editNotes(store, 'kept');
    expect(notices(store).writeFailure).toBeNull();

    vi.setSystemTime(new Date('2025-03-04T09:10:00.000Z'));
    disk.free = 1_000;
    await editNotes(store, 'lost with the disk full');
    // The web view raised nothing and its copy holds the edit: only the host tells.
    expect(storedNotes(disk.storage)).toBe('lost with the disk full');
    expect(notices(store).writeFailure).toEqual({ kind: 'disk', full: true });
    expect(disk.marker).toBe('unsure 2025-03-04T09:10:00.000Z');
    vi.setSystemTime(new Date('2025-03-04T09:20:00.000Z'));
    await editNotes(store, 'lost as well');
    expect(disk.marker).toBe('unsure 2025-03-04T09:10:00.000Z');

    // The next start, the disk still full: the state stored before, and a word for each.
    const restarted = createAppStore(() => disk.restart(), disk.ask);
    expect(restarted.getState().header.notes).toBe('kept');
    await vi.advanceTimersByTimeAsync(0);
    expect(notices(restarted).earlierEditsNotKept).toEqual({
      since: '2025-03-04T09:10:00.000Z',
      certain: false,
    });
    expect(notices(restarted).writeFailure).toEqual({ kind: 'disk', full: true });

    // Room again: the next write is kept, and the band goes.
    disk.free = 10_000_000;
    await editNotes(restarted, 'kept again');
    expect(notices(restarted).writeFailure).toBeNull();
    expect(disk.marker).toMatch(/^kept {3}/);

    // Said once.
    const third = createAppStore(() => disk.restart(), disk.ask);
    await vi.advanceTimersByTimeAsync(0);
    expect(third.getState().header.notes).toBe('kept again');
    expect(notices(third).earlierEditsNotKept).toBeNull();
    expect(notices(third).writeFailure).toBeNull();
  });

  it.each<[string, number, DiskRoom]>([
    ['full', 100_000, 'full'],
    ['nearly full', 400_000, 'nearlyFull'],
  ])('a disk %s for the state says so', async (_, free, room) => {
    const disk = fakeDisk(10_000_000);
    const store = createAppStore(() => disk.storage, disk.ask);
    await editNotes(store, 'n'.repeat(40_000));
    disk.free = free;
    await editNotes(store, 'm'.repeat(40_000));
    expect(notices(store).writeFailure).toEqual({ kind: 'disk', full: room === 'full' });
  });

  it('asks the host only after writes, at most every few seconds while edits go on', async () => {
    const disk = fakeDisk(10_000_000);
    const store = createAppStore(() => disk.storage, disk.ask);
    await vi.advanceTimersByTimeAsync(0);
    expect(disk.calls).toHaveLength(1);
    for (let key = 0; key < 40; key += 1) {
      store.getState().updateChainRow(store.getState().chainRows[0].id, { nominalDim: key });
      await vi.advanceTimersByTimeAsync(300);
    }
    expect(disk.calls.length - 1).toBeGreaterThanOrEqual(3);
    expect(disk.calls.length - 1).toBeLessThanOrEqual(Math.ceil(12_000 / diskCheckIntervalMs));
  });

  it('tells it as certain when the local storage marked the same run unkept, from the earlier time', async () => {
    const disk = fakeDisk(10_000_000);
    disk.storage.setItem(writeMarkerKey, 'unkept 2025-03-04T08:30:00.000Z');
    disk.marker = 'unsure 2025-03-04T08:20:00.000Z';
    const store = createAppStore(() => disk.storage, disk.ask);
    expect(notices(store).earlierEditsNotKept).toEqual({
      since: '2025-03-04T08:30:00.000Z',
      certain: true,
    });
    await vi.advanceTimersByTimeAsync(0);
    expect(notices(store).earlierEditsNotKept).toEqual({
      since: '2025-03-04T08:20:00.000Z',
      certain: true,
    });
    expect(disk.storage.getItem(writeMarkerKey)).toMatch(/^kept {3}/);
    expect(disk.marker).toMatch(/^kept {3}/);
  });

  it('notes in the host a write that the storage did not keep, as its own marker may be lost too', async () => {
    const disk = fakeDisk(10_000_000);
    // A large state on a full disk: the page's copy goes back to the value stored before.
    const store = createAppStore(() => disk.storage, disk.ask);
    await editNotes(store, 'kept');
    const before = disk.storage.value()!;
    disk.storage.setItem = () => {};
    await editNotes(store, 'dropped');
    expect(disk.storage.value()).toBe(before);
    await vi.advanceTimersByTimeAsync(writeCheckDelayMs);
    expect(notices(store).writeFailure).toEqual({ kind: 'notKept' });
    expect(disk.marker).toMatch(/^unkept /);
  });
});

describe('inside the desktop host, with no marker kept', () => {
  beforeEach(() => vi.useFakeTimers());

  it('says so at once, and once read not again until a marker is kept', async () => {
    const disk = fakeDisk(10_000_000);
    disk.markerFailure = 'cannot open /data/local-storage-kept: Read-only file system';
    const store = createAppStore(() => disk.storage, disk.ask);
    const failure = () => store.storedState.notices.getState().keptMarkerFailure;
    const edit = async (notes: string) => {
      store.getState().setHeader({ notes });
      store.flushStoredState();
      await vi.advanceTimersByTimeAsync(0);
    };
    await vi.advanceTimersByTimeAsync(0);
    expect(failure()).toBe(disk.markerFailure);

    const keptNotes = () => disk.calls.filter((call) => call.note?.startsWith('kept ')).length;
    const tried = keptNotes();
    store.storedState.dismissKeptMarkerFailure();
    await edit('noted in vain');
    expect(keptNotes()).toBeGreaterThan(tried);
    expect(failure()).toBeNull();

    disk.markerFailure = null;
    await edit('noted');
    expect(disk.marker).toMatch(/^kept {3}/);
    expect(failure()).toBeNull();

    // Failing again, after a marker was kept: said again.
    disk.markerFailure = 'cannot open /data/local-storage-kept: Input/output error';
    disk.storage.setItem = () => {};
    await edit('dropped');
    await vi.advanceTimersByTimeAsync(writeCheckDelayMs);
    expect(failure()).toBe(disk.markerFailure);
  });
});

describe('restoring', () => {
  it('brings back the project, the active chain, the locale, the path and the layout', () => {
    const storage = memoryStorage();
    const writer = createAppStore(() => storage);
    writer.getState().addToleranceChain();
    writer.getState().addChainRow();
    writer.getState().setLocale('zh-CN');
    writer.getState().setActiveHelpTopic('shaft-hole');
    writer.getState().toggleBottomPanel();
    writer.flushStoredState();

    const restored = createAppStore(() => storage).getState();
    const saved = writer.getState();
    expect(restored).toMatchObject({
      project: saved.project,
      activeChainId: saved.activeChainId,
      locale: 'zh-CN',
      activeView: 'help',
      activeHelpTopic: 'shaft-hole',
      sidebarVisible: false,
      previewOpen: false,
      bottomPanelOpen: false,
      isDirty: false,
      layoutBeforeHelp: null,
    });
    expect(restored.chainRows).toEqual(saved.chainRows);
    expect(restored.analysis).toEqual(analyzeChain(saved));
  });

  it.each<[string, object]>([
    [
      'values outside their sets take their defaults',
      {
        locale: 'fr-FR',
        activeView: 'settings',
        activeHelpTopic: 'no-such-topic',
        sidebarVisible: 'yes',
        previewOpen: 0,
        bottomPanelOpen: null,
        projectFilePath: 42,
      },
    ],
    ['absent values take their defaults', {}],
  ])('%s', (_, stored) => {
    const store = createAppStore(() =>
      memoryStorage(envelope({ project: storedProject(), ...stored })),
    );
    expect(store.getState()).toMatchObject({
      locale: 'en-US',
      activeView: 'explorer',
      activeHelpTopic: 'user-guide',
      sidebarVisible: true,
      previewOpen: true,
      bottomPanelOpen: true,
      projectFilePath: null,
    });
    expect(storeHasRestored(store)).toBe(true);
  });

  it('normalises restored chains: duplicate ids, text numbers and a missing active chain', () => {
    const project = storedProject();
    const [a, b] = project.chains;
    const rows = a.chainRows.map((row) => ({ ...row, id: 'same' }));
    const stored = {
      ...project,
      chains: [
        { ...a, chainRows: rows, specification: { ...a.specification, upperLimit: ' 2 ' } },
        { ...b, id: a.id },
      ],
    };
    const state = createAppStore(() =>
      memoryStorage(envelope({ project: stored, activeChainId: 'gone' })),
    ).getState();
    expect(state.project.chains[0].id).toBe(a.id);
    expect(state.project.chains[1].id).not.toBe(a.id);
    expect(new Set(state.chainRows.map((row) => row.id)).size).toBe(3);
    expect(state.activeChainId).toBe(a.id);
    expect(state.specification.upperLimit).toBe(2);
    expect(state.analysis).toEqual(analyzeChain(state));
  });

  it('does not finish on invalid JSON or a project without a chain list, and keeps the initial state', () => {
    for (const text of ['{"state":', envelope({ project: { projectName: 'x' } })]) {
      const storage = memoryStorage(text);
      const store = createAppStore(() => storage);
      expect(storeHasRestored(store)).toBe(false);
      expectDefaultState(store.getState());
      expect(storage.value()).toBe(text);
      store.getState().setLocale('zh-CN');
      store.flushStoredState();
      expect(JSON.parse(storage.value()!).state.locale).toBe('zh-CN');
    }
    expect(error).not.toHaveBeenCalled();
  });

  it('ignores a foreign version with a console error and starts from a default project', () => {
    const storage = memoryStorage(envelope({ project: storedProject(), locale: 'zh-CN' }, 3));
    const store = createAppStore(() => storage);
    expect(error).toHaveBeenCalledTimes(1);
    expect(storeHasRestored(store)).toBe(true);
    expectDefaultState(store.getState());
    expect(storage.writes).toEqual([]);
  });

  it('uses an envelope without a numeric version', () => {
    const store = createAppStore(() => memoryStorage(envelope({ locale: 'zh-CN' }, '0')));
    expect(store.getState().locale).toBe('zh-CN');
    expect(store.getState().project.chains[0].chainRows[0].description).toBe('零件A到底座B边');
  });

  it('keeps the current state and finishes for a stored project with an empty chain list', () => {
    const stored = { ...JSON.parse(serializeProject(storedProject())), chains: [] };
    const store = createAppStore(() =>
      memoryStorage(envelope({ project: stored, locale: 'zh-CN' })),
    );
    expect(storeHasRestored(store)).toBe(true);
    expectDefaultState(store.getState());
  });
});

describe('an unreadable stored state', () => {
  const valid = envelope({ project: storedProject(), activeChainId: 'x' });
  const damaged: [string, string][] = [
    ['a hand edit with a NaN literal', valid.replace('"upperLimit":1,', '"upperLimit":NaN,')],
    ['a truncated write', valid.slice(0, Math.floor(valid.length * 0.6))],
    [
      'a project without a chain list',
      envelope({ project: { projectName: 'Gearbox', chains: 3 } }),
    ],
  ];

  it.each(damaged)('%s is kept under a key of its own before the first write', (_, text) => {
    expect(text).not.toBe(valid);
    const storage = memoryStorage(text);
    const store = createAppStore(() => storage);
    expectDefaultState(store.getState());
    expect(storage.getItem('fenwara-app-unreadable')).toBe(text);
    expect(String(warn.mock.calls[0][0])).toContain('"fenwara-app-unreadable"');
    expect(store.storedState.notices.getState().unreadable).toEqual({
      kind: 'keptAside',
      key: 'fenwara-app-unreadable',
    });

    store.getState().addChainRow();
    store.flushStoredState();
    expect(JSON.parse(storage.value()!).state.project.chains[0].chainRows).toHaveLength(4);
    expect(storage.getItem('fenwara-app-unreadable')).toBe(text);
    expect(error).not.toHaveBeenCalled();
  });

  it('keeps a later damaged text beside the one kept before, and each text once', () => {
    const [first, second] = [damaged[0][1], damaged[1][1]];
    const storage = memoryStorage(first);
    createAppStore(() => storage);
    // Started again without an edit: the same text is already kept.
    createAppStore(() => storage);
    storage.setItem('fenwara-app', second);
    createAppStore(() => storage);
    expect(storage.getItem('fenwara-app-unreadable')).toBe(first);
    expect(storage.getItem('fenwara-app-unreadable-2')).toBe(second);
    expect(storage.getItem('fenwara-app-unreadable-3')).toBeNull();
    expect(String(warn.mock.calls.at(-1)?.[0])).toContain('"fenwara-app-unreadable-2"');
  });

  it('is never written over when it cannot be kept, until the user releases it', () => {
    const text = damaged[1][1];
    const storage = memoryStorage(text);
    const store = createAppStore(() => refusing(storage, (name) => name !== 'fenwara-app'));
    expect(error).toHaveBeenCalledTimes(1);
    expect(store.storedState.notices.getState().unreadable).toEqual({ kind: 'held', text });
    store.getState().addChainRow();
    store.flushStoredState();
    expect(storage.value()).toBe(text);
    expect(store.getState().chainRows).toHaveLength(4);
    expect(error).toHaveBeenCalledTimes(2);

    // Once the user has kept the text in a file (or said to discard it), the state is stored.
    expect(store.storedState.unreadableText()).toBe(text);
    store.storedState.settleUnreadable('/home/u/state.txt');
    expect(store.storedState.notices.getState().unreadable).toEqual({
      kind: 'savedToFile',
      path: '/home/u/state.txt',
    });
    expect(JSON.parse(storage.value()!).state.project.chains[0].chainRows).toHaveLength(4);
    store.getState().removeChainRow(store.getState().chainRows[0].id);
    store.flushStoredState();
    expect(JSON.parse(storage.value()!).state.project.chains[0].chainRows).toHaveLength(3);
  });
});

describe('the application store module', () => {
  it('restores from local storage when first imported; a later listener is never called', async () => {
    vi.resetModules();
    localStorage.setItem('fenwara-app', envelope({ project: storedProject(), locale: 'zh-CN' }));
    const { hasRestored, onRestoreFinished, useAppStore } = await import('./appStore');
    expect(hasRestored()).toBe(true);
    expect(useAppStore.getState().project.projectName).toBe('Stored');
    const listener = vi.fn();
    onRestoreFinished(listener);
    useAppStore.getState().setLocale('en-US');
    expect(listener).not.toHaveBeenCalled();
    localStorage.clear();
  });

  it.each<[string, () => void]>([
    [
      'the page is hidden',
      () => {
        vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('hidden');
        document.dispatchEvent(new Event('visibilitychange'));
      },
    ],
    ['the page is left', () => window.dispatchEvent(new Event('pagehide'))],
    [
      'the host asks before it closes the window',
      () => window.dispatchEvent(new Event('beforeunload')),
    ],
  ])('writes a waiting state at once when %s', async (_, leave) => {
    vi.resetModules();
    const { useAppStore } = await import('./appStore');
    useAppStore.getState().setLocale('zh-CN');
    expect(localStorage.getItem('fenwara-app')).toBeNull();
    leave();
    expect(JSON.parse(localStorage.getItem('fenwara-app')!).state.locale).toBe('zh-CN');
    localStorage.clear();
  });
});
