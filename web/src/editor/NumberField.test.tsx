// @vitest-environment jsdom
import { useState } from 'react';
import { act, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { unreadableTextLines, useAppStore } from '../store';
import { TooltipProvider } from '../ui/Tooltip';
import { NumberField } from './NumberField';

/** A field wired to its own value, as the store would hold it, with every write recorded. */
function Harness({ initial, allowNegative }: { initial: number | null; allowNegative?: boolean }) {
  const [value, setValue] = useState(initial);
  return (
    <>
      <NumberField
        aria-label="field"
        value={value}
        allowNegative={allowNegative}
        onChange={(next) => {
          writes.push(next);
          setValue(next);
        }}
      />
      <output data-testid="stored">{String(value)}</output>
      <button type="button" onClick={() => setValue(7.25)}>
        change elsewhere
      </button>
    </>
  );
}

let writes: (number | null)[] = [];

function setup(initial: number | null, allowNegative?: boolean) {
  writes = [];
  const user = userEvent.setup({ delay: null });
  render(
    <TooltipProvider>
      <Harness initial={initial} allowNegative={allowNegative} />
    </TooltipProvider>,
  );
  return { user, field: screen.getByRole<HTMLInputElement>('textbox', { name: 'field' }) };
}

describe('NumberField', () => {
  it('keeps the typed text while the number is stored, and rewrites it on blur', async () => {
    const { user, field } = setup(8);
    expect(field).toHaveValue('8');
    await user.clear(field);
    await user.type(field, '2.50');
    expect(writes).toEqual([null, 2, 2, 2.5, 2.5]);
    expect(field).toHaveValue('2.50');
    await user.tab();
    expect(field).toHaveValue('2.5');
    expect(writes.at(-1)).toBe(2.5);
  });

  describe('text left in the field', () => {
    it.each<{ typed: string; stored: number | null; shown: string; invalid: boolean }>([
      { typed: '0.080', stored: 0.08, shown: '0.08', invalid: false },
      { typed: '0,08', stored: null, shown: '0,08', invalid: true },
      { typed: 'abc', stored: null, shown: 'abc', invalid: true },
      // A slip for "0.5", not 5 in base 16.
      { typed: '0x5', stored: null, shown: '0x5', invalid: true },
      { typed: '0b11', stored: null, shown: '0b11', invalid: true },
      // Reads as a number, but not as a finite one.
      { typed: '1e400', stored: null, shown: '1e400', invalid: true },
      { typed: '   ', stored: null, shown: '', invalid: false },
    ])('$typed stores $stored and shows "$shown" after blur', async (c) => {
      const { user, field } = setup(3);
      await user.clear(field);
      await user.type(field, c.typed);
      // Nothing is marked while typing.
      expect(field).not.toHaveAttribute('aria-invalid');
      await user.tab();
      expect(writes.at(-1)).toBe(c.stored);
      expect(screen.getByTestId('stored')).toHaveTextContent(String(c.stored));
      expect(field).toHaveValue(c.shown);
      expect(field.getAttribute('aria-invalid')).toBe(c.invalid ? 'true' : null);
    });

    it('names the accepted form while marked, and drops the mark once the text reads', async () => {
      const { user, field } = setup(null);
      await user.type(field, '0,08');
      await user.tab();
      // The pointer comes back to the field it clicked into.
      await user.unhover(field);
      await user.hover(field);
      expect(await screen.findByRole('tooltip')).toHaveTextContent(
        /use digits with a decimal point, such as 0\.08/,
      );
      await user.click(field);
      await user.keyboard('{Backspace}{Backspace}{Backspace}.08');
      expect(field).toHaveValue('0.08');
      expect(field).not.toHaveAttribute('aria-invalid');
      expect(writes.at(-1)).toBe(0.08);
      await user.clear(field);
      await user.type(field, 'x');
      await user.tab();
      await user.clear(field);
      await user.tab();
      expect(field).toHaveValue('');
      expect(field).not.toHaveAttribute('aria-invalid');
    });

    it('gives way to a value changed elsewhere', async () => {
      const { user, field } = setup(null);
      await user.type(field, 'abc');
      await user.tab();
      expect(field).toHaveAttribute('aria-invalid', 'true');
      fireEvent.click(screen.getByRole('button', { name: 'change elsewhere' }));
      expect(field).toHaveValue('7.25');
      expect(field).not.toHaveAttribute('aria-invalid');
    });
  });

  it('shows a value changed elsewhere, but not its own value written back', async () => {
    const { user, field } = setup(null);
    await user.type(field, '7.250');
    expect(field).toHaveValue('7.250');
    // Clicked without taking the focus, so no blur rewrites the text first.
    const changeElsewhere = () =>
      fireEvent.click(screen.getByRole('button', { name: 'change elsewhere' }));
    // 7.25 again, from elsewhere: the text already reads as it and stays.
    changeElsewhere();
    expect(field).toHaveValue('7.250');

    await user.clear(field);
    await user.type(field, '1');
    changeElsewhere();
    expect(field).toHaveValue('7.25');
    expect(field).toHaveFocus();
  });

  it('runs the caller’s onBlur after rewriting the text', async () => {
    const onBlur = vi.fn((event: { target: HTMLInputElement }) => event.target.value);
    const user = userEvent.setup({ delay: null });
    render(
      <TooltipProvider>
        <NumberField aria-label="field" value={1} onChange={() => {}} onBlur={onBlur} />
      </TooltipProvider>,
    );
    const field = screen.getByRole('textbox', { name: 'field' });
    await user.type(field, '.0');
    await user.tab();
    expect(onBlur).toHaveBeenCalledOnce();
    expect(field).toHaveValue('1');
  });

  it('is a text field with the decimal keyboard hint', () => {
    const { field } = setup(1);
    expect(field).toHaveAttribute('type', 'text');
    expect(field).toHaveAttribute('inputmode', 'decimal');
  });

  describe('minus signs', () => {
    it.each<[typed: string, allowNegative: boolean, shown: string, stored: number | null]>([
      ['-5', false, '5', 5],
      ['-', false, '', null],
      ['5-', false, '5', 5],
      // An exponent's sign makes the number small, not negative: it stays.
      ['1e-5', false, '1e-5', 0.00001],
      ['2.5E-3', false, '2.5E-3', 0.0025],
      ['-1e-5', false, '1e-5', 0.00001],
      ['1e--5', false, '1e-5', 0.00001],
      ['-', true, '-', null],
      ['-5', true, '-5', -5],
      ['1e-5', true, '1e-5', 0.00001],
    ])(
      'typing %j (negatives %s) shows %j and stores %s',
      async (typed, allowNegative, shown, stored) => {
        const { user, field } = setup(null, allowNegative);
        await user.type(field, typed);
        expect(field).toHaveValue(shown);
        expect(writes.at(-1) ?? null).toBe(stored);
      },
    );
  });
});

describe('a number field of the active chain', () => {
  const pristine = useAppStore.getState();
  beforeEach(() => useAppStore.setState(pristine, true));

  /** Row 2's tolerance as the table shows it, in a row that can be scrolled out of view. */
  function ToleranceOfRow2() {
    const row = useAppStore((state) => state.chainRows[1]);
    const updateChainRow = useAppStore((state) => state.updateChainRow);
    const [mounted, setMounted] = useState(true);
    return (
      <>
        {mounted && (
          <NumberField
            aria-label="tolerance"
            allowNegative={false}
            value={row.dimTolerance}
            keptAs={{ rowId: row.id, field: 'dimTolerance' }}
            onChange={(dimTolerance) => updateChainRow(row.id, { dimTolerance })}
          />
        )}
        <button type="button" onClick={() => setMounted(!mounted)}>
          scroll
        </button>
      </>
    );
  }

  function setupRow() {
    const user = userEvent.setup({ delay: null });
    render(
      <TooltipProvider>
        <ToleranceOfRow2 />
        <input aria-label="elsewhere" />
      </TooltipProvider>,
    );
    const field = () => screen.getByRole<HTMLInputElement>('textbox', { name: 'tolerance' });
    const scroll = () => fireEvent.click(screen.getByRole('button', { name: 'scroll' }));
    return { user, field, scroll };
  }

  const named = () => {
    const state = useAppStore.getState();
    return unreadableTextLines(state.unreadableTexts, state.activeChainId, state).map(
      (line) => `${line.rowNumber} ${line.field} "${line.text}"`,
    );
  };

  it('hands the store text that no further key makes a number, and the rest when left', async () => {
    const { user, field } = setupRow();
    await user.clear(field());
    // A number on its way: nothing yet.
    await user.type(field(), '1e');
    expect(named()).toEqual([]);
    await user.tab();
    expect(named()).toEqual(['2 dimTolerance "1e"']);
    await user.click(field());
    await user.clear(field());
    await user.type(field(), '0,0');
    expect(named()).toEqual(['2 dimTolerance "0,0"']);
    await user.type(field(), '5');
    expect(named()).toEqual(['2 dimTolerance "0,05"']);
    expect(useAppStore.getState().chainRows[1].dimTolerance).toBeNull();
  });

  it('names a prefixed integer as text left out, and keeps it when left', async () => {
    const { user, field } = setupRow();
    await user.clear(field());
    await user.type(field(), '0x');
    expect(named()).toEqual(['2 dimTolerance "0x"']);
    await user.type(field(), '1F');
    await user.tab();
    expect(named()).toEqual(['2 dimTolerance "0x1F"']);
    expect(field()).toHaveValue('0x1F');
    expect(field()).toHaveAttribute('aria-invalid', 'true');
    expect(useAppStore.getState().chainRows[1].dimTolerance).toBeNull();
  });

  it('shows its kept text again when its row comes back into view, until corrected', async () => {
    const { user, field, scroll } = setupRow();
    await user.clear(field());
    await user.type(field(), '0,05');
    await user.tab();
    scroll();
    expect(screen.queryByRole('textbox', { name: 'tolerance' })).toBeNull();
    expect(named()).toEqual(['2 dimTolerance "0,05"']);
    scroll();
    expect(field()).toHaveValue('0,05');
    expect(field()).toHaveAttribute('aria-invalid', 'true');

    await user.click(field());
    await user.keyboard('{Backspace}{Backspace}{Backspace}.05');
    expect(named()).toEqual([]);
    expect(useAppStore.getState().chainRows[1].dimTolerance).toBe(0.05);
    scroll();
    scroll();
    expect(field()).toHaveValue('0.05');
    expect(field()).not.toHaveAttribute('aria-invalid');
  });

  it('shows the text of the chain made active again in a field every chain shares', async () => {
    // The specification's fields stay mounted while the chains change under them.
    function UpperLimit() {
      const upperLimit = useAppStore((state) => state.specification.upperLimit);
      const setSpecification = useAppStore((state) => state.setSpecification);
      return (
        <NumberField
          aria-label="upper limit"
          value={upperLimit === 'NA' ? null : upperLimit}
          keptAs={{ rowId: null, field: 'upperLimit' }}
          onChange={(value) => setSpecification({ upperLimit: value ?? 'NA' })}
        />
      );
    }
    const user = userEvent.setup({ delay: null });
    render(
      <TooltipProvider>
        <UpperLimit />
      </TooltipProvider>,
    );
    const field = () => screen.getByRole<HTMLInputElement>('textbox', { name: 'upper limit' });
    await user.clear(field());
    await user.type(field(), '1,2');
    await user.tab();
    const first = useAppStore.getState().activeChainId;

    // A new chain's limits are -1 and 1.
    act(() => useAppStore.getState().addToleranceChain());
    expect(field()).toHaveValue('1');
    expect(field()).not.toHaveAttribute('aria-invalid');

    act(() => useAppStore.getState().selectChain(first));
    expect(field()).toHaveValue('1,2');
    expect(field()).toHaveAttribute('aria-invalid', 'true');
    expect(named()).toEqual(['null upperLimit "1,2"']);
  });

  it('gives up its text when a project with the same rows is opened', async () => {
    const { user, field } = setupRow();
    await user.clear(field());
    await user.type(field(), 'abc');
    await user.tab();
    // The same project as saved now: the same row, its tolerance still empty.
    const project = useAppStore.getState().project;
    expect(project.chains[0].chainRows[1].dimTolerance).toBeNull();
    act(() => useAppStore.getState().loadProject(null, project));
    expect(named()).toEqual([]);
    expect(field()).toHaveValue('');
    expect(field()).not.toHaveAttribute('aria-invalid');
  });
});
