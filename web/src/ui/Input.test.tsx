// @vitest-environment jsdom
import { fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { Input } from './Input';
import { TextFieldContext } from './textFieldContext';
import { longestFieldText, longestUnfocusedText } from './unfocusedText';

// What a field holds beside what it was given: the caller's state is the record's text.
function Field({ initial, changes }: { initial: string; changes: string[] }) {
  const [text, setText] = useState(initial);
  return (
    <>
      <Input
        aria-label="Part"
        value={text}
        onChange={(event) => {
          changes.push(event.target.value);
          setText(event.target.value);
        }}
      />
      <button type="button">elsewhere</button>
    </>
  );
}

const field = () => screen.getByLabelText<HTMLInputElement>('Part');
const longCode = `P-${'4711-B/'.repeat(2_000)}END`;

describe('Input with a long text', () => {
  it('holds only the start without the focus, and the whole text with it', async () => {
    const user = userEvent.setup();
    const changes: string[] = [];
    render(<Field initial={longCode} changes={changes} />);
    expect(field().value).toBe(longCode.slice(0, longestUnfocusedText));

    await user.click(field());
    expect(field().value).toBe(longCode);
    await user.keyboard('{End}X');
    expect(changes).toEqual([`${longCode}X`]);

    await user.click(screen.getByRole('button', { name: 'elsewhere' }));
    expect(field().value).toBe(`${longCode}X`.slice(0, longestUnfocusedText));
    expect(field()).not.toHaveAttribute('readonly');
  });

  it('keeps a short text as it is, focused or not', async () => {
    const user = userEvent.setup();
    render(<Field initial="Gear A" changes={[]} />);
    expect(field().value).toBe('Gear A');
    await user.click(field());
    expect(field().value).toBe('Gear A');
  });

  it('selects the whole text, not only the start it held, when Tab brings the focus', () => {
    render(<Field initial={longCode} changes={[]} />);
    const input = field();
    // What Tab does in the web view: the focus, with everything the field holds selected.
    input.setSelectionRange(0, input.value.length);
    fireEvent.focus(input);
    expect([input.selectionStart, input.selectionEnd]).toEqual([0, longCode.length]);
  });

  it('keeps a caret put in the start where it was put', () => {
    render(<Field initial={longCode} changes={[]} />);
    const input = field();
    input.setSelectionRange(5, 5);
    fireEvent.focus(input);
    expect([input.selectionStart, input.selectionEnd]).toEqual([5, 5]);
  });

  it('shows a text longer than a field can hold read-only, and says why', () => {
    const changes: string[] = [];
    const huge = 'Y'.repeat(longestFieldText + 1);
    render(
      <TextFieldContext value={{ tooLongNote: (length) => `${length} characters` }}>
        <Field initial={huge} changes={changes} />
      </TextFieldContext>,
    );
    fireEvent.focus(field());
    expect(field()).toHaveAttribute('readonly');
    expect(field()).toHaveAttribute('title', `${longestFieldText + 1} characters`);
    expect(field().value).toHaveLength(longestUnfocusedText);
    expect(changes).toEqual([]);
  });
});
