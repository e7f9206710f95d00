// @vitest-environment jsdom
import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createProject, type Axis, type Project } from '../model';
import { useAppStore } from '../store';
import { TooltipProvider } from '../ui/Tooltip';
import { ChainHeaderDialog } from './ChainHeaderDialog';

// A lazily loaded part can take more than the default second to show on a busy machine.
const slowScreen = { timeout: 5_000 };

const pristine = useAppStore.getState();

// The dialog's form loads on first opening; loaded once here, every test finds it at once.
beforeAll(() => import('./ChainHeaderDialogContent'));

beforeEach(() => {
  useAppStore.setState(pristine, true);
  localStorage.clear();
});

afterEach(() => {
  vi.restoreAllMocks();
});

function renderDialog() {
  const user = userEvent.setup({ delay: null });
  render(
    <TooltipProvider>
      <ChainHeaderDialog />
    </TooltipProvider>,
  );
  return user;
}

async function openDialog(user: ReturnType<typeof userEvent.setup>) {
  await user.click(screen.getByRole('button', { name: 'Chain Info' }));
  return screen.findByRole('dialog', { name: 'Tolerance Chain Project Info' }, slowScreen);
}

/** Counts the project records the store goes through: each commit makes a new one. */
function countProjectChanges() {
  const seen: Project[] = [];
  const stop = useAppStore.subscribe((state, previous) => {
    if (state.project !== previous.project) seen.push(state.project);
  });
  return { seen, stop };
}

const header = () => useAppStore.getState().header;
// A save waits for keys the page may not have been handed yet, which the test's own busy typing
// can look like.
const saved = () => waitFor(() => expect(useAppStore.getState().headerDialogOpen).toBe(false));
const input = (label: string) => screen.getByLabelText<HTMLInputElement>(label);

