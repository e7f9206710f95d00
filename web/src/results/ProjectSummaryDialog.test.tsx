// @vitest-environment jsdom
import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { useAppStore } from '../store';
import { ProjectSummaryDialog } from './ProjectSummaryDialog';

const pristine = useAppStore.getState();

beforeEach(() => {
  useAppStore.setState(pristine, true);
  localStorage.clear();
});

function renderOpen() {
  const onOpenChange = vi.fn();
  render(<ProjectSummaryDialog open onOpenChange={onOpenChange} />);
  return { dialog: screen.getByRole('dialog'), onOpenChange };
}

function bodyRows(dialog: HTMLElement): string[][] {
  const [, ...rows] = within(dialog).getAllByRole('row');
  return rows.map((row) =>
    within(row)
      .getAllByRole('cell')
      .map((cell) => cell.textContent!),
  );
}

function headers(dialog: HTMLElement): string[] {
  return within(dialog)
    .getAllByRole('columnheader')
    .map((cell) => cell.textContent!);
}

/** The footer's button; the corner cross has a close label of its own. */
function closeButton(dialog: HTMLElement, name: string) {
  return within(dialog)
    .getAllByRole('button', { name })
    .find((button) => button.dataset.slot === 'button');
}

/** A second chain with both limits open, added and left as the active chain. */
function addOpenChain() {
  act(() => {
    useAppStore.getState().addToleranceChain();
    useAppStore.getState().setSpecification({ lowerLimit: 'NA', upperLimit: 'NA' });
  });
}

describe('ProjectSummaryDialog', () => {
  it('shows the seeded project in one row with its counts', () => {
    const { dialog } = renderOpen();
    expect(within(dialog).getByRole('heading', { name: 'Project Summary' })).toBeInTheDocument();
    expect(bodyRows(dialog)).toEqual([
      [
        'ID 1',
        'Z',
        '—',
        '-0.3000',
        '±0.3000',
        '±0.1344',
        '-1.0000',
        '1.0000',
        '2.48',
        '1.74',
        '1.50',
        'OK',
      ],
    ]);
    expect(within(dialog).getByText('OK')).toHaveClass('text-green-600');
    expect(within(dialog).getByText('Total 1 chains · OK 1 · NOK 0 · NA 0')).toBeInTheDocument();
  });

  it('counts a chain with both limits open under NA, on the muted badge', () => {
    addOpenChain();
    const { dialog } = renderOpen();
    const rows = bodyRows(dialog);
    expect(rows[1].slice(6)).toEqual(['NA', 'NA', 'NA', 'NA', '1.50', 'NA']);
    const verdicts = within(dialog)
      .getAllByText(/^(OK|NOK|NA)$/)
      .filter((element) => element.dataset.slot === 'summary-verdict');
    expect(verdicts.map((badge) => badge.textContent)).toEqual(['OK', 'NA']);
    expect(verdicts[1]).toHaveClass('bg-muted', 'text-muted-foreground');
    expect(within(dialog).getByText('Total 2 chains · OK 1 · NOK 0 · NA 1')).toBeInTheDocument();
  });

  it('shows unsaved edits of the active chain and follows edits while open', () => {
    const { project, chainRows } = useAppStore.getState();
    // Only the working copy changes: row A becomes 9 instead of 8.
    act(() => {
      useAppStore.setState({
        chainRows: chainRows.map((row, index) => (index === 0 ? { ...row, nominalDim: 9 } : row)),
      });
    });
    const { dialog } = renderOpen();
    expect(bodyRows(dialog)[0][3]).toBe('0.7000');
    expect(useAppStore.getState().project).toBe(project);

    act(() => useAppStore.getState().setSpecification({ lowerLimit: 1 }));
    expect(bodyRows(dialog)[0].slice(3, 7)).toEqual(['0.7000', '±0.3000', '±0.1344', '1.0000']);
    expect(bodyRows(dialog)[0][11]).toBe('NOK');
    expect(within(dialog).getByText('NOK')).toHaveClass('text-red-600');
  });

  it('speaks Chinese in "zh-CN"', () => {
    useAppStore.setState({ locale: 'zh-CN' });
    addOpenChain();
    const { dialog } = renderOpen();
    expect(headers(dialog)).toEqual([
      '公差链',
      '轴向',
      '描述',
      '名义结果 (μ)',
      '极值公差',
      'RSS 公差',
      '规格下限',
      '规格上限',
      'Cp',
      'Cpk',
      '目标 Cpk',
      '结论',
    ]);
    expect(bodyRows(dialog).map((row) => row[0])).toEqual(['编号 1', '编号 2']);
    expect(within(dialog).getByText('共 2 条公差链 · OK 1 · NOK 0 · NA 1')).toBeInTheDocument();
    expect(closeButton(dialog, '关闭')).toBeInTheDocument();
  });

  it('marks the verdict of every chain whose figures leave typed text out', () => {
    // Chain 1's row 2 tolerance typed as "0,05"; chain 2 added after it and left active.
    act(() => {
      const state = useAppStore.getState();
      const rowId = state.chainRows[1].id;
      state.updateChainRow(rowId, { dimTolerance: null });
      state.setUnreadableText({ rowId, field: 'dimTolerance' }, '0,05');
    });
    addOpenChain();
    const { dialog } = renderOpen();
    const verdicts = [...dialog.querySelectorAll<HTMLElement>('[data-slot="summary-verdict"]')];
    expect(verdicts.map((badge) => badge.textContent)).toEqual(['OK', 'NA']);
    const marks = verdicts.map((badge) =>
      badge.querySelector('[data-slot="incomplete-figures-mark"]'),
    );
    expect(marks[0]).toHaveAccessibleName(/^Figures incomplete/);
    expect(marks[1]).toBeNull();
  });

  it('closes through its Close button', async () => {
    const user = userEvent.setup();
    const { dialog, onOpenChange } = renderOpen();
    await user.click(closeButton(dialog, 'Close')!);
    expect(onOpenChange).toHaveBeenCalledWith(false);
  });
});
