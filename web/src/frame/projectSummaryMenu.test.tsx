// @vitest-environment jsdom
import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it } from 'vitest';
import { useAppStore } from '../store';
import { TopMenu } from './TopMenu';

const pristine = useAppStore.getState();

// The dialog's code loads on first use. Loaded here ahead, the load inside the test only waits for
// the module cache; the wait below still leaves room for a busy machine.
await import('../results/ProjectSummaryDialog');
const loading = { timeout: 4_000 };

beforeEach(() => {
  useAppStore.setState(pristine, true);
  localStorage.clear();
});

describe('File > Project Summary…', () => {
  it('opens the summary of the project, loaded on first use, and closes it again', async () => {
    const user = userEvent.setup();
    render(<TopMenu />);
    expect(screen.queryByRole('dialog')).toBeNull();

    await user.click(screen.getByRole('menuitem', { name: 'File' }));
    await user.click(screen.getByRole('menuitem', { name: 'Project Summary…' }));
    const dialog = await screen.findByRole('dialog', {}, loading);
    expect(within(dialog).getByText('Total 1 chains · OK 1 · NOK 0 · NA 0')).toBeInTheDocument();

    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
