// @vitest-environment jsdom
import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it } from 'vitest';
import { createProject, serializeProject, type ChainRow } from '../model';
import { useAppStore } from '../store';
import { linearRow, shaftHoleRow } from '../test/testRows';
import { TooltipProvider } from '../ui/Tooltip';
import { ChainInputTable } from './ChainInputTable';

// A lazily loaded part can take more than the default second to show on a busy machine.
const slowScreen = { timeout: 5_000 };

const pristine = useAppStore.getState();

beforeEach(() => {
  useAppStore.setState(pristine, true);
  localStorage.clear();
});

/** Makes a chain of these rows the active one, as loading a project would. */
function loadRows(rows: ChainRow[]) {
  const project = createProject('Test');
  project.chains[0] = { ...project.chains[0], chainRows: rows };
  useAppStore.getState().loadProject(null, project);
}

function renderTable() {
  const user = userEvent.setup({ delay: null });
  render(
    <TooltipProvider>
      <ChainInputTable />
    </TooltipProvider>,
  );
  return user;
}

const storedRow = (index = 0) => useAppStore.getState().chainRows[index];

function rowBody(index: number): HTMLElement {
  const bodies = document.querySelectorAll<HTMLElement>('tbody[data-row-id]');
  return bodies[index];
}

describe('ChainInputTable fields', () => {
  it.each<{ label: string; typed: string; shown: string; stored: number | null }>([
    { label: 'Dimension tolerance ±', typed: '-5', shown: '5', stored: 5 },
    { label: 'Cp', typed: '-5', shown: '5', stored: 5 },
    { label: 'Dimension tolerance ±', typed: '1e-5', shown: '1e-5', stored: 0.00001 },
    { label: 'Nominal dimension', typed: '-', shown: '-', stored: null },
    { label: 'Nominal dimension', typed: '-5', shown: '-5', stored: -5 },
  ])('typing $typed into "$label" shows $shown and stores $stored', async (c) => {
    loadRows([linearRow({ no: 1, nominalDim: 8, dimTolerance: 0.2, cp: 1 })]);
    const user = renderTable();
    const field = screen.getByRole('textbox', { name: c.label });
    await user.clear(field);
    await user.type(field, c.typed);
    expect(field).toHaveValue(c.shown);
    const key = {
      'Dimension tolerance ±': 'dimTolerance',
      Cp: 'cp',
      'Nominal dimension': 'nominalDim',
    }[c.label] as 'dimTolerance' | 'cp' | 'nominalDim';
    expect(storedRow()[key]).toBe(c.stored);
  });

  it('refuses negatives in the No. field and stores null, not 0, for a cleared field', async () => {
    loadRows([linearRow({ no: 1, nominalDim: 8 })]);
    const user = renderTable();
    const [no] = within(rowBody(0)).getAllByRole('textbox');
    await user.clear(no);
    await user.type(no, '-5');
    expect(no).toHaveValue('5');
    expect(storedRow().no).toBe(5);
    await user.clear(screen.getByRole('textbox', { name: 'Nominal dimension' }));
    expect(storedRow().nominalDim).toBeNull();
  });

  it('keeps a tolerance with a decimal comma in sight, marked, while the row adds no tolerance', async () => {
    loadRows([
      linearRow({ no: 1, nominalDim: 8, dimTolerance: 0.2 }),
      linearRow({ no: 2, nominalDim: 3, dimTolerance: 0.05 }),
    ]);
    const user = renderTable();
    const tolerance = within(rowBody(1)).getByRole('textbox', { name: 'Dimension tolerance ±' });
    await user.clear(tolerance);
    await user.type(tolerance, '0,08');
    await user.tab();
    expect(storedRow(1).dimTolerance).toBeNull();
    expect(useAppStore.getState().analysis.worstCaseTolerance).toBeCloseTo(0.2, 12);
    expect(tolerance).toHaveValue('0,08');
    expect(tolerance).toHaveAttribute('aria-invalid', 'true');
  });

  it('writes text fields raw, blanks included', async () => {
    loadRows([linearRow({ no: 1 })]);
    const user = renderTable();
    const [, part, description] = within(rowBody(0)).getAllByRole('textbox');
    await user.type(part, ' A-1 ');
    await user.type(description, 'Housing ');
    expect(storedRow()).toMatchObject({ partCode: ' A-1 ', description: 'Housing ' });
  });
});

