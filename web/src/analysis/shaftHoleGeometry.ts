import type { ChainRow, ShaftHoleAlign, ShaftHoleOrder } from '../model/records';
import { isEmpty } from './empty';

/** The fields of a diagram segment that the shaft-hole placement reads. */
export interface ShaftHoleSegment {
  /** mm along the chain axis */
  start: number;
  /** mm; `end` − `start` is the magnitude of the row's nominal contribution. */
  end: number;
  /** Already resolved with `shaftHoleAlignOf`. */
  shaftHoleAlign: ShaftHoleAlign;
  /** Already resolved with `shaftHoleOrderOf`. */
  shaftHoleOrder: ShaftHoleOrder;
  holeNominal: number | null;
  shaftNominal: number | null;
}

/** Centre lines of a shaft-hole row, shifted so that the chain enters the row at `start`. */
export interface ShaftHoleGeometry {
  segmentStartMm: number;
  segmentEndMm: number;
  holeCenterMm: number;
  shaftCenterMm: number;
  firstRowCenterMm: number;
  secondRowCenterMm: number;
  diagramFirstRowCenterMm: number;
  diagramSecondRowCenterMm: number;
  diagramShiftMm: number;
  /** [start, first member's centre, second member's centre] */
  diagramPathMm: [number, number, number];
}

export interface ShaftHoleConnector {
  fromMm: number;
  toMm: number;
  hasArrowhead: boolean;
}

/** Below this the entry and exit centre lines are the same line and need no connector. */
const connectorThresholdMm = 1e-9;

/**
 * A row without a valid alignment reads as "right", as the loader would store it, so a row gives
 * the same figures before and after it is normalised.
 */
export function shaftHoleAlignOf(row: { readonly shaftHoleAlign?: unknown }): ShaftHoleAlign {
  const align = row.shaftHoleAlign;
  return align === 'center' || align === 'left' || align === 'right' ? align : 'right';
}

export function shaftHoleOrderOf(row: { readonly shaftHoleOrder?: unknown }): ShaftHoleOrder {
  return row.shaftHoleOrder === 'shaft-first' ? 'shaft-first' : 'hole-first';
}

export function shaftHoleDiagramGeometry(segment: ShaftHoleSegment): ShaftHoleGeometry {
  const { start, end, shaftHoleAlign, shaftHoleOrder, holeNominal, shaftNominal } = segment;

  let hole = start;
  let shaft = start;
  const offset =
    shaftHoleAlign !== 'center' &&
    !isEmpty(holeNominal) &&
    !isEmpty(shaftNominal) &&
    holeNominal !== shaftNominal;
  if (offset && shaftHoleAlign === 'left') {
    hole = end;
  } else if (offset) {
    shaft = end;
  }

  const holeFirst = shaftHoleOrder === 'hole-first';
  const first = holeFirst ? hole : shaft;
  const second = holeFirst ? shaft : hole;
  const shift = start - first;
  // first + (start − first) can miss start by an ulp; the chain must enter exactly at start.
  const shiftedFirst = start;
  const shiftedSecond = second + shift;
  const shiftedHole = holeFirst ? shiftedFirst : shiftedSecond;
  const shiftedShaft = holeFirst ? shiftedSecond : shiftedFirst;

  return {
    segmentStartMm: start,
    segmentEndMm: end,
    holeCenterMm: shiftedHole,
    shaftCenterMm: shiftedShaft,
    firstRowCenterMm: shiftedFirst,
    secondRowCenterMm: shiftedSecond,
    diagramFirstRowCenterMm: shiftedFirst,
    diagramSecondRowCenterMm: shiftedSecond,
    diagramShiftMm: shift,
    diagramPathMm: [start, shiftedFirst, shiftedSecond],
  };
}

export function shaftHoleConnectors(geometry: ShaftHoleGeometry): ShaftHoleConnector[] {
  const from = geometry.diagramFirstRowCenterMm;
  const to = geometry.diagramSecondRowCenterMm;
  if (Math.abs(to - from) < connectorThresholdMm) {
    return [];
  }
  return [{ fromMm: from, toMm: to, hasArrowhead: true }];
}

/** The row patch that the alignment menu hands to the store. */
export function alignPatch(align: ShaftHoleAlign): Pick<Required<ChainRow>, 'shaftHoleAlign'> {
  return { shaftHoleAlign: align };
}
