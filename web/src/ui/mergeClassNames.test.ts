import { describe, expect, it } from 'vitest';
import { mergeClassNames } from './mergeClassNames';

describe('mergeClassNames', () => {
  it.each<[string, Parameters<typeof mergeClassNames>, string]>([
    ['drops falsy parts', ['a', false, null, undefined, 0, '', 'b'], 'a b'],
    ['flattens lists and records', [['a', ['b']], { c: true, d: false, e: 1 }], 'a b c e'],
    ['takes numbers as they are', ['a', 7], 'a 7'],
    ['keeps the last of a conflict', ['size-7', 'size-10'], 'size-10'],
    ['keeps non-conflicting classes', ['h-8 px-2.5', 'w-full'], 'h-8 px-2.5 w-full'],
    ['lets a later shorthand remove longhands', ['px-2.5 py-1', 'p-2'], 'p-2'],
    ['leaves a shorthand before a later longhand', ['p-2', 'px-2.5'], 'p-2 px-2.5'],
    ['collapses repeats', ['flex flex', 'flex'], 'flex'],
    [
      'resolves token colours',
      ['bg-primary text-primary-foreground', 'bg-muted'],
      'text-primary-foreground bg-muted',
    ],
    [
      'tells text size from text colour',
      ['text-xs text-foreground', 'text-muted-foreground'],
      'text-xs text-muted-foreground',
    ],
    [
      'keeps conflicts apart by variant',
      ['hover:bg-muted dark:hover:bg-muted/50', 'hover:bg-accent'],
      'dark:hover:bg-muted/50 hover:bg-accent',
    ],
    [
      'resolves inside data variants',
      ['data-[state=open]:bg-accent', 'data-[state=open]:bg-muted'],
      'data-[state=open]:bg-muted',
    ],
    ['keeps unknown classes in order', ['group/button peer', 'custom'], 'group/button peer custom'],
    [
      'resolves the animation utilities',
      ['animate-in zoom-in-95 slide-in-from-top-2', 'zoom-in-90 animate-none'],
      'slide-in-from-top-2 zoom-in-90 animate-none',
    ],
    ['keeps enter and exit apart', ['fade-in-0 fade-out-0'], 'fade-in-0 fade-out-0'],
    [
      'keeps the two slide axes apart',
      ['slide-in-from-top-2 slide-in-from-left-2', 'slide-in-from-bottom-2'],
      'slide-in-from-left-2 slide-in-from-bottom-2',
    ],
  ])('%s', (_name, values, expected) => {
    expect(mergeClassNames(...values)).toBe(expected);
  });
});
