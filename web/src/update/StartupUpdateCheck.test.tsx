// @vitest-environment jsdom
import { StrictMode } from 'react';
import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { useAppStore } from '../store';
import { installFakeHost, removeFakeHost } from '../test/fakeHost';
import { StartupUpdateCheck } from './StartupUpdateCheck';
import type { UpdateCheckResult } from './types';
import { updateCheckCacheKey } from './updateCache';

// The real check, watched: each run's promise is kept so a test can wait until it has answered.
const runs = vi.hoisted(() => ({ answers: [] as Promise<unknown>[] }));
vi.mock(import('./checkForUpdates'), async (original) => {
  const { checkForUpdates } = await original();
  return {
    checkForUpdates: vi.fn((...args: Parameters<typeof checkForUpdates>) => {
      const answer = checkForUpdates(...args);
      runs.answers.push(answer);
      return answer;
    }),
  };
});
const { checkForUpdates } = await import('./checkForUpdates');

const pristine = useAppStore.getState();
const available: UpdateCheckResult = {
  status: 'update-available',
  currentVersion: '0.1.0',
  remoteVersion: '0.3.0',
  releasedAt: '2026-07-01T09:30:05Z',
  downloadUrl: 'https://downloads.example/fenwara_0.3.0.AppImage',
  downloadLabel: 'fenwara_0.3.0.AppImage',
};
const upToDateManifest = { version: '0.1.0', platforms: [{ name: 'Linux', files: [] }] };

// The dialog's code loads on first use. Loaded here ahead, the load inside a test only waits for
// the module cache; the waits below still leave room for a busy machine.
await import('./UpdateDialog');
const loading = { timeout: 4_000 };

let fetchMock: MockInstance<typeof fetch>;

beforeEach(() => {
  useAppStore.setState(pristine, true);
  localStorage.clear();
  runs.answers = [];
  vi.mocked(checkForUpdates).mockClear();
  fetchMock = vi.spyOn(globalThis, 'fetch').mockRejectedValue(new TypeError('Failed to fetch'));
});

afterEach(() => {
  removeFakeHost();
  vi.restoreAllMocks();
});

function storeAnswer(result: UpdateCheckResult) {
  localStorage.setItem(updateCheckCacheKey, JSON.stringify({ checkedAt: Date.now(), result }));
}

function renderApp() {
  return render(
    <StrictMode>
      <StartupUpdateCheck>
        <main>workbench</main>
      </StartupUpdateCheck>
    </StrictMode>,
  );
}

/** Waits until the start-up check has answered and everything it loads has rendered. */
async function checkAnswered() {
  await vi.waitFor(() => expect(runs.answers).toHaveLength(1), loading);
  await act(async () => {
    await runs.answers[0];
    await import('./UpdateDialog');
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

describe('the start-up check', () => {
  it('shows the workbench before the check answers and asks once, unforced', async () => {
    const host = installFakeHost({ httpGetJson: () => new Promise(() => {}) });
    renderApp();
    expect(screen.getByRole('main')).toHaveTextContent('workbench');
    await vi.waitFor(() => expect(host.calls).toHaveLength(1), loading);
    // The development double run of effects must not make a second request.
    await act(async () => new Promise((resolve) => setTimeout(resolve, 20)));
    expect(host.calls).toHaveLength(1);
    expect(checkForUpdates).toHaveBeenCalledWith(undefined);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('opens the dialog from a fresh stored answer without any request', async () => {
    storeAnswer(available);
    const host = installFakeHost({ httpGetJson: () => ({}) });
    renderApp();
    const dialog = await screen.findByRole('dialog', { name: 'Update available' }, loading);
    expect(dialog).toHaveTextContent('You are on 0.1.0. The latest version is 0.3.0.');
    expect(dialog).toHaveTextContent('fenwara_0.3.0.AppImage');
    expect(host.calls).toEqual([]);
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it.each<[string, () => void]>([
    [
      'a stored up-to-date answer',
      () => storeAnswer({ status: 'up-to-date', currentVersion: '0.1.0', remoteVersion: '0.1.0' }),
    ],
    ['a fresh up-to-date answer', () => installFakeHost({ httpGetJson: () => upToDateManifest })],
    ['a failed check', () => installFakeHost({ httpGetJson: () => Promise.reject('HTTP_500') })],
    // Not a manifest from the host, then the page's own requests fail.
    ['a failed check in the plain-browser steps', () => installFakeHost({ httpGetJson: () => 0 })],
  ])('shows nothing for %s', async (_, arrange) => {
    arrange();
    const consoleError = vi.spyOn(console, 'error');
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
    renderApp();
    await checkAnswered();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(alert).not.toHaveBeenCalled();
    expect(consoleError).not.toHaveBeenCalled();
    expect(screen.getByRole('main')).toHaveTextContent('workbench');
  });

  it.each<[string, (user: ReturnType<typeof userEvent.setup>) => Promise<void>]>([
    ['Cancel', (user) => user.click(screen.getByRole('button', { name: 'Cancel' }))],
    ['the close button', (user) => user.click(screen.getByRole('button', { name: '关闭' }))],
    ['Escape', (user) => user.keyboard('{Escape}')],
  ])('after %s the dialog stays closed for the life of the page', async (_, close) => {
    const user = userEvent.setup();
    storeAnswer(available);
    const view = renderApp();
    await screen.findByRole('dialog', {}, loading);
    await close(user);
    expect(screen.queryByRole('dialog')).toBeNull();
    // A later render of the workbench does not bring it back or ask again.
    view.rerender(
      <StrictMode>
        <StartupUpdateCheck>
          <main>workbench again</main>
        </StartupUpdateCheck>
      </StrictMode>,
    );
    await act(async () => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(checkForUpdates).toHaveBeenCalledTimes(1);
  });
});
