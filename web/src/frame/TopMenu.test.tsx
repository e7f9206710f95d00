// @vitest-environment jsdom
import { StrictMode } from 'react';
import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { lookupText, reportTexts, type Locale } from '../i18n';
import { createProject, serializeProject } from '../model';
import { installFakeHost, removeFakeHost, type FakeHostHandlers } from '../test/fakeHost';
import { useAppStore } from '../store';
import type { UpdateCheckResult } from '../update/types';
import { TopMenu } from './TopMenu';

const pending = vi.hoisted(() => ({
  exportReport: vi.fn<() => Promise<void>>(),
  checkForUpdates: vi.fn<() => Promise<UpdateCheckResult>>(),
}));

// The report writer and the release check plug in here once they exist; the menu's own handling
// of their outcomes is what these tests exercise.
vi.mock(import('./fileCommands'), async (original) => ({
  ...(await original()),
  projectReportExport: pending.exportReport,
  forcedUpdateCheck: pending.checkForUpdates,
}));

const pristine = useAppStore.getState();
const knownPath = '/home/u/known.fenwara.json';

let alert: MockInstance<typeof window.alert>;
let consoleError: MockInstance<typeof console.error>;

beforeEach(() => {
  useAppStore.setState(pristine, true);
  localStorage.clear();
  alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

afterEach(() => {
  removeFakeHost();
  vi.restoreAllMocks();
  pending.exportReport.mockReset();
  pending.checkForUpdates.mockReset();
});

function renderMenu() {
  return render(
    <StrictMode>
      <TopMenu />
    </StrictMode>,
  );
}

function hostWithFile(handlers: FakeHostHandlers = {}) {
  const host = installFakeHost(handlers);
  host.files.set('/home/u/other.fenwara.json', serializeProject(createProject('Opened')));
  return host;
}

const commands = (host: ReturnType<typeof installFakeHost>) =>
  host.calls.map(({ command, path }) => (path ? `${command} ${path}` : command));

async function openMenu(user: ReturnType<typeof userEvent.setup>, title: string) {
  await user.click(screen.getByRole('menuitem', { name: title }));
}

describe('the save and open shortcuts', () => {
  it.each<{ keys: KeyboardEventInit; calls: string[] }>([
    { keys: { key: 's', ctrlKey: true }, calls: [`plugin:fs|write_text_file ${knownPath}`] },
    { keys: { key: 's', metaKey: true }, calls: [`plugin:fs|write_text_file ${knownPath}`] },
    // Shift does not turn the shortcut into Save As: the known path is written, no dialog.
    {
      keys: { key: 'S', ctrlKey: true, shiftKey: true },
      calls: [`plugin:fs|write_text_file ${knownPath}`],
    },
    {
      keys: { key: 'o', metaKey: true },
      calls: ['plugin:dialog|open', 'plugin:fs|read_text_file /home/u/other.fenwara.json'],
    },
    {
      keys: { key: 'O', ctrlKey: true },
      calls: ['plugin:dialog|open', 'plugin:fs|read_text_file /home/u/other.fenwara.json'],
    },
  ])(
    '$keys.key with $keys acts once and keeps the web view from its own action',
    async ({ keys, calls }) => {
      const host = hostWithFile({ open: () => '/home/u/other.fenwara.json' });
      useAppStore.setState({ projectFilePath: knownPath });
      renderMenu();
      const allowed = fireEvent.keyDown(document.body, keys);
      expect(allowed).toBe(false);
      await waitFor(() => expect(commands(host)).toEqual(calls));
      if (keys.key?.toLowerCase() === 'o') {
        await waitFor(() => expect(useAppStore.getState().project.projectName).toBe('Opened'));
        expect(useAppStore.getState().projectFilePath).toBe('/home/u/other.fenwara.json');
      }
      expect(alert).not.toHaveBeenCalled();
    },
  );

  it.each<KeyboardEventInit>([
    { key: 's' },
    { key: 'o' },
    { key: 's', altKey: true },
    { key: 'd', ctrlKey: true },
    // A synthetic event without a key value (autofill sends such events).
    { ctrlKey: true },
  ])('%o passes untouched', async (keys) => {
    const host = hostWithFile();
    renderMenu();
    expect(fireEvent.keyDown(document.body, keys)).toBe(true);
    await act(async () => {});
    expect(host.calls).toEqual([]);
  });

  it('Ctrl+S in the name field of an open dialog saves once and keeps the dialog open', async () => {
    const user = userEvent.setup();
    const host = hostWithFile();
    useAppStore.setState({ projectFilePath: knownPath });
    renderMenu();
    await openMenu(user, 'File');
    await user.click(screen.getByRole('menuitem', { name: 'New Project' }));
    const field = screen.getByLabelText('Project Name');
    await user.type(field, 'Bracket');

    fireEvent.keyDown(field, { key: 's', ctrlKey: true });
    await waitFor(() => expect(commands(host)).toEqual([`plugin:fs|write_text_file ${knownPath}`]));
    await act(async () => {});
    expect(commands(host)).toHaveLength(1);
    expect(screen.getByRole('dialog')).toBeVisible();
    expect(field).toHaveValue('Bracket');
    expect(useAppStore.getState().project.projectName).toBe('Untitled Project');
  });
});

describe('opening a file that is no project', () => {
  const saved = serializeProject(createProject('Opened'));

  it.each<{ name: string; locale: Locale; text: string; said: string }>([
    {
      name: 'a truncated file',
      locale: 'en-US',
      text: saved.slice(0, 200),
      said:
        'Could not open “bad.fenwara.json”: the file ends before the project does; it was cut ' +
        'off, perhaps while being written or copied. The open project stays as it is.',
    },
    {
      name: 'a NaN literal',
      locale: 'zh-CN',
      text: '{\n  "chains": [\n    {"specification": {"upperLimit": NaN}}\n  ]\n}',
      said: '无法打开“bad.fenwara.json”：第 3 行第 38 列是 NaN，项目文件中不能有这样的数值。当前打开的项目保持不变。',
    },
    {
      name: 'a number too large for a double',
      locale: 'en-US',
      text: '{\n  "chains": [\n    {"chainRows": [{"nominalDim": 1e400}]}\n  ]\n}',
      said:
        'Could not open “bad.fenwara.json”: line 3, column 35 holds 1e400, a number too large ' +
        'for the program to hold. The open project stays as it is.',
    },
    {
      name: 'a number of 400 digits',
      locale: 'zh-CN',
      text: `{"chains": [{"specification": {"upperLimit": ${'9'.repeat(400)}}}]}`,
      said: `无法打开“bad.fenwara.json”：第 1 行第 46 列是 ${'9'.repeat(39)}…，这个数值太大，程序无法保存。当前打开的项目保持不变。`,
    },
    {
      name: 'an empty file',
      locale: 'en-US',
      text: '',
      said: 'Could not open “bad.fenwara.json”: the file is empty. The open project stays as it is.',
    },
  ])(
    '$name is named with the reason, and the open project stays',
    async ({ locale, text, said }) => {
      installFakeHost({ open: () => '/home/u/bad.fenwara.json', read: () => text });
      useAppStore.setState({ locale, projectFilePath: knownPath });
      const before = useAppStore.getState().project;
      renderMenu();
      fireEvent.keyDown(document.body, { key: 'o', ctrlKey: true });
      await waitFor(() => expect(alert.mock.calls).toEqual([[said]]));
      expect(useAppStore.getState().project).toBe(before);
      expect(useAppStore.getState().projectFilePath).toBe(knownPath);
    },
  );
});

describe('a save whose own file cannot be written', () => {
  it.each<{ answer: 'choose' | 'cancel'; locale: Locale }>([
    { answer: 'choose', locale: 'en-US' },
    { answer: 'cancel', locale: 'zh-CN' },
  ])(
    'says why before the save dialog asks for another place ($answer)',
    async ({ answer, locale }) => {
      const user = userEvent.setup();
      const host = installFakeHost({
        write: (path) => {
          if (path === knownPath) throw `failed to write ${path}: No space left on device`;
        },
        save: () => '/media/usb/known.fenwara.json',
      });
      useAppStore.setState({ locale, projectFilePath: knownPath });
      renderMenu();
      fireEvent.keyDown(document.body, { key: 's', ctrlKey: true });

      const question = await screen.findByRole('alertdialog');
      expect(question).toHaveTextContent(lookupText(locale, 'saveElsewhere.title'));
      expect(question).toHaveTextContent(
        lookupText(locale, 'saveElsewhere.description', {
          path: knownPath,
          reason: `failed to write ${knownPath}: No space left on device`,
        }),
      );
      // The dialog has not been asked for yet.
      expect(commands(host)).toEqual([`plugin:fs|write_text_file ${knownPath}`]);
      expect(document.activeElement).toHaveTextContent(lookupText(locale, 'saveElsewhere.choose'));

      const button = answer === 'choose' ? 'saveElsewhere.choose' : 'common.cancel';
      await user.click(screen.getByRole('button', { name: lookupText(locale, button) }));
      await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
      if (answer === 'choose') {
        await waitFor(() =>
          expect(useAppStore.getState().projectFilePath).toBe('/media/usb/known.fenwara.json'),
        );
        expect(commands(host)).toEqual([
          `plugin:fs|write_text_file ${knownPath}`,
          'plugin:dialog|save',
          'plugin:fs|write_text_file /media/usb/known.fenwara.json',
        ]);
      } else {
        await act(async () => {});
        expect(commands(host)).toEqual([`plugin:fs|write_text_file ${knownPath}`]);
        expect(useAppStore.getState().projectFilePath).toBe(knownPath);
      }
      expect(alert).not.toHaveBeenCalled();
    },
  );
});

describe('saving from the menu', () => {
  const writeFails = () => {
    throw 'Permission denied';
  };

  it.each<{
    name: string;
    entry: 'Save' | 'Save As…';
    locale: Locale;
    handlers: FakeHostHandlers;
    alerted: ((locale: Locale) => string) | null;
  }>([
    {
      name: 'a save written through the dialog',
      entry: 'Save',
      locale: 'en-US',
      handlers: { save: () => '/home/u/a.fenwara.json' },
      alerted: null,
    },
    {
      name: 'a cancelled save dialog',
      entry: 'Save As…',
      locale: 'en-US',
      handlers: { save: () => null },
      alerted: null,
    },
    {
      name: 'a failed write',
      entry: 'Save',
      locale: 'en-US',
      handlers: { save: () => '/home/u/a.fenwara.json', write: writeFails },
      alerted: (locale) => `${lookupText(locale, 'topMenu.saveFailed')}\n\nPermission denied`,
    },
    {
      name: 'a failed write in Chinese',
      entry: 'Save',
      locale: 'zh-CN',
      handlers: { save: () => '/home/u/a.fenwara.json', write: writeFails },
      alerted: (locale) => `${lookupText(locale, 'topMenu.saveFailed')}\n\nPermission denied`,
    },
    // Save As has failed itself: the advice to use it would send the user round in a circle.
    {
      name: 'a failed write of Save As',
      entry: 'Save As…',
      locale: 'zh-CN',
      handlers: { save: () => '/home/u/a.fenwara.json', write: writeFails },
      alerted: () => 'Permission denied',
    },
    {
      name: 'a Save As dialog that fails without a text',
      entry: 'Save As…',
      locale: 'en-US',
      handlers: { save: () => Promise.reject('') },
      alerted: (locale) => lookupText(locale, 'topMenu.saveFailed'),
    },
  ])(
    '$name alerts only on failure, in the current language',
    async ({ entry, locale, handlers, alerted }) => {
      const user = userEvent.setup();
      const host = installFakeHost(handlers);
      useAppStore.setState({ locale });
      renderMenu();
      await openMenu(user, lookupText(locale, 'menu.file'));
      await user.click(
        screen.getByRole('menuitem', {
          name:
            entry === 'Save'
              ? new RegExp(`^${lookupText(locale, 'menu.save')}\\s*Ctrl\\+S$`)
              : lookupText(locale, 'menu.saveAs'),
        }),
      );
      await waitFor(() => expect(host.calls.length).toBeGreaterThan(0));
      await waitFor(() => expect(alert.mock.calls).toEqual(alerted ? [[alerted(locale)]] : []));
    },
  );

  it('a save that breaks down is not taken for one that worked', async () => {
    const user = userEvent.setup();
    useAppStore.setState({ saveProject: () => Promise.reject(new Error('snapshot failed')) });
    renderMenu();
    await openMenu(user, 'File');
    await user.click(screen.getByRole('menuitem', { name: /^Save\s*Ctrl\+S$/ }));
    await waitFor(() =>
      expect(alert).toHaveBeenCalledWith(
        `${lookupText('en-US', 'topMenu.saveFailed')}\n\nsnapshot failed`,
      ),
    );
  });
});

describe('the project report entry', () => {
  function deferred() {
    let settle!: { resolve: () => void; reject: (reason: unknown) => void };
    const promise = new Promise<void>((resolve, reject) => (settle = { resolve, reject }));
    return { promise, ...settle };
  }

  it.each<{
    name: string;
    locale: Locale;
    finish: (run: ReturnType<typeof deferred>) => void;
    alerted: string | null;
  }>([
    { name: 'a finished export', locale: 'en-US', finish: (run) => run.resolve(), alerted: null },
    {
      name: 'a failed export',
      locale: 'en-US',
      finish: (run) => run.reject(new Error('Font could not be loaded')),
      alerted: 'Font could not be loaded',
    },
    {
      name: 'a failure that is not an error object',
      locale: 'zh-CN',
      finish: (run) => run.reject('write refused'),
      alerted: reportTexts('zh-CN').exportProjectPdfFailed,
    },
    {
      name: 'a failure with an empty message',
      locale: 'en-US',
      finish: (run) => run.reject(new Error('')),
      alerted: reportTexts('en-US').exportProjectPdfFailed,
    },
  ])('is busy while $name runs and free again afterwards', async ({ locale, finish, alerted }) => {
    const user = userEvent.setup();
    const run = deferred();
    pending.exportReport.mockReturnValue(run.promise);
    useAppStore.setState({ locale });
    renderMenu();
    const file = lookupText(locale, 'menu.file');
    const idle = lookupText(locale, 'menu.printProject');
    const busy = lookupText(locale, 'menu.printProjectBusy');

    await openMenu(user, file);
    await user.click(screen.getByRole('menuitem', { name: idle }));
    await openMenu(user, file);
    const busyEntry = screen.getByRole('menuitem', { name: busy });
    expect(busyEntry).toHaveAttribute('data-disabled');
    await user.click(busyEntry);
    expect(pending.exportReport).toHaveBeenCalledTimes(1);
    expect(pending.exportReport).toHaveBeenCalledWith(useAppStore.getState());

    await act(async () => finish(run));
    expect(screen.getByRole('menuitem', { name: idle })).not.toHaveAttribute('data-disabled');
    expect(alert.mock.calls).toEqual(alerted === null ? [] : [[alerted]]);
    if (alerted !== null) {
      expect(consoleError).toHaveBeenCalledWith(
        lookupText(locale, 'topMenu.exportFailed'),
        expect.anything(),
      );
    }
  });

  it('is free again after building the report throws at once', async () => {
    const user = userEvent.setup();
    pending.exportReport.mockImplementation(() => {
      throw new Error('no chains to report');
    });
    renderMenu();
    await openMenu(user, 'File');
    await user.click(screen.getByRole('menuitem', { name: 'Print Project Report' }));
    await waitFor(() => expect(alert).toHaveBeenCalledWith('no chains to report'));
    await openMenu(user, 'File');
    expect(screen.getByRole('menuitem', { name: 'Print Project Report' })).not.toHaveAttribute(
      'data-disabled',
    );
  });
});

describe('Help > Check for Updates', () => {
  it.each<{ result: UpdateCheckResult; alerted: string }>([
    {
      result: { status: 'up-to-date', currentVersion: '0.1.0', remoteVersion: '0.1.0' },
      alerted: 'You are up to date (0.1.0).',
    },
    { result: { status: 'error', message: 'NETWORK_TIMEOUT' }, alerted: 'NETWORK_TIMEOUT' },
    {
      result: { status: 'error', message: '' },
      alerted: 'Could not check for updates. Please try again later.',
    },
  ])('alerts "$alerted" for $result', async ({ result, alerted }) => {
    const user = userEvent.setup();
    pending.checkForUpdates.mockResolvedValue(result);
    renderMenu();
    await openMenu(user, 'Help');
    await user.click(screen.getByRole('menuitem', { name: 'Check for Updates' }));
    await waitFor(() => expect(alert.mock.calls).toEqual([[alerted]]));
  });

  it('opens its own dialog for a newer version, with the latest answer each time', async () => {
    const user = userEvent.setup();
    const newer = (remoteVersion: string): UpdateCheckResult => ({
      status: 'update-available',
      currentVersion: '0.1.0',
      remoteVersion,
      downloadUrl: 'https://downloads.example/a.AppImage',
      downloadLabel: 'a.AppImage',
    });
    renderMenu();
    for (const version of ['0.2.0', '0.3.0']) {
      pending.checkForUpdates.mockResolvedValueOnce(newer(version));
      await openMenu(user, 'Help');
      await user.click(screen.getByRole('menuitem', { name: 'Check for Updates' }));
      // The dialog's code loads on first use, which takes a while on a busy machine.
      const dialog = await screen.findByRole(
        'dialog',
        { name: 'Update available' },
        { timeout: 4_000 },
      );
      expect(dialog).toHaveTextContent(`The latest version is ${version}.`);
      await user.click(screen.getByRole('button', { name: 'Cancel' }));
      await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    }
    expect(pending.checkForUpdates).toHaveBeenCalledTimes(2);
    expect(alert).not.toHaveBeenCalled();
  });

  it('asks the release sources even when a fresh answer is stored', async () => {
    const { forcedUpdateCheck } =
      await vi.importActual<typeof import('./fileCommands')>('./fileCommands');
    const stored = { status: 'up-to-date', currentVersion: '0.1.0', remoteVersion: '0.1.0' };
    localStorage.setItem(
      'fenwara-update-check-cache',
      JSON.stringify({ checkedAt: Date.now(), result: stored }),
    );
    const host = installFakeHost({
      httpGetJson: () => ({ version: '0.1.1', platforms: [{ name: 'Linux', files: [] }] }),
    });
    await expect(forcedUpdateCheck()).resolves.toMatchObject({
      status: 'update-available',
      remoteVersion: '0.1.1',
    });
    expect(host.calls.map((call) => call.command)).toEqual(['http_get_json']);
  });
});

describe('a save that writes typed texts that are no number as empty fields', () => {
  /** Row 3 of the seeded chain holds a hole tolerance text; a second chain a nominal one. */
  function typeTexts() {
    const state = useAppStore.getState();
    const hole = state.chainRows[2].id;
    state.updateChainRow(hole, { holeTolerance: null });
    state.setUnreadableText({ rowId: hole, field: 'holeTolerance' }, '0,005');
    state.addToleranceChain();
    state.setHeader({ calculatedInterface: 'Gap' });
    state.addChainRow();
    const row = useAppStore.getState().chainRows[0].id;
    useAppStore.getState().setUnreadableText({ rowId: row, field: 'nominalDim' }, '12 mm');
  }

  it.each<{ locale: Locale; action: 'Save' | 'Save As'; said: string[] }>([
    {
      locale: 'en-US',
      action: 'Save',
      said: [
        `The project is saved to “${knownPath}”.`,
        'ID 1',
        'Row 3, hole tolerance: "0,005" is not a number and is left out',
        'ID 2 - Gap',
        'Row 1, nominal: "12 mm" is not a number and is left out',
      ],
    },
    {
      locale: 'zh-CN',
      action: 'Save As',
      said: [
        '项目已保存到“/home/u/elsewhere.fenwara.json”。',
        '编号 1',
        '第 3 行，孔公差：“0,005”不是数字，未计入计算',
        '编号 2 — Gap',
        '第 1 行，名义尺寸：“12 mm”不是数字，未计入计算',
      ],
    },
  ])(
    'names each of them in the window once saved ($locale, $action)',
    async ({ locale, action, said }) => {
      const host = installFakeHost({ save: () => '/home/u/elsewhere.fenwara.json' });
      useAppStore.setState({ locale, projectFilePath: knownPath });
      typeTexts();
      renderMenu();
      if (action === 'Save') fireEvent.keyDown(document.body, { key: 's', ctrlKey: true });
      else {
        const user = userEvent.setup();
        await openMenu(user, lookupText(locale, 'menu.file'));
        await user.click(screen.getByRole('menuitem', { name: lookupText(locale, 'menu.saveAs') }));
      }

      const notice = await screen.findByRole('dialog');
      expect(notice).toHaveTextContent(lookupText(locale, 'savedEmpty.title'));
      let from = 0;
      for (const part of said) {
        const at = notice.textContent!.indexOf(part, from);
        expect(at, part).toBeGreaterThanOrEqual(from);
        from = at + part.length;
      }
      // The file was written, with the fields empty, and the texts stay in the window.
      const written = [...host.files.values()];
      expect(written).toHaveLength(1);
      expect(written[0]).not.toContain('0,005');
      expect(useAppStore.getState().isDirty).toBe(false);
      expect(Object.keys(useAppStore.getState().unreadableTexts)).toHaveLength(2);
      expect(alert).not.toHaveBeenCalled();

      fireEvent.click(screen.getByRole('button', { name: lookupText(locale, 'common.ok') }));
      await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    },
  );

  it('says nothing when every field holds a number', async () => {
    const host = installFakeHost({});
    useAppStore.setState({ projectFilePath: knownPath });
    renderMenu();
    fireEvent.keyDown(document.body, { key: 's', ctrlKey: true });
    await waitFor(() => expect(host.files.has(knownPath)).toBe(true));
    await act(async () => {});
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
