// The chain diagram in the shipped program's own window and web view, at a laptop's 1366 × 768 and
// the default 800 × 600: no label, as the web view's own font draws it, covers a block or fit other
// than its own or another label, and the worst case and σ stay inside the panel.
import { rmSync } from 'node:fs';
import { describe, expect, test } from 'vitest';
import { linearRow, projectWithRows, shaftHoleRow, type StoredRow } from './support/chains';
import {
  freshHome,
  ProbedProgram,
  seedStoredState,
  sleep,
  storedAppState,
  windowTitled,
  xdotool,
} from './support/desktop';
import { windowShot } from './support/shots';

const line = (no: number, partCode: string, nominalDim: number, direction: 1 | -1) =>
  linearRow(no, { partCode, description: partCode, nominalDim, direction });

const chains: { name: string; rows: StoredRow[] }[] = [
  {
    // A circlip of 0.2 beside a spacer, limits ±0.2.
    name: 'circlip',
    rows: [
      line(1, 'HSG', 20, 1),
      line(2, 'BRG', 15, -1),
      line(3, 'SS', 4.8, -1),
      line(4, 'CL', 0.2, -1),
    ],
  },
  {
    name: 'shims-and-fit',
    rows: [
      line(1, 'HOUSING-FLANGE-4711', 20, 1),
      line(2, 'SHIM-0815', 0.1, 1),
      shaftHoleRow(3, { partCode: 'BORE', shaftHoleAlign: 'right', shaftHoleOrder: 'shaft-first' }),
      line(4, 'W1', 0.1, -1),
      line(5, 'W2', 0.1, -1),
      line(6, 'RETAINING-RING', 0.25, -1),
      line(7, 'COVER', 19.5, -1),
    ],
  },
];

/** Puts the chain in local storage and loads the page again, until the page shows it. */
function seed(probe: ProbedProgram, rows: StoredRow[]): Promise<void> {
  const project = projectWithRows(
    rows,
    { axis: 'X', calculatedInterface: 'Bearing end play' },
    { lowerLimit: -0.2, upperLimit: 0.2 },
  );
  return seedStoredState(
    probe,
    storedAppState(project),
    `const svg = document.querySelector('[data-chain-diagram] svg');
     if (!svg) return null;
     return svg.textContent.includes(${JSON.stringify(String(rows.at(-1)!.partCode))}) ? true : 'other';`,
  );
}

interface Measured {
  collisions: string[];
  labels: number;
  footer: { top: number; bottom: number; left: number; right: number };
  panel: { top: number; bottom: number; left: number; right: number };
  innerWidth: number;
  innerHeight: number;
}

// Boxes in the drawing's own units, as the web view lays its texts out.
const measure = `
  const svg = document.querySelector('[data-chain-diagram] svg');
  const meets = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  const rects = [...svg.querySelectorAll('rect')].filter((rect) => !rect.closest('pattern'));
  const texts = [...svg.querySelectorAll('text')];
  const ownGroup = (rect) => rect.parentElement.querySelector(':scope > text') ? rect.parentElement : rect.parentElement.parentElement;
  const collisions = [];
  texts.forEach((text, index) => {
    const box = text.getBBox();
    for (const rect of rects) {
      if (ownGroup(rect) !== text.parentElement && meets(box, rect.getBBox())) {
        collisions.push(text.textContent + ' over a bar at x ' + rect.getBBox().x.toFixed(1));
      }
    }
    for (const other of texts.slice(index + 1)) {
      if (meets(box, other.getBBox())) collisions.push(text.textContent + ' over ' + other.textContent);
    }
  });
  const box = (element) => {
    const { top, bottom, left, right } = element.getBoundingClientRect();
    return { top, bottom, left, right };
  };
  const footer = document.querySelector('[data-slot=diagram-footer]');
  return {
    collisions,
    labels: texts.length,
    footer: box(footer),
    panel: box(footer.parentElement),
    innerWidth,
    innerHeight,
  };`;

describe('the chain diagram in the desktop window', () => {
  test.each(chains)(
    '$name: labels clear of each other and of the other bars, the footer in the panel',
    async ({ name, rows }) => {
      const home = freshHome();
      const probe = new ProbedProgram(home);
      try {
        const window = await windowTitled('^Fenwara Calculator$');
        await seed(probe, rows);
        for (const [width, height] of [
          [1366, 768],
          [800, 600],
        ]) {
          xdotool('windowsize', window, String(width), String(height));
          await probe.until(`return innerWidth === ${width} && innerHeight === ${height}`);
          await sleep(800);
          await probe.run(
            'await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));',
          );
          const measured = await probe.run<Measured>(measure);
          windowShot(`desktop-diagram-${name}-${width}`, window);
          expect(measured.labels).toBeGreaterThanOrEqual(rows.length);
          expect(measured.collisions).toEqual([]);
          const { footer, panel } = measured;
          expect(footer.bottom - footer.top).toBeGreaterThan(8);
          expect(footer.top).toBeGreaterThanOrEqual(panel.top);
          expect(footer.bottom).toBeLessThanOrEqual(Math.min(panel.bottom, measured.innerHeight));
          expect(footer.left).toBeGreaterThanOrEqual(panel.left);
          expect(footer.right).toBeLessThanOrEqual(Math.min(panel.right, measured.innerWidth));
        }
      } finally {
        await probe.close();
        rmSync(home, { recursive: true, force: true });
      }
    },
  );
});
