import { describe, expect, it } from 'vitest';
import { mergeUtilities } from './classMergeRules';
import {
  buildClassMergeTable,
  mergeByTable,
  readClassMergeTable,
  type ClassMergeTable,
} from './classMergeTable';

declare const __CLASS_MERGE_TABLE__: ClassMergeTable;

/** A small seeded generator (mulberry32), so that a failing list can be found again. */
function randomFrom(seed: number) {
  let state = seed;
  return (below: number) => {
    state = (state + 0x6d2b79f5) | 0;
    let mixed = Math.imul(state ^ (state >>> 15), 1 | state);
    mixed ^= mixed + Math.imul(mixed ^ (mixed >>> 7), 61 | mixed);
    return Math.floor((((mixed ^ (mixed >>> 14)) >>> 0) / 2 ** 32) * below);
  };
}

/** Lists drawn from a few neighbours in sorted order, which share a prefix and so conflict often. */
function randomLists(names: string[], count: number, seed: number): string[] {
  const sorted = [...names].sort();
  const next = randomFrom(seed);
  return Array.from({ length: count }, () => {
    const from = next(sorted.length);
    const near = sorted.slice(from, from + 12);
    return Array.from({ length: 1 + next(8) }, () => near[next(near.length)]).join(' ');
  });
}

describe('class merge table', () => {
  // Where the two could part: shorthands and longhands, variants in any order, the important
  // mark, values after a slash, arbitrary values, the stylesheet's own animation groups, repeats
  // and plain class names.
  const tricky = [
    'p-2 px-2.5 py-1 pl-3 pr-0 m-1 mx-auto',
    'border border-2 border-t border-x-0 rounded-none rounded-md rounded-t-lg',
    'text-xs text-sm text-foreground text-muted-foreground text-xs/5 leading-none',
    'bg-muted bg-muted/50 bg-[#fff] bg-clip-padding bg-none',
    'hover:bg-muted dark:hover:bg-muted/50 hover:dark:bg-accent hover:bg-accent',
    'data-[state=open]:bg-accent data-[state=open]:bg-muted !p-0 p-0!',
    'size-4 size-10 w-full h-8 min-w-0 inset-0 inset-x-2 top-1',
    'animate-in animate-out animate-none fade-in-0 fade-out-0 zoom-in-95 zoom-in-90',
    'slide-in-from-top-2 slide-in-from-bottom-2 slide-in-from-left-2',
    'flex inline-flex hidden grid-cols-2 col-span-2 gap-1 gap-x-2',
    'group/button peer lucide sr-only not-sr-only',
    "[&_svg]:size-4 [&_svg:not([class*='size-'])]:size-4 [&_svg]:shrink-0",
  ]
    .join(' ')
    .split(' ');

  it.each([
    [
      'classes put together here',
      () => readClassMergeTable(buildClassMergeTable(tricky, mergeUtilities)),
      tricky,
    ],
    [
      'the interface’s own classes, as the build found them',
      () => readClassMergeTable(__CLASS_MERGE_TABLE__),
      __CLASS_MERGE_TABLE__.classes.split(' '),
    ],
  ])('merges as tailwind-merge does, over random lists of %s', (_name, lookup, names) => {
    const table = lookup();
    for (const list of randomLists(names, 4000, 7)) {
      expect(mergeByTable(table, list), list).toBe(mergeUtilities(list));
    }
  });

  it('knows the interface’s class lists, and leaves one with an unknown class to the caller', () => {
    const table = readClassMergeTable(__CLASS_MERGE_TABLE__);
    expect(mergeByTable(table, ' px-2.5  py-1 p-2 ')).toBe('p-2');
    expect(mergeByTable(table, '')).toBe('');
    // Put together here, so that the build's scan of this file does not find it.
    const unknown = ['never', 'named'].join('-');
    expect(mergeByTable(table, `px-2.5 ${unknown} p-2`)).toBeNull();
  });
});
