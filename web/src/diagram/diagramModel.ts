import { shaftHoleAlignOf, shaftHoleNominalContribution, shaftHoleOrderOf } from '../analysis';
import type {
  ChainRow,
  ItemType,
  LimitValue,
  ShaftHoleAlign,
  ShaftHoleOrder,
  Specification,
} from '../model';

/** One kept row of the chain, as signed millimetres along the diagram's axis. */
export interface DiagramSegment {
  id: string;
  no: number | null;
  label: string;
  description: string;
  /** Magnitude, never negative; NaN when the row cannot be drawn (its labels read "NA"). */
  value: number;
  /** Linear: nominal × direction; shaft-hole: the fit offset's magnitude. Always finite. */
  signedValue: number;
  direction: 1 | -1;
  /** Running total before this segment. */
  start: number;
  /** Running total after it: `start` + `signedValue`. */
  end: number;
  itemType: ItemType;
  holeNominal: number | null;
  shaftNominal: number | null;
  shaftHoleAlign: ShaftHoleAlign;
  shaftHoleOrder: ShaftHoleOrder;
}

export interface ChainDiagramModel {
  segments: DiagramSegment[];
  /** Running total after the last segment. */
  totalSigned: number;
  /** The nominal sum Σ: linear values with their signs plus every fit offset with its sign. */
  nominalTotalSigned: number;
  nominalGap: number | null;
  specLower: LimitValue;
  specUpper: LimitValue;
  isEmpty: boolean;
}

function hasText(value: unknown): boolean {
  return typeof value === 'string' && value.length > 0;
}

function isSet(value: unknown): boolean {
  return value !== null && value !== undefined;
}

function isKept(row: ChainRow): boolean {
  if (hasText(row.partCode) || hasText(row.description) || isSet(row.nominalDim)) {
    return true;
  }
  return row.itemType === 'shaft-hole' && isSet(row.holeNominal) && isSet(row.shaftNominal);
}

function labelOf(row: ChainRow): string {
  if (hasText(row.partCode)) {
    return row.partCode;
  }
  return isSet(row.no) ? `L${row.no}` : 'L?';
}

function directionOf(row: ChainRow): 1 | -1 {
  const direction = (row.direction as number | null | undefined) ?? 1;
  return direction >= 0 ? 1 : -1;
}

export function buildChainDiagramModel(
  chainRows: readonly ChainRow[],
  specification: Specification,
  nominalGap: number | null,
): ChainDiagramModel {
  const segments: DiagramSegment[] = [];
  let runningTotal = 0;
  let nominalSum = 0;

  for (const row of chainRows) {
    if (!isKept(row)) {
      continue;
    }
    const isFit = row.itemType === 'shaft-hole';
    const fitOffset = isFit ? shaftHoleNominalContribution(row) : 0;
    const magnitude = isFit ? Math.abs(fitOffset) : (row.nominalDim ?? 0);
    const direction = isFit ? 1 : directionOf(row);
    const step = magnitude * direction;
    // A value that is not finite, or that would carry the running total past the largest double,
    // must not move the drawing: the row stays where it starts and its labels read "NA", as does
    // Σ, which still includes it.
    const drawable = Number.isFinite(step) && Number.isFinite(runningTotal + step);
    const drawnStep = drawable ? step : 0;
    const start = runningTotal;
    runningTotal += drawnStep;
    nominalSum += isFit ? fitOffset : step;

    segments.push({
      id: row.id,
      no: row.no,
      label: labelOf(row),
      description: typeof row.description === 'string' ? row.description : '',
      value: drawable ? Math.abs(magnitude) : Number.NaN,
      signedValue: drawnStep,
      direction,
      start,
      end: runningTotal,
      itemType: isFit ? 'shaft-hole' : 'linear',
      holeNominal: row.holeNominal ?? null,
      shaftNominal: row.shaftNominal ?? null,
      shaftHoleAlign: shaftHoleAlignOf(row),
      shaftHoleOrder: shaftHoleOrderOf(row),
    });
  }

  return {
    segments,
    totalSigned: runningTotal,
    nominalTotalSigned: nominalSum,
    nominalGap,
    specLower: specification.lowerLimit,
    specUpper: specification.upperLimit,
    isEmpty: segments.length === 0,
  };
}
