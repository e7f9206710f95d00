// Plain records of a project, as they are written to project files. Records are never changed in
// place: every edit builds a new record, so the project, the working copy and the screens may
// share them. An empty value is null; an open specification limit is "NA", never null.

export type ItemType = 'linear' | 'shaft-hole';
export type ObjectiveType = 'limits' | 'gasket-compression';
export type ShaftHoleAlign = 'center' | 'left' | 'right';
export type ShaftHoleOrder = 'hole-first' | 'shaft-first';
export type Direction = 1 | -1;
export type Axis = 'X' | 'Y' | 'Z';
export type LimitValue = number | 'NA';

export interface ChainHeader {
  projectName: string;
  responsibleDesigners: string;
  /** YYYY-MM-DD */
  date: string;
  calculatedInterface: string;
  axis: Axis;
  interfaceId: string;
  documentCode: string;
  version: string;
  notes: string;
}

export interface Specification {
  lowerLimit: LimitValue;
  upperLimit: LimitValue;
  /** Uncompressed gasket thickness N. */
  gasketNominalGap: number | null;
  /** Gasket thickness tolerance ±T. */
  gasketTolerance: number | null;
  stackUpVariation: number | null;
  gasketMinCompressionPct: number | null;
  gasketMaxCompressionPct: number | null;
  objectiveType: ObjectiveType;
  targetCpk: number | null;
}

export interface ChainRow {
  id: string;
  itemType: ItemType;
  no: number | null;
  /** Of the hole for a shaft-hole row. */
  partCode: string;
  /** Of the hole for a shaft-hole row. */
  description: string;
  shaftPartCode: string;
  shaftDescription: string;
  nominalDim: number | null;
  /** Symmetric half width: 0.05 means ±0.05. */
  dimTolerance: number | null;
  direction: Direction;
  cp: number | null;
  holeNominal: number | null;
  holeTolerance: number | null;
  holeCp: number | null;
  shaftNominal: number | null;
  shaftTolerance: number | null;
  shaftCp: number | null;
  /** Shaft-hole rows only; absent on linear rows. */
  shaftHoleAlign?: ShaftHoleAlign;
  /** Shaft-hole rows only; absent on linear rows. */
  shaftHoleOrder?: ShaftHoleOrder;
}

export interface ToleranceChain {
  id: string;
  header: ChainHeader;
  specification: Specification;
  chainRows: ChainRow[];
}

export interface Project {
  version: number;
  projectName: string;
  /** ISO-8601 UTC with milliseconds. */
  createdAt: string;
  /** ISO-8601 UTC with milliseconds. */
  updatedAt: string;
  chains: ToleranceChain[];
}

/** The editable part of one chain: what the store edits and the engine analyses. */
export interface ChainWorkingCopy {
  header: ChainHeader;
  specification: Specification;
  chainRows: ChainRow[];
}
