import { describe, expect, it } from 'vitest';
import { guideLineRuns } from './diagramLabelPlaces';
import type { TextBox } from './diagramLabels';

const label = (left: number, right: number, top: number, bottom: number): TextBox => ({
  left,
  right,
  top,
  bottom,
});

describe('a guide line broken off around the labels in its way', () => {
  it.each<{ name: string; x: number; labels: TextBox[]; runs: [number, number][] }>([
    { name: 'no label', x: 50, labels: [], runs: [[10, 100]] },
    { name: 'a label beside the line', x: 50, labels: [label(60, 90, 40, 50)], runs: [[10, 100]] },
    // A line that would only graze a label's side keeps a unit away from it too.
    {
      name: 'a label just clear of the line',
      x: 50,
      labels: [label(50.5, 90, 40, 50)],
      runs: [
        [10, 39],
        [51, 100],
      ],
    },
    {
      name: 'a label across the line',
      x: 50,
      labels: [label(30, 70, 40, 50)],
      runs: [
        [10, 39],
        [51, 100],
      ],
    },
    {
      name: 'two labels, one over the other',
      x: 50,
      labels: [label(40, 60, 70, 80), label(30, 70, 40, 50)],
      runs: [
        [10, 39],
        [51, 69],
        [81, 100],
      ],
    },
    // What is left above the label is less than a unit: a dot, left out.
    {
      name: 'a label at the start of the line',
      x: 50,
      labels: [label(30, 70, 10.5, 20)],
      runs: [[21, 100]],
    },
    { name: 'a label over the whole line', x: 50, labels: [label(30, 70, 0, 120)], runs: [] },
  ])('$name', ({ x, labels, runs }) => {
    expect(guideLineRuns(x, 10, 100, labels)).toEqual(runs);
  });
});
