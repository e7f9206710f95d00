// Chains whose diagrams the browser tests look at: two aligned fits, and twelve drawing rows.
import type { ChainRow, Specification } from '../../web/src/model/records';
import type { DiagramHarnessChain } from '../../web/src/test/diagramHarnessApi';
import { linearRow, shaftHoleRow, specification } from '../../web/src/test/testRows';

export function chain(
  chainRows: ChainRow[],
  values: Partial<Specification> = {},
): DiagramHarnessChain {
  return { chainRows, specification: specification(values) };
}

export const line = (partCode: string, nominalDim: number, direction: 1 | -1 = 1) =>
  linearRow({
    partCode,
    description: `${partCode} length`,
    nominalDim,
    direction,
    dimTolerance: 0.1,
  });

/** Housing to cover: a right-aligned fit entered hole first, a left-aligned one shaft first. */
export const twoFits = chain(
  [
    line('HSG', 20),
    shaftHoleRow({
      partCode: 'BORE',
      shaftPartCode: 'PIN',
      holeNominal: 10,
      holeTolerance: 0.05,
      shaftNominal: 9.6,
      shaftTolerance: 0.05,
      shaftHoleAlign: 'right',
      shaftHoleOrder: 'hole-first',
    }),
    line('SPC', 6, -1),
    shaftHoleRow({
      partCode: 'SLOT',
      shaftPartCode: 'KEY',
      holeNominal: 8,
      holeTolerance: 0.04,
      shaftNominal: 7.5,
      shaftTolerance: 0.03,
      shaftHoleAlign: 'left',
      shaftHoleOrder: 'shaft-first',
    }),
    line('CVR', 4),
  ],
  { lowerLimit: 17.5, upperLimit: 18.5 },
);

const fit = (partCode: string, holeNominal: number, shaftNominal: number) =>
  shaftHoleRow({
    partCode,
    holeNominal,
    holeTolerance: 0.05,
    shaftNominal,
    shaftTolerance: 0.05,
    shaftHoleAlign: 'center',
  });

/** Signs alternate and two fits stand between them: twelve drawing rows. */
export const twelveRows = chain(
  [
    line('A', 10),
    line('B', 4, -1),
    fit('C', 6, 5.8),
    line('D', 6),
    line('E', 3, -1),
    fit('F', 4, 3.9),
    line('G', 5),
    line('H', 2, -1),
    line('I', 4),
    line('J', 6, -1),
    line('K', 3),
    line('L', 1.5, -1),
  ],
  { lowerLimit: 'NA', upperLimit: 14 },
);
