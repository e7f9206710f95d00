// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { keepsKeysToItself, keyScrollTop } from './scrollKeys';

describe('keyScrollTop', () => {
  // A 1,000 px list in a 200 px view, scrolled to 300.
  const area = { scrollTop: 300, scrollHeight: 1000, clientHeight: 200 };

  it.each([
    ['Home', true, 0],
    ['End', true, 800],
    ['PageDown', true, 475],
    ['PageUp', true, 125],
    ['ArrowDown', true, 340],
    ['ArrowUp', true, 260],
    ['ArrowDown', false, null],
    ['End', false, 800],
    ['a', true, null],
    [' ', true, null],
  ] as const)('%s with the area focused: %s gives %s', (key, focused, top) => {
    expect(keyScrollTop(key, area, focused)).toBe(top);
  });

  it('stays within the area', () => {
    expect(keyScrollTop('PageDown', { ...area, scrollTop: 790 }, true)).toBe(800);
    expect(keyScrollTop('PageUp', { ...area, scrollTop: 10 }, true)).toBe(0);
    expect(keyScrollTop('End', { scrollTop: 0, scrollHeight: 100, clientHeight: 200 }, true)).toBe(
      0,
    );
  });
});

describe('keepsKeysToItself', () => {
  it.each([
    ['<input>', true],
    ['<textarea></textarea>', true],
    ['<div contenteditable="true"></div>', true],
    ['<div role="menu"><button></button></div>', true],
    ['<button></button>', false],
    ['<h3>Summary</h3>', false],
  ])('%s: %s', (markup, keeps) => {
    const holder = document.createElement('div');
    holder.innerHTML = markup;
    const element = holder.querySelector('button') ?? holder.firstElementChild!;
    expect(keepsKeysToItself(element)).toBe(keeps);
  });
});
