// @vitest-environment jsdom
import { useState } from 'react';
import { fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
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
  render(<Harness initial={initial} allowNegative={allowNegative} />);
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

  it('stores null for text that is no number and empties it on blur', async () => {
    const { user, field } = setup(3);
    await user.clear(field);
    await user.type(field, 'abc');
    expect(writes.at(-1)).toBeNull();
    expect(field).toHaveValue('abc');
    await user.tab();
    expect(field).toHaveValue('');
    expect(screen.getByTestId('stored')).toHaveTextContent('null');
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
    render(<NumberField aria-label="field" value={1} onChange={() => {}} onBlur={onBlur} />);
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
