// Cost of one analysis per row, for chains of 10, 1,000 and 100,000 rows. Prints figures only:
// timings depend on the machine, so nothing here asserts on time.
import { performance } from 'node:perf_hooks';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { ChainRow, ChainWorkingCopy, ShaftHoleAlign } from '../web/src/model/records';
import { linearRow, shaftHoleRow, workingCopy } from '../web/src/test/testRows';
import { loadAsShipped, median, seededRandom, type ShippedModules } from './benchSupport';

const sizes = [10, 1_000, 100_000];
const samples = 21;
const warmUpSamples = 5;
/** Each sample analyses at least this many rows, so short chains are not lost in timer noise. */
const rowsPerSample = 200_000;

/** About one row in four is a shaft-hole pair; Cp fields are sometimes empty, as users leave them. */
function realisticChain(rowCount: number): ChainWorkingCopy {
  const next = seededRandom(rowCount);
  const aligns: ShaftHoleAlign[] = ['center', 'left', 'right'];
  const rows: ChainRow[] = [];
  for (let index = 0; index < rowCount; index += 1) {
    if (next() < 0.25) {
      const shaft = 2 + Math.round(next() * 200) / 10;
      rows.push(
        shaftHoleRow({
          no: index + 1,
          holeNominal: shaft + Math.round(next() * 5) / 10,
          holeTolerance: 0.01 + Math.round(next() * 10) / 100,
          holeCp: next() < 0.2 ? null : 1.33,
          shaftNominal: shaft,
          shaftTolerance: 0.01 + Math.round(next() * 10) / 100,
          shaftCp: 1,
          shaftHoleAlign: aligns[Math.floor(next() * aligns.length)],
          shaftHoleOrder: next() < 0.5 ? 'hole-first' : 'shaft-first',
        }),
      );
    } else {
      rows.push(
        linearRow({
          no: index + 1,
          nominalDim: Math.round(next() * 5_000) / 100,
          dimTolerance: Math.round(next() * 30) / 100,
          direction: next() < 0.5 ? 1 : -1,
          cp: next() < 0.2 ? null : 1 + Math.round(next() * 67) / 100,
        }),
      );
    }
  }
  // Rows reach the engine from a project file or local storage, that is from JSON; objects built
  // by spreading test fixtures have a slower layout in V8 and would measure the fixtures instead.
  return JSON.parse(JSON.stringify(workingCopy(rows, { lowerLimit: -5, upperLimit: 5 })));
}

type Engine = typeof import('../web/src/analysis') & typeof import('../web/src/analysis/chainSums');

let shipped: ShippedModules<Engine> | undefined;
let engine: Engine;

/** Median ns per row of `run` over the chain, after a warm-up. */
function nsPerRow(copy: ChainWorkingCopy, run: (copy: ChainWorkingCopy) => number) {
  const rowCount = copy.chainRows.length;
  const calls = Math.max(1, Math.round(rowsPerSample / rowCount));
  let sink = 0;
  const perRow: number[] = [];
  for (let sample = 0; sample < warmUpSamples + samples; sample += 1) {
    const started = performance.now();
    for (let call = 0; call < calls; call += 1) {
      sink += run(copy);
    }
    const elapsedNs = (performance.now() - started) * 1e6;
    if (sample >= warmUpSamples) {
      perRow.push(elapsedNs / (calls * rowCount));
    }
  }
  return { median: median(perRow), fastest: Math.min(...perRow), calls, sink };
}

describe('analyzeChain speed', () => {
  beforeAll(async () => {
    // The engine as the page ships it, bundled into one scope.
    shipped = await loadAsShipped<Engine>({
      engine: 'web/src/analysis/index.ts',
      chainSums: 'web/src/analysis/chainSums.ts',
    });
    engine = shipped.modules;
  });
  afterAll(async () => {
    await shipped?.dispose();
  });

  it.each(sizes)('%i rows', (rowCount) => {
    const copy = realisticChain(rowCount);
    // As the project summary and the reports use it: the row metrics are never read.
    const whole = nsPerRow(copy, (chain) => engine.analyzeChain(chain).nominalGap);
    // As the results panel uses it: every row's metric is read.
    const read = nsPerRow(copy, (chain) => engine.analyzeChain(chain).rowMetrics.size);
    // The per-row metrics map has been most of the cost, so it is shown on its own as well.
    const metrics = nsPerRow(copy, (chain) => engine.buildRowMetrics(chain.chainRows).size);
    expect(Number.isFinite(whole.sink)).toBe(true);
    expect(read.sink).toBe(rowCount * read.calls * (samples + warmUpSamples));
    expect(metrics.sink).toBe(rowCount * metrics.calls * (samples + warmUpSamples));
    console.log(
      `analyzeChain, ${rowCount.toLocaleString('en-US')} rows: ` +
        `median ${whole.median.toFixed(1)} ns/row (fastest ${whole.fastest.toFixed(1)}; ` +
        `${samples} samples of ${whole.calls} call${whole.calls === 1 ? '' : 's'}); ` +
        `with every row metric read: median ${read.median.toFixed(1)} ns/row; ` +
        `row metrics map alone: median ${metrics.median.toFixed(1)} ns/row`,
    );
  });
});
