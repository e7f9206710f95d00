// @vitest-environment jsdom
import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { longestShownText } from '../i18n/shortenedText';
import { useAppStore } from '../store';
import { Explorer } from './Explorer';

const pristine = useAppStore.getState();

beforeEach(() => {
  useAppStore.setState(pristine, true);
  localStorage.clear();
});

function chainItems() {
  return screen.getAllByRole('listitem');
}

function labelled(item: HTMLElement, name: string) {
  return within(item).queryAllByRole('button', { name });
}

describe('Explorer', () => {
  it('offers deleting only while the project has more than one chain', async () => {
    const user = userEvent.setup();
    render(<Explorer />);
    expect(chainItems()).toHaveLength(1);
    expect(screen.queryAllByRole('button', { name: 'Delete Chain' })).toEqual([]);

    await user.click(screen.getByRole('button', { name: 'Add Tolerance Chain' }));
    expect(chainItems().map((item) => labelled(item, 'Delete Chain').length)).toEqual([1, 1]);
    // The added chain is active; deleting it activates the first remaining chain.
    const [first, second] = useAppStore.getState().project.chains;
    expect(useAppStore.getState().activeChainId).toBe(second.id);
    await user.click(labelled(chainItems()[1], 'Delete Chain')[0]);
    expect(useAppStore.getState().activeChainId).toBe(first.id);
    expect(screen.queryAllByRole('button', { name: 'Delete Chain' })).toEqual([]);
  });

  it.each([
    { name: 'an inactive chain is selected first, then its header dialog opens', index: 0 },
    { name: 'the active chain opens its header dialog without selecting again', index: 1 },
  ])('chain info: $name', async ({ index }) => {
    const user = userEvent.setup();
    useAppStore.getState().addToleranceChain();
    const { selectChain, setHeaderDialogOpen } = useAppStore.getState();
    const select = vi.fn(selectChain);
    const open = vi.fn(setHeaderDialogOpen);
    useAppStore.setState({ selectChain: select, setHeaderDialogOpen: open });
    render(<Explorer />);

    const target = useAppStore.getState().project.chains[index];
    const wasActive = target.id === useAppStore.getState().activeChainId;
    await user.click(labelled(chainItems()[index], 'Chain Info')[0]);

    expect(useAppStore.getState().activeChainId).toBe(target.id);
    expect(useAppStore.getState().headerDialogOpen).toBe(true);
    expect(open).toHaveBeenCalledWith(true);
    if (wasActive) {
      expect(select).not.toHaveBeenCalled();
    } else {
      expect(select).toHaveBeenCalledWith(target.id);
      expect(select.mock.invocationCallOrder[0]).toBeLessThan(open.mock.invocationCallOrder[0]);
    }
  });

  it.each([
    ['', 'Untitled Project'],
    ['   ', 'Untitled Project'],
    ['  Gearbox  ', 'Gearbox'],
  ])('shows the project name %j as "%s"', (projectName, shown) => {
    useAppStore.setState((state) => ({ project: { ...state.project, projectName } }));
    render(<Explorer />);
    expect(screen.getByText(shown)).toBeInTheDocument();
  });

  it('marks the active chain and follows label changes in the current language', async () => {
    const user = userEvent.setup();
    useAppStore.getState().addToleranceChain();
    useAppStore.getState().setHeader({ calculatedInterface: ' Shaft gap ' });
    useAppStore.setState({ locale: 'zh-CN' });
    render(<Explorer />);
    const buttons = chainItems().map((item) => within(item).getAllByRole('button')[0]);
    expect(buttons.map((button) => button.textContent)).toEqual(['编号 1', '编号 2 — Shaft gap']);
    expect(buttons[1]).toHaveAttribute('title', '编号 2 — Shaft gap');
    expect(buttons.map((button) => button.getAttribute('aria-current'))).toEqual([null, 'true']);

    await user.click(buttons[0]);
    expect(useAppStore.getState().activeChainId).toBe(useAppStore.getState().project.chains[0].id);
  });

  it('follows a label edited while it is shown, in whichever chain is active', () => {
    useAppStore.getState().addToleranceChain();
    render(<Explorer />);
    const labels = () =>
      chainItems().map((item) => within(item).getAllByRole('button')[0].textContent);
    act(() => useAppStore.getState().setHeader({ calculatedInterface: 'Cover gap' }));
    expect(labels()).toEqual(['ID 1', 'ID 2 - Cover gap']);
    act(() => {
      const { project, selectChain, setHeader } = useAppStore.getState();
      selectChain(project.chains[0].id);
      setHeader({ interfaceId: '7' });
    });
    expect(labels()).toEqual(['ID 7', 'ID 2 - Cover gap']);
  });

  it('shows the start of a long label and project name, while the project keeps them whole', () => {
    const description = `Bearing cover gap ${'checked against drawing 4711-B, '.repeat(600)}`;
    const name = `Gearbox ${'revision C '.repeat(2_000)}`;
    useAppStore.getState().setHeader({ calculatedInterface: description });
    useAppStore.getState().setProjectName(name);
    render(<Explorer />);
    const button = within(chainItems()[0]).getAllByRole('button')[0];
    const label = `ID 1 - ${description.trim()}`;
    for (const shown of [button.textContent!, button.getAttribute('title')!]) {
      expect(shown.length).toBeLessThanOrEqual(longestShownText);
      expect(shown.endsWith('…')).toBe(true);
      expect(label.startsWith(shown.slice(0, -1))).toBe(true);
    }
    expect(screen.getByText(/^Gearbox revision C/).textContent!.length).toBeLessThanOrEqual(
      longestShownText,
    );
    const { project } = useAppStore.getState();
    expect(project.projectName).toBe(name);
    expect(project.chains[0].header.calculatedInterface).toBe(description);
  });
});
