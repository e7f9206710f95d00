// The class merge as a table worked out at build time for every class the interface's sources
// name, so that the page merges its own class lists without building tailwind-merge's conflict map
// (a few megabytes and tens of milliseconds at start). The merge drops a class when a later kept
// class conflicts with it, and nothing else; which class removes which is read from the real
// merge, pair by pair, so the table gives the same result wherever it knows every class, and says
// so when it does not.

/** Compact, as the build writes it into the page. */
interface ClassMergeTable {
  /** Every known class, separated by single spaces. */
  classes: string;
  /** Per class: the conflict slot it takes, or -1 for a class that never conflicts. */
  slots: number[];
  /** Per class: the slots of the earlier classes it removes. */
  removes: number[][];
}

/** The table ready to look classes up in. */
interface ClassMergeLookup {
  indexOf: Map<string, number>;
  slots: number[];
  removes: number[][];
}

/** A class that conflicts with anything conflicts with its own repeat. */
function conflictsWithRepeat(name: string, merge: (classList: string) => string): boolean {
  return merge(`${name} ${name}`) === name;
}

/**
 * Builds the table from a merge function: `merge("a b")` keeps "a" unless "b" conflicts with it.
 * Classes whose earlier copies the same sets of classes remove share a slot.
 */
function buildClassMergeTable(
  candidates: Iterable<string>,
  merge: (classList: string) => string,
): ClassMergeTable {
  const classes = [...new Set(candidates)].filter((name) => name !== '' && !/\s/.test(name));
  const conflicting = classes.filter((name) => conflictsWithRepeat(name, merge));
  const removedBy = conflicting.map((earlier) =>
    conflicting.filter((later) => merge(`${earlier} ${later}`) === later),
  );
  const slotOf = new Map<string, number>();
  const slotByClass = new Map<string, number>();
  conflicting.forEach((name, index) => {
    const key = removedBy[index].join(' ');
    if (!slotOf.has(key)) slotOf.set(key, slotOf.size);
    slotByClass.set(name, slotOf.get(key)!);
  });
  const removes = new Map<string, Set<number>>(conflicting.map((name) => [name, new Set()]));
  conflicting.forEach((earlier, index) => {
    for (const later of removedBy[index]) removes.get(later)!.add(slotByClass.get(earlier)!);
  });
  return {
    classes: classes.join(' '),
    slots: classes.map((name) => slotByClass.get(name) ?? -1),
    removes: classes.map((name) => [...(removes.get(name) ?? [])].sort((a, b) => a - b)),
  };
}

function readClassMergeTable(table: ClassMergeTable): ClassMergeLookup {
  const names = table.classes === '' ? [] : table.classes.split(' ');
  return {
    indexOf: new Map(names.map((name, index) => [name, index])),
    slots: table.slots,
    removes: table.removes,
  };
}

/** The merged class list, or null when the list holds a class that the table does not know. */
function mergeByTable(lookup: ClassMergeLookup, classList: string): string | null {
  const trimmed = classList.trim();
  if (trimmed === '') return '';
  const names = trimmed.split(/\s+/);
  const taken = new Set<number>();
  const kept: string[] = [];
  for (let index = names.length - 1; index >= 0; index -= 1) {
    const at = lookup.indexOf.get(names[index]);
    if (at === undefined) return null;
    const slot = lookup.slots[at];
    if (slot >= 0) {
      if (taken.has(slot)) continue;
      for (const removed of lookup.removes[at]) taken.add(removed);
    }
    kept.push(names[index]);
  }
  return kept.reverse().join(' ');
}

export { buildClassMergeTable, conflictsWithRepeat, mergeByTable, readClassMergeTable };
export type { ClassMergeLookup, ClassMergeTable };
