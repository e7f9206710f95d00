// Row and chain builders for the engine's tests and the benchmark; not used by the application.
import { blankLinearRow, specificationDefaults } from '../model/factories';
import type { ChainHeader, ChainRow, ChainWorkingCopy, Specification } from '../model/records';

let nextId = 0;

// Readable, deterministic ids make failing cases easy to tell apart.
function blankRow(): ChainRow {
  nextId += 1;
  return { ...blankLinearRow(null), id: `row-${nextId}` };
}

export function linearRow(values: Partial<ChainRow> = {}): ChainRow {
  return { ...blankRow(), ...values, itemType: 'linear' };
}

export function shaftHoleRow(values: Partial<ChainRow> = {}): ChainRow {
  return {
    ...blankRow(),
    shaftHoleAlign: 'center',
    shaftHoleOrder: 'hole-first',
    ...values,
    itemType: 'shaft-hole',
  };
}

export function specification(values: Partial<Specification> = {}): Specification {
  return { ...specificationDefaults, ...values };
}

const header: ChainHeader = {
  projectName: '',
  responsibleDesigners: '',
  date: '2026-01-01',
  calculatedInterface: '',
  axis: 'Z',
  interfaceId: '1',
  documentCode: '',
  version: '1.0',
  notes: '',
};

export function workingCopy(
  chainRows: ChainRow[],
  values: Partial<Specification> = {},
): ChainWorkingCopy {
  return { header, specification: specification(values), chainRows };
}

/** The three example rows every new project starts with. */
export function seedRows(): [ChainRow, ChainRow, ChainRow] {
  return [
    linearRow({ no: 1, partCode: 'A', nominalDim: 8, dimTolerance: 0.2, direction: 1, cp: 1 }),
    linearRow({ no: 2, partCode: 'B', nominalDim: 8.3, dimTolerance: 0.05, direction: -1, cp: 1 }),
    shaftHoleRow({
      no: 3,
      partCode: 'D',
      shaftPartCode: 'd',
      holeNominal: 3.4,
      holeTolerance: 0.05,
      holeCp: 1,
      shaftNominal: 3,
      shaftTolerance: 0.05,
      shaftCp: 1,
      shaftHoleAlign: 'center',
      shaftHoleOrder: 'hole-first',
    }),
  ];
}

/** Values of the wrong kind can only come from hand-edited files; tests build them on purpose. */
export function rawRow(values: Record<string, unknown>): ChainRow {
  return values as unknown as ChainRow;
}
