import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { parseProjectFile } from '../model';
import { installFakeHost, removeFakeHost, type FakeHostHandlers } from '../test/fakeHost';
import { createAppStore } from './createAppStore';
import { memoryStorage } from '../test/testStorage';

function gate() {
  let open = () => {};
  const closed = new Promise<void>((resolve) => {
    open = resolve;
  });
  return { closed, open };
}

function storeWithPath(path: string | null) {
  const storage = memoryStorage();
  const store = createAppStore(() => storage);
  const { project } = store.getState();
  store.getState().loadProject(path, { ...project, projectName: 'Bracket' });
  store.flushStoredState();
  storage.writes.length = 0;
  return { store, storage };
}

const savedName = (text: string | undefined) => parseProjectFile(text ?? '').projectName;

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  removeFakeHost();
  vi.restoreAllMocks();
});

describe('save actions', () => {
  it.each<
    [
      string,
      'saveProject' | 'saveProjectAs',
      string | null,
      FakeHostHandlers,
      string,
      string | null,
    ]
  >([
    ['save to a known path', 'saveProject', '/p/b.fenwara.json', {}, 'saved', '/p/b.fenwara.json'],
    [
      'save through the dialog',
      'saveProject',
      null,
      { save: () => '/p/n.fenwara.json' },
      'saved',
      '/p/n.fenwara.json',
    ],
    [
      'save as, even with a known path',
      'saveProjectAs',
      '/p/b.fenwara.json',
      { save: () => '/p/c.fenwara.json' },
      'saved',
      '/p/c.fenwara.json',
    ],
    ['a cancelled dialog', 'saveProject', null, { save: () => null }, 'cancelled', null],
    [
      'a failed write',
      'saveProjectAs',
      null,
      { save: () => '/ro/x.json', write: () => Promise.reject('read-only') },
      'failed',
      null,
    ],
  ])('%s', async (_, action, known, handlers, outcome, recorded) => {
    const host = installFakeHost(handlers);
    const { store, storage } = storeWithPath(known);
    store.getState().updateChainRow(store.getState().chainRows[0].id, { nominalDim: 9 });
    const edited = store.getState();
    store.flushStoredState();
    storage.writes.length = 0;

    await expect(edited[action]()).resolves.toMatchObject({ status: outcome });
    store.flushStoredState();

    const after = store.getState();
    if (outcome !== 'saved') {
      expect(after).toBe(edited);
      expect(storage.writes).toEqual([]);
      expect(host.files.size).toBe(0);
      return;
    }
    expect(after).toMatchObject({ projectFilePath: recorded, isDirty: false });
    expect(after.project.chains).toEqual(edited.project.chains);
    expect(parseProjectFile(host.files.get(recorded!)!).chains[0].chainRows[0].nominalDim).toBe(9);
    expect(JSON.parse(storage.value()!).state.projectFilePath).toBe(recorded);
  });

  it('loses no edit made while a save is held open, and records the path', async () => {
    const write = gate();
    const host = installFakeHost({ save: () => '/p/new.fenwara.json', write: () => write.closed });
    const { store } = storeWithPath(null);
    const firstChain = store.getState().activeChainId;

    const saving = store.getState().saveProject();
    await vi.waitFor(() =>
      expect(host.calls.map((c) => c.command)).toContain('plugin:fs|write_text_file'),
    );
    store.getState().setProjectName('Renamed');
    store.getState().addToleranceChain();
    store.getState().addChainRow();
    store.getState().selectChain(firstChain);
    const edited = store.getState();
    write.open();

    await expect(saving).resolves.toEqual({
      status: 'saved',
      path: '/p/new.fenwara.json',
      leftEmpty: [],
    });
    const after = store.getState();
    expect(after.project).toBe(edited.project);
    expect(after.project.projectName).toBe('Renamed');
    expect(after.project.chains).toHaveLength(2);
    expect(after.project.chains[1].chainRows).toHaveLength(1);
    expect(after.activeChainId).toBe(firstChain);
    expect(after.isDirty).toBe(true);
    expect(after.projectFilePath).toBe('/p/new.fenwara.json');
    expect(savedName(host.files.get('/p/new.fenwara.json'))).toBe('Bracket');
  });

  it('runs a save requested during another after it, with a snapshot taken then', async () => {
    const first = gate();
    const written: string[] = [];
    const host = installFakeHost({
      save: () => '/p/b.fenwara.json',
      write: async (_, text) => {
        if (written.length === 0) await first.closed;
        written.push(savedName(text));
      },
    });
    const { store } = storeWithPath(null);

    const saving = store.getState().saveProject();
    await vi.waitFor(() => expect(host.calls).toHaveLength(2));
    store.getState().setProjectName('Second');
    const second = store.getState().saveProject();
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(host.calls).toHaveLength(2);
    first.open();

    const saved = { status: 'saved', path: '/p/b.fenwara.json', leftEmpty: [] };
    await expect(Promise.all([saving, second])).resolves.toEqual([saved, saved]);
    expect(written).toEqual(['Bracket', 'Second']);
    expect(savedName(host.files.get('/p/b.fenwara.json'))).toBe('Second');
    // The second save used the path the first one recorded, without asking again.
    expect(host.calls.filter((c) => c.command === 'plugin:dialog|save')).toHaveLength(1);
    expect(store.getState()).toMatchObject({
      isDirty: false,
      projectFilePath: '/p/b.fenwara.json',
    });
  });

  it('does not tie a project opened or created during a save to the saved file', async () => {
    const write = gate();
    const host = installFakeHost({ save: () => '/p/old.fenwara.json', write: () => write.closed });
    const { store } = storeWithPath(null);

    const saving = store.getState().saveProject();
    await vi.waitFor(() => expect(host.calls).toHaveLength(2));
    store.getState().newProject('Fresh');
    write.open();

    await expect(saving).resolves.toMatchObject({ status: 'saved', path: '/p/old.fenwara.json' });
    expect(store.getState().project.projectName).toBe('Fresh');
    expect(store.getState()).toMatchObject({ projectFilePath: null, isDirty: true });
  });

  it.each<['saveProject' | 'saveProjectAs', string | null]>([
    ['saveProject', '/p/b.fenwara.json'],
    ['saveProjectAs', null],
  ])(
    'stores the saved state at once after %s, so a kill right after it cannot bring back an older one',
    async (action, known) => {
      vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
      try {
        installFakeHost({ save: () => '/p/c.fenwara.json' });
        const { store, storage } = storeWithPath(known);
        store.getState().updateChainRow(store.getState().chainRows[0].id, { nominalDim: 9 });
        // The edit waits for a pause in the changes: nothing stored yet.
        expect(storage.writes).toEqual([]);
        const outcome = await store.getState()[action]();
        expect(outcome).toMatchObject({ status: 'saved' });
        // Stored with no timer run: the edit, the file's path and no unsaved changes.
        expect(storage.writes).toHaveLength(1);
        const { state } = JSON.parse(storage.value()!);
        expect(state.project.chains[0].chainRows[0].nominalDim).toBe(9);
        expect(state.projectFilePath).toBe(known ?? '/p/c.fenwara.json');
      } finally {
        vi.useRealTimers();
      }
    },
  );

  it('names the texts that are no number, which the file holds as empty fields, chain by chain', async () => {
    const host = installFakeHost({});
    const { store } = storeWithPath('/p/b.fenwara.json');
    const typed = (rowIndex: number, field: 'dimTolerance' | 'nominalDim', text: string) => {
      const rowId = store.getState().chainRows[rowIndex].id;
      store.getState().updateChainRow(rowId, { [field]: null });
      store.getState().setUnreadableText({ rowId, field }, text);
    };
    typed(1, 'dimTolerance', '0,005');
    store.getState().addToleranceChain();
    store.getState().addChainRow();
    typed(0, 'nominalDim', 'ten');
    store.getState().addToleranceChain();
    const [first, second] = store.getState().project.chains.map((chain) => chain.id);

    const outcome = await store.getState().saveProject();
    if (outcome.status !== 'saved') throw new Error(outcome.status);
    expect(
      outcome.leftEmpty.map(({ chain, lines }) => [
        chain.id,
        lines.map((line) => `${line.rowNumber} ${line.field} ${line.text}`),
      ]),
    ).toEqual([
      [first, ['2 dimTolerance 0,005']],
      [second, ['1 nominalDim ten']],
    ]);
    const file = host.files.get('/p/b.fenwara.json')!;
    expect(file).not.toContain('0,005');
    expect(parseProjectFile(file).chains[0].chainRows[1].dimTolerance).toBeNull();
    // The texts stay in their fields after the save.
    expect(Object.keys(store.getState().unreadableTexts)).toHaveLength(2);
  });
});
