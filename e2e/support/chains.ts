// Stored projects for the editor's browser tests and benchmark: filled chains written into local
// storage before the page loads.
import { blankLinearRow } from '../../web/src/model/factories';

export interface StoredRow extends Record<string, unknown> {
  id: string;
}

export function linearRow(no: number, values: Record<string, unknown> = {}): StoredRow {
  return {
    ...blankLinearRow(no),
    id: `row-${no}`,
    partCode: `P${no}`,
    description: `Part ${no}`,
    nominalDim: no,
    dimTolerance: 0.05,
    ...values,
  };
}

export function shaftHoleRow(no: number, values: Record<string, unknown> = {}): StoredRow {
  return {
    ...linearRow(no),
    itemType: 'shaft-hole',
    partCode: `H${no}`,
    description: `Bore ${no}`,
    shaftPartCode: `S${no}`,
    shaftDescription: `Pin ${no}`,
    nominalDim: null,
    dimTolerance: null,
    holeNominal: 10.2,
    holeTolerance: 0.02,
    holeCp: 1.33,
    shaftNominal: 10,
    shaftTolerance: 0.015,
    shaftCp: 1,
    shaftHoleAlign: 'center',
    shaftHoleOrder: 'hole-first',
    ...values,
  };
}

/** A chain of `count` rows, every fourth a shaft-hole pair, with alternating directions. */
export function chainOfRows(count: number): StoredRow[] {
  return Array.from({ length: count }, (_, index) => {
    const no = index + 1;
    return no % 4 === 0
      ? shaftHoleRow(no)
      : linearRow(no, { nominalDim: 5 + (no % 7), direction: no % 2 === 0 ? -1 : 1 });
  });
}

export function projectWithRows(
  chainRows: StoredRow[],
  header: Record<string, unknown> = {},
  specification: Record<string, unknown> = {},
) {
  return {
    version: 6,
    projectName: 'Gearbox',
    createdAt: '2026-01-05T08:00:00.000Z',
    updatedAt: '2026-01-05T08:00:00.000Z',
    chains: [
      {
        id: 'chain-1',
        header: { interfaceId: '1', calculatedInterface: 'Bearing cover gap', ...header },
        specification: { lowerLimit: 0.1, upperLimit: 0.9, ...specification },
        chainRows,
      },
    ],
  };
}
