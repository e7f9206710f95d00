// @vitest-environment jsdom
import { useState } from 'react';
import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Locale } from '../i18n';
import { DateField } from './DateField';

// A lazily loaded part can take more than the default second to show on a busy machine.
const slowScreen = { timeout: 5_000 };

let writes: string[] = [];

function Harness({ initial, locale }: { initial: string; locale?: Locale }) {
  const [value, setValue] = useState(initial);
  return (
    <DateField
      id="date"
      value={value}
      locale={locale}
      showToday
      onChange={(text) => {
        writes.push(text);
        setValue(text);
      }}
    />
  );
}

function setup(initial: string, locale?: Locale) {
  writes = [];
  const user = userEvent.setup({ delay: null });
  render(<Harness initial={initial} locale={locale} />);
  return { user, trigger: () => document.getElementById('date') as HTMLElement };
}

// The calendar loads on first opening; loaded once here, every test finds it at once.
beforeAll(() => import('./DateCalendar'));

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 2, 10, 9, 0));
});

afterEach(() => {
  vi.useRealTimers();
});

describe('DateField', () => {
  it('shows a short stored date in full and opens on the current month', async () => {
    const { user, trigger } = setup('2026-6-5');
    expect(trigger()).toHaveTextContent('2026-06-05');
    expect(trigger()).not.toHaveClass('text-muted-foreground');
    await user.click(trigger());
    expect(await screen.findByText('March 2026', {}, slowScreen)).toBeInTheDocument();
  });

  it('writes a picked day, clears on the selected day and keeps the popover open', async () => {
    const { user, trigger } = setup('2026-03-05');
    await user.click(trigger());
    await user.click(await screen.findByRole('button', { name: /March 12th, 2026/ }, slowScreen));
    expect(writes).toEqual(['2026-03-12']);
    expect(trigger()).toHaveTextContent('2026-03-12');

    await user.click(screen.getByRole('button', { name: /March 12th, 2026/ }));
    expect(writes).toEqual(['2026-03-12', '']);
    expect(trigger()).toHaveTextContent('Select date');
    expect(trigger()).toHaveClass('text-muted-foreground');
    expect(screen.getByText('March 2026')).toBeInTheDocument();
  });

  it('shows the placeholder, in the normal colour, for a date it cannot read', () => {
    const { trigger } = setup('26.06.2026');
    expect(trigger()).toHaveTextContent('Select date');
    expect(trigger()).not.toHaveClass('text-muted-foreground');
  });

  it('writes the local date with Today', async () => {
    const { user } = setup('');
    await user.click(screen.getByRole('button', { name: 'Today' }));
    expect(writes).toEqual(['2026-03-10']);
  });

  it('uses the Chinese calendar for the Chinese interface', async () => {
    const { user, trigger } = setup('', 'zh-CN');
    await user.click(trigger());
    expect(await screen.findByText('2026年3月', {}, slowScreen)).toBeInTheDocument();
    const weekdays = [...document.querySelectorAll('.rdp-weekday')].map((cell) => cell.textContent);
    // The Chinese week starts on Monday.
    expect(weekdays[0]).toBe('一');
  });
});
