// How the report shares a width out among columns that each have a width they prefer and a width
// their content needs.

/**
 * Column widths that add up to the preferred ones. While every column's content fits its
 * preferred width, the preferred widths stand. Otherwise a column short of its need takes from
 * the room the other columns do not need, each giving in proportion to its room; when that room
 * is less than what the short columns lack, they share all of it in proportion to their lack.
 */
export function fittedColumnWidths(
  preferred: readonly number[],
  needed: readonly number[],
): number[] {
  const lack = preferred.map((width, index) => Math.max(0, needed[index] - width));
  const room = preferred.map((width, index) => Math.max(0, width - needed[index]));
  const totalLack = lack.reduce((sum, value) => sum + value, 0);
  const totalRoom = room.reduce((sum, value) => sum + value, 0);
  if (totalLack === 0 || totalRoom === 0) return [...preferred];
  if (totalRoom >= totalLack) {
    const given = totalLack / totalRoom;
    return preferred.map((width, index) => width + lack[index] - room[index] * given);
  }
  const taken = totalRoom / totalLack;
  return preferred.map((width, index) => width - room[index] + lack[index] * taken);
}
