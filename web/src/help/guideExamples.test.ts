// The guide's worked examples quote figures; they must be the figures the program shows.
import { describe, expect, it } from 'vitest';
import { analyzeChain, gasketLimitsFromCompression } from '../analysis';
import { blankLinearRow, chainToWorkingCopy, createChain } from '../model';
import type { NumberOrNA } from '../analysis';
import { helpTopics } from './helpTopics';
import type { HelpTopicId } from './topicIds';

function guide(id: HelpTopicId) {
  const topic = helpTopics.find((candidate) => candidate.id === id)!;
  return [topic.content.en, topic.content.zh];
}

/** Fixed decimals with the typographic minus the guide prints. */
function figure(value: NumberOrNA, decimals: number): string {
  if (value === 'NA') throw new Error('the example must give a number');
  return value.toFixed(decimals).replace('-', '−');
}

describe('the worked examples of the guide', () => {
  it('the chain that a new project starts with', () => {
    const chain = createChain('1', true);
    const result = analyzeChain(chainToWorkingCopy(chain));
    const { lowerLimit, upperLimit } = chain.specification;
    expect(result.analysisOutcome).toBe('OK');
    const quoted = [
      `μ = ${figure(result.nominalGap, 1)}`,
      `WC = ${figure(result.worstCaseTolerance, 1)}`,
      `RSS σ = ${figure(result.rssTolerance, 4)}`,
      `min(${figure(Number(upperLimit) - result.nominalGap, 1)}, ${figure(result.nominalGap - Number(lowerLimit), 1)}) / (3 × ${figure(result.rssTolerance, 4)}) = ${figure(result.cpk, 2)}`,
    ];
    for (const text of guide('linear-dimensions')) {
      for (const claim of quoted) expect(text).toContain(claim);
    }
  });

  it('the centred fit of hole 3.4 ±0.05 over shaft 3 ±0.05', () => {
    const fit = createChain('1', true).chainRows[2];
    const result = analyzeChain({
      ...chainToWorkingCopy(createChain('1', false)),
      chainRows: [fit],
    });
    const metric = result.rowMetrics.get(fit.id)!;
    const memberSigma = (0.5 * 0.05) / 3;
    const fitSigma = Math.sqrt(metric.variance - 2 * memberSigma ** 2);
    const quoted = [
      String.raw`\text{WC}_i = ${figure(result.worstCaseTolerance, 2)}$`,
      `= ${figure(memberSigma, 5)}$`,
      String.raw`\sigma_{\text{fit}} = 0.4 / 3.48 = ${figure(fitSigma, 4)}$`,
      `$Var_i = ${figure(metric.variance, 6)}$`,
      String.raw`$\sigma_i = ${figure(metric.stdDeviation, 4)}$`,
    ];
    for (const text of guide('shaft-hole')) {
      for (const claim of quoted) expect(text).toContain(claim);
    }
  });

  it('the gasket of 5 mm compressed 20 % to 80 %, without and with a thickness tolerance', () => {
    const plain = gasketLimitsFromCompression(5, 20, 80);
    const toleranced = gasketLimitsFromCompression(5, 20, 80, 0.1);
    const [english, chinese] = guide('gasket-tim');
    expect(english).toContain(
      `the limits are ${figure(plain.upper, 1)} and ${figure(plain.lower, 1)} mm; with t = 0.1 mm they become ${figure(toleranced.upper, 2)} and ${figure(toleranced.lower, 2)} mm`,
    );
    expect(chinese).toContain(`= ${figure(plain.upper, 1)} \\qquad LSL`);
    expect(chinese).toContain(`[${figure(plain.lower, 1)}, ${figure(plain.upper, 1)}] mm`);
    expect(chinese).toContain(
      `上限为 4.9 × 0.8 = ${figure(toleranced.upper, 2)} mm，下限为 5.1 × 0.2 = ${figure(toleranced.lower, 2)} mm`,
    );
  });

  it('the gasket of 3 ±0.1 mm in a groove whose thinnest gasket is under-compressed', () => {
    const chain = createChain('1', false);
    const { lower, upper } = gasketLimitsFromCompression(3, 15, 30, 0.1);
    const row = (id: string, nominalDim: number, dimTolerance: number, direction: 1 | -1) => ({
      ...blankLinearRow(null),
      id,
      nominalDim,
      dimTolerance,
      direction,
      cp: 1,
    });
    const result = analyzeChain({
      ...chainToWorkingCopy(chain),
      specification: {
        ...chain.specification,
        objectiveType: 'gasket-compression',
        gasketNominalGap: 3,
        gasketTolerance: 0.1,
        gasketMinCompressionPct: 15,
        gasketMaxCompressionPct: 30,
        lowerLimit: lower,
        upperLimit: upper,
      },
      chainRows: [row('groove', 2.5, 0.05, 1), row('boss', 0.1, 0.03, -1)],
    });
    const mean = result.nominalGap;
    const quoted = [
      `μ = ${figure(mean, 1)} mm`,
      `WC = ${figure(result.worstCaseTolerance, 2)} mm`,
      `σ = ${figure(result.rssTolerance, 5)} mm`,
      `USL = 2.9 × 0.85 = ${figure(upper, 3)} mm`,
      `LSL = 3.1 × 0.7 = ${figure(lower, 3)} mm`,
      `${figure(result.gasketCompressionMinPct, 2)} %（2.9 mm`,
      `${figure(result.gasketCompressionMidPct, 2)} %`,
      `${figure(result.gasketCompressionMaxPct, 2)} %（3.1 mm`,
      `${figure(mean + result.worstCaseTolerance, 2)} mm 的间隙`,
      `${figure(mean - result.worstCaseTolerance, 2)} mm 的间隙`,
      `Cp = ${figure(result.cp, 2)}`,
      `Cpk = min(${figure(upper, 3)} − ${figure(mean, 1)}, ${figure(mean, 1)} − ${figure(lower, 3)}) / (3 × ${figure(result.rssTolerance, 5)}) = ${figure(result.cpk, 2)}`,
      result.analysisOutcome,
    ];
    const [english, chinese] = guide('gasket-tim');
    for (const claim of quoted) {
      expect(chinese).toContain(claim);
      expect(english).toContain(claim.replace(' %（', ' % (the ').replace(' mm 的间隙', ' mm gap'));
    }
    expect(result.analysisOutcome).toBe('NOT OK');
  });
});