describe('switching a row type', () => {
  it('clears the other type’s values both ways, and drops alignment and order from the file', async () => {
    loadRows([linearRow({ no: 1, nominalDim: 8, dimTolerance: 0.2, cp: 1.2 })]);
    const user = renderTable();
    const toPair = () => user.click(screen.getByRole('button', { name: 'Hole/Shaft tolerance' }));
    const toLinear = () => user.click(screen.getByRole('button', { name: 'Linear dimension' }));

    await toPair();
    expect(storedRow()).toMatchObject({
      itemType: 'shaft-hole',
      nominalDim: null,
      dimTolerance: null,
      cp: 1.2,
      shaftHoleAlign: 'center',
      shaftHoleOrder: 'hole-first',
    });

    await user.type(screen.getByRole('textbox', { name: 'Hole nominal' }), '10');
    await toLinear();
    expect(storedRow()).toMatchObject({
      itemType: 'linear',
      nominalDim: null,
      dimTolerance: null,
      holeNominal: null,
      holeTolerance: null,
      holeCp: null,
      shaftNominal: null,
      shaftTolerance: null,
      shaftCp: null,
      cp: 1.2,
    });
    const written = JSON.parse(serializeProject(useAppStore.getState().project));
    const row = written.chains[0].chainRows[0];
    expect(row).not.toHaveProperty('shaftHoleAlign');
    expect(row).not.toHaveProperty('shaftHoleOrder');

    // The Cp values a linear row left empty start at 1 in a new pair.
    await toPair();
    expect(storedRow()).toMatchObject({ holeCp: 1, shaftCp: 1, holeNominal: null });
    expect(screen.getByRole('textbox', { name: 'Hole Cp' })).toHaveValue('1');
  });

  it('keeps the values of the current type when its own button is clicked', async () => {
    loadRows([
      shaftHoleRow({
        no: 1,
        holeNominal: 10.2,
        shaftNominal: 10,
        holeCp: 1.33,
        shaftHoleAlign: 'left',
      }),
      linearRow({ no: 2, nominalDim: 8, dimTolerance: 0.2 }),
    ]);
    const user = renderTable();
    const before = useAppStore.getState().chainRows;
    const [pairLinear, pairShaftHole] = within(rowBody(0)).getAllByRole('button', {
      name: /Linear dimension|Hole\/Shaft tolerance/,
    });
    expect(pairShaftHole).toHaveAttribute('aria-pressed', 'true');
    expect(pairLinear).toHaveAttribute('aria-pressed', 'false');
    await user.click(pairShaftHole);
    await user.click(within(rowBody(1)).getByRole('button', { name: 'Linear dimension' }));
    expect(storedRow(0)).toEqual(before[0]);
    expect(storedRow(1)).toMatchObject({ nominalDim: 8, dimTolerance: 0.2 });
  });
});

describe('row controls', () => {
  it('shows a missing direction as positive and toggles it to -1 and back', async () => {
    loadRows([{ ...linearRow({ no: 1 }), direction: null } as unknown as ChainRow]);
    const user = renderTable();
    const toggle = () => within(rowBody(0)).getByRole('button', { name: /click to toggle/ });
    expect(toggle()).toHaveAccessibleName('Positive (+1), click to toggle');
    expect(toggle().querySelector('svg')).toHaveAttribute('data-direction', 'positive');
    await user.click(toggle());
    expect(storedRow().direction).toBe(-1);
    expect(toggle()).toHaveAccessibleName('Negative (−1), click to toggle');
    await user.click(toggle());
    expect(storedRow().direction).toBe(1);
  });

  it('marks a member without a nominal in the destructive colour', () => {
    loadRows([shaftHoleRow({ no: 1, holeNominal: 10, shaftNominal: null })]);
    renderTable();
    const label = (kind: string) => rowBody(0).querySelector(`[data-member-label="${kind}"]`);
    expect(label('shaft')).toHaveClass('text-destructive');
    expect(label('hole')).toHaveClass('text-muted-foreground');
    expect(label('hole')).not.toHaveClass('text-destructive');
  });

  it('swaps a pair without an order to shaft first, moving the shaft’s values to the first line', async () => {
    const row = shaftHoleRow({
      no: 1,
      partCode: 'H',
      description: 'Bore',
      shaftPartCode: 'S',
      shaftDescription: 'Pin',
      holeNominal: 10.2,
      shaftNominal: 10,
    });
    delete row.shaftHoleOrder;
    loadRows([row]);
    const user = renderTable();
    const lines = () => [...rowBody(0).querySelectorAll('tr')];
    const values = (line: Element) =>
      within(line as HTMLElement)
        .getAllByRole('textbox')
        .map((field) => (field as HTMLInputElement).value);
    expect(values(lines()[0])).toEqual(['1', 'H', 'S', 'Bore', '10.2', '', '1']);

    await user.click(screen.getByRole('button', { name: 'Swap hole/shaft order' }));
    expect(storedRow().shaftHoleOrder).toBe('shaft-first');
    expect(lines()[0]).toHaveAttribute('data-member', 'shaft');
    expect(values(lines()[0])).toEqual(['1', 'S', 'H', 'Pin', '10', '', '1']);
    expect(values(lines()[1])).toEqual(['Bore', '10.2', '', '1']);
  });

  it('chooses an alignment from the menu', async () => {
    const row = shaftHoleRow({ no: 1, holeNominal: 10.2, shaftNominal: 10 });
    delete row.shaftHoleAlign;
    loadRows([row]);
    const user = renderTable();
    // A pair read without an alignment is right-aligned.
    const trigger = screen.getByRole('button', { name: 'Hole/shaft alignment: Right align' });
    await user.click(trigger);
    await user.click(await screen.findByRole('menuitemradio', { name: 'Left align' }, slowScreen));
    expect(storedRow().shaftHoleAlign).toBe('left');
    expect(
      screen.getByRole('button', { name: 'Hole/shaft alignment: Left align' }),
    ).toBeInTheDocument();
  });

  it('deletes a row at once and leaves the other numbers as they were', async () => {
    loadRows([linearRow({ no: 1 }), linearRow({ no: 2 }), linearRow({ no: 3 })]);
    const user = renderTable();
    await user.click(within(rowBody(1)).getByRole('button', { name: 'Delete row' }));
    expect(useAppStore.getState().chainRows.map((row) => row.no)).toEqual([1, 3]);
    expect(document.querySelectorAll('tbody[data-row-id]')).toHaveLength(2);
  });

  it('shows only the header row for a chain without rows', () => {
    loadRows([]);
    renderTable();
    expect(screen.getAllByRole('row')).toHaveLength(1);
    expect(screen.getByRole('columnheader', { name: 'Drag' })).toBeInTheDocument();
  });
});
