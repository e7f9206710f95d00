import { describe, expect, it } from 'vitest';
import { decodeFrame, encodeFrame } from './frameCoding';

const button = (label: string, pressed: boolean) =>
  `<button class="inline-flex size-7 items-center p-0 text-muted-foreground hover:bg-muted/60" aria-label="${label}" aria-pressed="${pressed}"><svg viewBox="0 0 16 16"><rect x="1.5" y="2.5"></rect>${pressed ? '<rect x="2.5" y="3.5" fill="currentColor"></rect>' : ''}</svg></button>`;
const bar = (...buttons: string[]) => `<div data-slot="layout-controls">${buttons.join('')}</div>`;
const base = bar(button('Reset Layout', false), button('Toggle Left Sidebar', true));

describe('frames coded against a base frame', () => {
  it.each<[string, string]>([
    ['the base itself', base],
    ['another language', bar(button('重置布局', false), button('切换左侧边栏', true))],
    ['a flag turned off', bar(button('Reset Layout', false), button('Toggle Left Sidebar', false))],
    ['a button left out', bar(button('Reset Layout', false))],
    ['a button added', bar(button('Reset Layout', false), button('X', true), button('Y', false))],
    ['nothing in common', '<p>plain text & "quotes" < 3</p>'],
    ['an empty frame', ''],
  ])('%s decodes to the frame', (_, frame) => {
    expect(decodeFrame(base, encodeFrame(base, frame))).toBe(frame);
  });

  it('carry only what differs: a changed attribute costs that attribute', () => {
    const frame = bar(button('Reset Layout', false), button('Toggle Left Sidebar', false));
    const texts = encodeFrame(base, frame).filter((op) => typeof op === 'string');
    expect(texts.join('')).toBe(' aria-pressed="false"');
  });

  it('copy the long class lists, not the short attributes, when both could match', () => {
    const other = '<button class="gap-1" aria-label="Reset Layout"></button>';
    const frame = `${other}${button('Reset Layout', false)}`;
    const texts = encodeFrame(base, frame).filter((op) => typeof op === 'string');
    expect(texts.join('')).not.toContain('text-muted-foreground');
    expect(texts.join('').length).toBeLessThanOrEqual(other.length);
  });
});
