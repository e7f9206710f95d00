import { afterEach, describe, expect, it, vi } from 'vitest';
import { formatDateText, parseDateText, todayDateText } from './dateText';

describe('parseDateText', () => {
  it.each<[text: string, shown: string | undefined]>([
    ['2026-06-26', '2026-06-26'],
    ['2026-6-5', '2026-06-05'],
    ['2026-06-26  ', '2026-06-26'],
    ['2024-02-29', '2024-02-29'],
    ['99-1-2', '0099-01-02'],
    ['', undefined],
    [' 2026-06-26', undefined],
    ['2026-06-26T00:00', undefined],
    ['2026/06/26', undefined],
    ['26-06-2026', undefined],
    ['12026-01-01', undefined],
    ['2026-13-01', undefined],
    ['2026-00-10', undefined],
    ['2025-02-29', undefined],
    ['2026-04-31', undefined],
    ['2026-06-026', undefined],
    ['２０２６-06-26', undefined],
  ])('%j reads as %s', (text, shown) => {
    const date = parseDateText(text);
    expect(date && formatDateText(date)).toBe(shown);
  });

  it('reads a local calendar date at local midnight', () => {
    const date = parseDateText('2026-06-26');
    expect(date?.getTime()).toBe(new Date(2026, 5, 26).getTime());
  });
});

describe('todayDateText', () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  it('writes the local date, padded', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2026, 0, 5, 23, 59, 30));
    expect(todayDateText()).toBe('2026-01-05');
  });
});
