// @vitest-environment jsdom
import { act, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { lookupText, type Locale } from '../i18n';
import { useAppStore, type StoredStateNotices } from '../store';
import { installFakeHost, removeFakeHost } from '../test/fakeHost';
import { StoredStateNoticeBar } from './StoredStateNoticeBar';

const pristine = useAppStore.getState();
const notices = useAppStore.storedState.notices;
const none: StoredStateNotices = {
  writeFailure: null,
  earlierEditsNotKept: null,
  unreadable: null,
  keptMarkerFailure: null,
  otherWindowOpen: false,
  earlierOtherWindow: false,
};

// The band's content loads on first use; loaded once here, no test waits on the import.
beforeAll(async () => {
  await import('./StoredStateNotices');
});

beforeEach(() => {
  useAppStore.setState(pristine, true);
  notices.setState(none);
  localStorage.clear();
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  removeFakeHost();
  vi.restoreAllMocks();
});

const bands = () => [...document.querySelectorAll('[data-slot="stored-state-notices"] > *')];

describe('the stored state notices', () => {
  it('shows nothing, and loads nothing, while there is nothing to say', () => {
    const { container } = render(<StoredStateNoticeBar />);
    expect(container).toBeEmptyDOMElement();
  });

  // The storage of the page's own store fails as the web view's does.
  const failures: Record<string, (this: Storage, key: string, value: string) => void> = {
    full() {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    },
    refused() {
      throw new DOMException('The operation is insecure.', 'SecurityError');
    },
    // A full disk: the page's copy takes nothing, and no error is raised.
    dropped() {},
  };

  it.each<{ locale: Locale; failure: string; said: string }>([
    { locale: 'en-US', failure: 'full', said: lookupText('en-US', 'storage.writeFailedFull') },
    {
      locale: 'zh-CN',
      failure: 'refused',
      said: lookupText('zh-CN', 'storage.writeRefused', { reason: 'The operation is insecure.' }),
    },
    { locale: 'zh-CN', failure: 'dropped', said: lookupText('zh-CN', 'storage.writeNotKept') },
  ])(
    'says in $locale that edits are not kept while the writes are $failure, until one is kept',
    async ({ locale, failure, said }) => {
      const user = userEvent.setup();
      const host = installFakeHost({ save: () => '/home/u/kept.fenwara.json' });
      const setItem = Storage.prototype.setItem;
      const failing = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (
        this: Storage,
        key: string,
        value: string,
      ) {
        if (key === 'fenwara-app') failures[failure].call(this, key, value);
        else setItem.call(this, key, value);
      });
      render(<StoredStateNoticeBar />);
      act(() => {
        useAppStore.getState().setLocale(locale);
        useAppStore.flushStoredState();
      });
      const warning = await screen.findByRole('alert', {}, { timeout: 3000 });
      expect(warning).toHaveTextContent(said);
      // It stands until a write is kept: there is nothing to close.
      expect(screen.queryByRole('button', { name: lookupText(locale, 'common.close') })).toBeNull();

      const saveToFile = lookupText(locale, 'storage.saveProject');
      await user.click(screen.getByRole('button', { name: saveToFile }));
      await waitFor(() => expect(host.files.has('/home/u/kept.fenwara.json')).toBe(true));
      expect(screen.getByRole('alert')).toHaveTextContent(said);

      failing.mockRestore();
      act(() => {
        useAppStore.getState().addChainRow();
        useAppStore.flushStoredState();
      });
      await waitFor(() => expect(screen.queryByRole('alert')).toBeNull(), { timeout: 3000 });
    },
  );

  it('says once at start that earlier edits were not kept, from when, until closed', async () => {
    const user = userEvent.setup();
    act(() =>
      notices.setState({
        earlierEditsNotKept: { since: '2025-03-04T09:05:00.000Z', certain: true },
      }),
    );
    render(<StoredStateNoticeBar />);
    const notice = await screen.findByRole('alert');
    expect(notice).toHaveTextContent(
      /^Edits of an earlier session, made since .*2025.*, were not kept/,
    );
    await user.click(screen.getByRole('button', { name: 'Close' }));
    expect(bands()).toEqual([]);
    expect(notices.getState().earlierEditsNotKept).toBeNull();
  });

  it.each<{ locale: Locale; shown: Partial<StoredStateNotices>; said: string | RegExp }>([
    {
      locale: 'en-US',
      shown: { writeFailure: { kind: 'disk', full: true } },
      said: 'Your edits are not being kept: the disk that holds the local storage is full.',
    },
    {
      locale: 'zh-CN',
      shown: { writeFailure: { kind: 'disk', full: false } },
      said: lookupText('zh-CN', 'storage.writeDiskNearlyFull'),
    },
    {
      locale: 'en-US',
      shown: { earlierEditsNotKept: { since: '2025-03-04T09:05:00.000Z', certain: false } },
      said: /^Edits of an earlier session, made since .*2025.*, may not have been kept: the disk/,
    },
    {
      locale: 'zh-CN',
      shown: { earlierEditsNotKept: { since: null, certain: false } },
      said: lookupText('zh-CN', 'storage.earlierEditsAtRiskNoTime'),
    },
  ])('says in $locale that the disk under the storage is full', async ({ locale, shown, said }) => {
    act(() => {
      useAppStore.getState().setLocale(locale);
      notices.setState(shown);
    });
    render(<StoredStateNoticeBar />);
    expect(await screen.findByRole('alert')).toHaveTextContent(said);
  });

  it.each<{
    locale: Locale;
    shown: Partial<StoredStateNotices>;
    said: string;
    closed: Partial<StoredStateNotices> | null;
  }>([
    {
      locale: 'en-US',
      shown: { otherWindowOpen: true },
      said: 'Another Fenwara window is open and keeps its project in the same local storage',
      closed: null,
    },
    {
      locale: 'zh-CN',
      shown: { otherWindowOpen: true },
      said: lookupText('zh-CN', 'storage.otherWindowOpen'),
      closed: null,
    },
    {
      locale: 'en-US',
      shown: { earlierOtherWindow: true },
      said: 'In an earlier session another Fenwara window was open on the same local storage',
      closed: { earlierOtherWindow: false },
    },
    {
      locale: 'en-US',
      shown: { keptMarkerFailure: 'cannot open /d/local-storage-kept: Read-only file system' },
      said:
        'If the disk that holds the local storage fills up, the next start will not say that ' +
        'edits were lost: the note of whether your edits were kept cannot be written in the ' +
        'data folder (cannot open /d/local-storage-kept: Read-only file system).',
      closed: { keptMarkerFailure: null },
    },
    {
      locale: 'zh-CN',
      shown: { keptMarkerFailure: 'x: Read-only file system' },
      said: lookupText('zh-CN', 'storage.keptMarkerFailure', {
        reason: 'x: Read-only file system',
      }),
      closed: { keptMarkerFailure: null },
    },
  ])(
    'says in $locale what other windows or a marker not kept mean: $shown',
    async ({ locale, shown, said, closed }) => {
      const user = userEvent.setup();
      act(() => {
        useAppStore.getState().setLocale(locale);
        notices.setState(shown);
      });
      render(<StoredStateNoticeBar />);
      expect(await screen.findByRole('alert')).toHaveTextContent(said);
      const close = screen.queryByRole('button', { name: lookupText(locale, 'common.close') });
      if (closed === null) {
        // It stands while the other window is open, with the way to keep the edits.
        expect(close).toBeNull();
        expect(
          screen.getByRole('button', { name: lookupText(locale, 'storage.saveProject') }),
        ).toBeInTheDocument();
        return;
      }
      await user.click(close!);
      expect(notices.getState()).toMatchObject(closed);
      expect(bands()).toEqual([]);
    },
  );

  it('says where an unreadable state is kept and saves its text to a file of the user’s choice', async () => {
    const user = userEvent.setup();
    localStorage.setItem('fenwara-app-unreadable', '{"state": {"project": ');
    const host = installFakeHost({ save: () => '/home/u/damaged.txt' });
    act(() =>
      notices.setState({ unreadable: { kind: 'keptAside', key: 'fenwara-app-unreadable' } }),
    );
    render(<StoredStateNoticeBar />);
    expect(await screen.findByRole('alert')).toHaveTextContent(
      'Its text is kept in the local storage under “fenwara-app-unreadable”.',
    );

    await user.click(screen.getByRole('button', { name: 'Save Text to File…' }));
    expect(await screen.findByRole('status')).toHaveTextContent(
      'The text of the unreadable stored state is saved in “/home/u/damaged.txt”.',
    );
    expect(host.calls[0].options).toMatchObject({
      title: 'Save Unreadable Stored State',
      defaultPath: 'fenwara-app-unreadable.txt',
    });
    expect(host.files.get('/home/u/damaged.txt')).toBe('{"state": {"project": ');
    expect(localStorage.getItem('fenwara-app-unreadable')).toBe('{"state": {"project": ');
  });

  it('holds a state too large to keep aside until its text is saved or discarded on the user’s word', async () => {
    const user = userEvent.setup();
    const settle = vi.spyOn(useAppStore.storedState, 'settleUnreadable');
    installFakeHost({
      save: () => '/full/damaged.txt',
      write: () => {
        throw 'failed to write /full/damaged.txt: No space left on device';
      },
    });
    act(() => notices.setState({ unreadable: { kind: 'held', text: 'x'.repeat(1000) } }));
    render(<StoredStateNoticeBar />);
    await screen.findByRole('alert');
    expect(screen.queryByRole('button', { name: 'Close' })).toBeNull();

    // A failed save says why and holds on.
    await user.click(screen.getByRole('button', { name: 'Save Text to File…' }));
    expect(
      await screen.findByText(
        'The text was not saved: failed to write /full/damaged.txt: No space left on device',
      ),
    ).toBeVisible();
    expect(settle).not.toHaveBeenCalled();

    // Discarding asks first; Cancel takes it back.
    await user.click(screen.getByRole('button', { name: 'Discard…' }));
    expect(screen.getByRole('alert')).toHaveTextContent(
      'Discard the unreadable stored state? Its text is lost for good.',
    );
    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(settle).not.toHaveBeenCalled();
    await user.click(screen.getByRole('button', { name: 'Discard…' }));
    await user.click(screen.getByRole('button', { name: 'Discard' }));
    expect(settle).toHaveBeenCalledWith(null);
  });
});
