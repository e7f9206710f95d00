// The row patches that the table's controls hand to the store. Each is a partial row; the store
// lays it over the row.
import { shaftHoleOrderOf } from '../analysis';
import type { ChainRow, ItemType } from '../model';

export type RowPatch = Partial<ChainRow>;

/**
 * Switching a row's type clears the values of the other type: a linear row keeps its nominal and
 * tolerance, a shaft-hole row its six member values. A new pair starts centred, hole first.
 */
export function typeChangePatch(row: ChainRow, itemType: ItemType): RowPatch {
  if (itemType === 'shaft-hole') {
    return {
      itemType,
      nominalDim: null,
      dimTolerance: null,
      holeCp: row.holeCp ?? 1,
      shaftCp: row.shaftCp ?? 1,
      shaftHoleAlign: row.shaftHoleAlign ?? 'center',
      shaftHoleOrder: row.shaftHoleOrder ?? 'hole-first',
    };
  }
  // Present but undefined, so that laying the patch over the row drops the two keys from it, and
  // with them from project files.
  return {
    itemType,
    holeNominal: null,
    holeTolerance: null,
    holeCp: null,
    shaftNominal: null,
    shaftTolerance: null,
    shaftCp: null,
    shaftHoleAlign: undefined,
    shaftHoleOrder: undefined,
  };
}

export function swapOrderPatch(row: ChainRow): RowPatch {
  return { shaftHoleOrder: shaftHoleOrderOf(row) === 'hole-first' ? 'shaft-first' : 'hole-first' };
}

/** An absent direction, and any direction of 0 or more, shows and counts as positive. */
export function isPositiveDirection(direction: number | null | undefined): boolean {
  return direction === null || direction === undefined || direction >= 0;
}

export function directionTogglePatch(row: Pick<ChainRow, 'direction'>): RowPatch {
  return { direction: isPositiveDirection(row.direction) ? -1 : 1 };
}
