// @vitest-environment jsdom
import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { useAppStore } from '../store';
import { installFakeHost, removeFakeHost } from '../test/fakeHost';
import { logCaughtElsewhere } from '../ui/caughtErrors';
import { InterfaceTree } from './InterfaceTree';
import { RenderFailureSetting } from './RenderFailureSetting';
import { TopMenu } from './TopMenu';

const failing = vi.hoisted(() => ({ results: false, about: false }));

// Two parts that throw while rendering, on request: one panel and one dialog.
vi.mock(import('../results/ResultsPreview'), async (original) => {
  const real = await original();
  return {
    ...real,
    ResultsPreview: () => {
      if (failing.results) throw new Error('chart broke');
      return <real.ResultsPreview />;
    },
  };
});
vi.mock(import('./AboutDialog'), async (original) => {
  const real = await original();
  return {
    ...real,
    AboutDialog: (props: Parameters<typeof real.AboutDialog>[0]) => {
      if (failing.about && props.open) throw 'the authors list broke';
      return <real.AboutDialog {...props} />;
    },
  };
});

const pristine = useAppStore.getState();
const failureText = (error: string) => `This part of the window could not be shown: ${error}`;
let consoleError: MockInstance<typeof console.error>;

/** The console lines of caught render errors, by the place that logged them. */
const loggedPlaces = () =>
  consoleError.mock.calls
    .map(([first]) => first)
    .filter((first) => typeof first === 'string' && first.endsWith('could not be shown:'));

beforeEach(() => {
  useAppStore.setState(pristine, true);
  localStorage.clear();
  failing.results = false;
  failing.about = false;
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  removeFakeHost();
  vi.restoreAllMocks();
});

describe('a panel that cannot render', () => {
  it('shows the error in its place, once logged, while the rest of the window works', async () => {
    const user = userEvent.setup();
    const host = installFakeHost({ save: () => '/home/u/kept.fenwara.json' });
    failing.results = true;
    // The page's root passes caught errors on as this one does.
    render(<InterfaceTree />, { onCaughtError: logCaughtElsewhere });

    const note = await screen.findByRole('alert');
    expect(note).toHaveTextContent(failureText('chart broke'));
    expect(note.closest('[data-panel]')?.id).toBe('preview');
    expect(loggedPlaces()).toEqual(['results panel could not be shown:']);
    // React itself does not log it a second time.
    expect(consoleError.mock.calls.filter(([first]) => first instanceof Error)).toEqual([]);

    // The workspace next to it, the menus and saving go on.
    expect(document.querySelector('[data-slot="workspace"]')).not.toBeNull();
    // The whole tree's panels keep a simulated pointer from opening the menu; keys open it.
    const file = screen.getByRole('menuitem', { name: 'File' });
    file.focus();
    await user.keyboard('{Enter}');
    await user.click(screen.getByRole('menuitem', { name: 'New Tolerance Chain' }));
    expect(useAppStore.getState().project.chains).toHaveLength(2);
    fireEvent.keyDown(window, { key: 's', ctrlKey: true });
    await waitFor(() => expect(host.files.has('/home/u/kept.fenwara.json')).toBe(true));

    // Once what it stumbled over is gone, the next change of the project brings it back.
    failing.results = false;
    act(() => useAppStore.getState().addChainRow());
    await waitFor(() => expect(screen.queryByRole('alert')).toBeNull());
    expect(document.querySelector('[data-panel]#preview')?.textContent).not.toBe('');
  });
});

describe('a dialog that cannot render', () => {
  it('opens a box with the error instead, and is tried again at the next opening', async () => {
    const user = userEvent.setup();
    failing.about = true;
    render(
      <RenderFailureSetting>
        <TopMenu />
      </RenderFailureSetting>,
      { onCaughtError: logCaughtElsewhere },
    );
    const openAbout = async () => {
      await user.click(screen.getByRole('menuitem', { name: 'Help' }));
      await user.click(screen.getByRole('menuitem', { name: 'About' }));
    };

    await openAbout();
    const box = await screen.findByRole('dialog');
    expect(box).toHaveTextContent(failureText('the authors list broke'));
    expect(loggedPlaces()).toEqual(['About dialog could not be shown:']);
    await user.keyboard('{Escape}');
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());

    // The menu bar still answers, and the dialog comes up once it can.
    failing.about = false;
    await openAbout();
    expect(await screen.findByRole('dialog')).toHaveTextContent('About');
    expect(screen.queryByText(/could not be shown/)).toBeNull();
    expect(loggedPlaces()).toHaveLength(1);
  });
});