describe('ChainHeaderDialog', () => {
  it('discards the draft on Cancel and shows the stored values when opened again', async () => {
    const user = renderDialog();
    const before = header();
    await openDialog(user);
    await user.type(input('Description'), 'Lid gap');
    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(useAppStore.getState().headerDialogOpen).toBe(false);
    expect(header()).toBe(before);

    await openDialog(user);
    expect(input('Description')).toHaveValue(before.calculatedInterface);
  });

  it('writes the whole draft once on Save, with one commit of the project', async () => {
    useAppStore.getState().setHeader({ projectName: 'kept as it is', notes: 'old' });
    const user = renderDialog();
    const before = header();
    await openDialog(user);
    await user.clear(input('ID'));
    await user.type(input('ID'), ' 7 ');
    await user.type(input('Description'), 'Lid gap');
    await user.type(input('Drawing No.'), 'DWG-12');
    await user.type(input('Owner'), 'Li Wei');
    await user.clear(input('Version'));
    await user.type(input('Version'), '2.0');
    await user.clear(screen.getByLabelText('Notes'));
    await user.type(screen.getByLabelText('Notes'), 'line 1{Enter}line 2');

    const changes = countProjectChanges();
    await user.click(screen.getByRole('button', { name: 'Save' }));
    await saved();
    changes.stop();

    expect(header()).toEqual({
      ...before,
      interfaceId: ' 7 ',
      calculatedInterface: 'Lid gap',
      documentCode: 'DWG-12',
      responsibleDesigners: 'Li Wei',
      version: '2.0',
      notes: 'line 1\nline 2',
    });
    expect(changes.seen).toHaveLength(1);
    expect(changes.seen[0].chains[0].header).toEqual(header());
    expect(useAppStore.getState().headerDialogOpen).toBe(false);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('shows an empty axis as Z and saves it still empty unless an option is chosen', async () => {
    useAppStore.getState().setHeader({ axis: '' as Axis });
    const user = renderDialog();
    await openDialog(user);
    expect(screen.getByRole('combobox', { name: 'Axis' })).toHaveTextContent('Z');
    await user.click(screen.getByRole('button', { name: 'Save' }));
    await saved();
    expect(header().axis).toBe('');
  });

  it('takes the store’s header when it changes while the dialog is open', async () => {
    const user = renderDialog();
    await openDialog(user);
    await user.type(input('Description'), 'typed');
    const opened = createProject('Opened');
    opened.chains[0].header = { ...opened.chains[0].header, calculatedInterface: 'From file' };
    act(() => useAppStore.getState().loadProject('/home/u/opened.fenwara', opened));
    expect(input('Description')).toHaveValue('From file');
  });

  describe('long notes', () => {
    const long = 'Checked against drawing 4711-B.\n'.repeat(2_000);
    const notes = () => screen.getByLabelText<HTMLTextAreaElement>('Notes');

    it('show once the dialog is open, and are saved as edited', async () => {
      useAppStore.getState().setHeader({ notes: long });
      const user = renderDialog();
      await openDialog(user);
      await waitFor(() => expect(notes().value).toBe(long));
      await user.type(notes(), 'Seen.');
      await user.type(input('Version'), '3');
      await user.click(screen.getByRole('button', { name: 'Save' }));
      await saved();
      expect(header().notes).toBe(`${long}Seen.`);
      expect(header().version).toMatch(/3$/);
    });

    it('are saved unchanged when Save comes before they show', async () => {
      useAppStore.getState().setHeader({ notes: long });
      vi.spyOn(window, 'requestAnimationFrame').mockImplementation(() => 0);
      const user = renderDialog();
      await openDialog(user);
      expect(notes().value).toBe('');
      await user.click(screen.getByRole('button', { name: 'Save' }));
      await saved();
      expect(header().notes).toBe(long);
    });
  });

  it('replaces typed notes with the store’s when its header changes while open', async () => {
    const user = renderDialog();
    await openDialog(user);
    await user.type(screen.getByLabelText('Notes'), 'typed');
    const opened = createProject('Opened');
    opened.chains[0].header = { ...opened.chains[0].header, notes: 'From file' };
    act(() => useAppStore.getState().loadProject('/home/u/opened.fenwara', opened));
    expect(screen.getByLabelText('Notes')).toHaveValue('From file');
    await user.click(screen.getByRole('button', { name: 'Save' }));
    await saved();
    expect(header().notes).toBe('From file');
  });

  describe('Enter in a one-line field', () => {
    it.each([
      { name: 'while composing', init: { isComposing: true } },
      { name: 'with key code 229', init: { keyCode: 229 } },
    ])('neither saves nor closes $name', async ({ init }) => {
      const user = renderDialog();
      const before = header();
      await openDialog(user);
      await user.type(input('Description'), '齿轮');
      fireEvent.keyDown(input('Description'), { key: 'Enter', ...init });
      expect(header()).toBe(before);
      expect(useAppStore.getState().headerDialogOpen).toBe(true);
      expect(input('Description')).toHaveValue('齿轮');
    });

    it('saves and closes otherwise', async () => {
      const user = renderDialog();
      await openDialog(user);
      await user.type(input('Owner'), 'Zhang{Enter}');
      await saved();
      expect(header().responsibleDesigners).toBe('Zhang');
      expect(useAppStore.getState().headerDialogOpen).toBe(false);
    });
  });

  it('edits the chain the explorer activated before opening it', async () => {
    useAppStore.getState().setHeader({ calculatedInterface: 'First' });
    useAppStore.getState().addToleranceChain();
    useAppStore.getState().setHeader({ calculatedInterface: 'Second' });
    const user = renderDialog();
    // What the explorer's chain-info button does for an inactive chain.
    act(() => {
      const { project, selectChain, setHeaderDialogOpen } = useAppStore.getState();
      selectChain(project.chains[0].id);
      setHeaderDialogOpen(true);
    });
    await screen.findByRole('dialog', {}, slowScreen);
    expect(input('Description')).toHaveValue('First');
    await user.clear(input('ID'));
    await user.type(input('ID'), '9{Enter}');
    await saved();
    const [first, second] = useAppStore.getState().project.chains;
    expect(first.header).toMatchObject({ interfaceId: '9', calculatedInterface: 'First' });
    expect(second.header.calculatedInterface).toBe('Second');
  });
});
