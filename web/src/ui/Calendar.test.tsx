// @vitest-environment jsdom
import { useState } from 'react';
import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { enUS, zhCN } from 'react-day-picker/locale';
import { describe, expect, it } from 'vitest';
import { Calendar } from './Calendar';

const february2024 = new Date(2024, 1, 1);

function dayButton(dataDay: string): HTMLElement {
  const button = document.querySelector<HTMLElement>(`button[data-day="${dataDay}"]`);
  if (!button) throw new Error(`no day button ${dataDay}`);
  return button;
}

function PickDay() {
  const [selected, setSelected] = useState<Date | undefined>(new Date(2024, 1, 14));
  return (
    <Calendar
      mode="single"
      locale={enUS}
      defaultMonth={february2024}
      selected={selected}
      onSelect={setSelected}
    />
  );
}

describe('Calendar', () => {
  it('shows the neighbouring months muted around the month', () => {
    render(<Calendar defaultMonth={february2024} locale={enUS} />);
    const outside = [...document.querySelectorAll('[data-outside]')];
    // February 2024 starts on a Thursday and ends on a Thursday.
    expect(outside).toHaveLength(6);
    for (const cell of outside) expect(cell).toHaveClass('text-muted-foreground');
    expect(screen.getByText('February 2024')).toBeInTheDocument();
  });

  it.each([
    { locale: enUS, dataDay: '2/14/2024' },
    { locale: zhCN, dataDay: '2024/2/14' },
  ])('marks the chosen day and names it $dataDay', ({ locale, dataDay }) => {
    render(
      <Calendar
        mode="single"
        locale={locale}
        defaultMonth={february2024}
        selected={new Date(2024, 1, 14)}
      />,
    );
    const chosen = dayButton(dataDay);
    expect(chosen).toHaveAttribute('data-selected-single', 'true');
    expect(chosen).toHaveAttribute('data-slot', 'button');
    expect(document.querySelectorAll('[data-selected-single="true"]')).toHaveLength(1);
  });

  it('moves the browser focus with the arrow keys', async () => {
    const user = userEvent.setup();
    render(<PickDay />);
    await user.click(dayButton('2/14/2024'));
    expect(dayButton('2/14/2024')).toHaveFocus();
    await user.keyboard('{ArrowRight}');
    expect(dayButton('2/15/2024')).toHaveFocus();
    await user.keyboard('{ArrowDown}');
    expect(dayButton('2/22/2024')).toHaveFocus();
  });
});
