// Works out the class merge's table (web/src/ui/classMergeTable.ts) for every class that the
// interface's sources name, and writes it into the page as a constant: the page then merges its
// class lists without tailwind-merge, which stays in the bundle for classes put together at run
// time.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Scanner } from '@tailwindcss/oxide';
import type { Plugin } from 'vite';
import { buildClassMergeTable, conflictsWithRepeat } from '../src/ui/classMergeTable.ts';
import { mergeUtilities } from '../src/ui/classMergeRules.ts';

const sourceRoot = fileURLToPath(new URL('../src', import.meta.url));

function sourceFiles(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return /\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

/**
 * The classes to put in the table: the utilities among the candidates that Tailwind's own scanner
 * finds, group and peer names, and every word of a quoted text that holds a utility (the plain
 * class names that class lists carry beside them). A class missed here is still merged right, by
 * tailwind-merge.
 */
function tableCandidates(): string[] {
  const scanned = new Scanner({
    sources: [{ base: sourceRoot, pattern: '**/*', negated: false }],
  }).scan();
  const isUtility = (name: string) => conflictsWithRepeat(name, mergeUtilities);
  const utilities = new Set(scanned.filter(isUtility));
  // Group and peer names often stand alone in a class list's own quoted text.
  const plain = new Set(scanned.filter((name) => /^(group|peer)(\/[\w-]+)?$/.test(name)));
  for (const file of sourceFiles(sourceRoot)) {
    for (const [quoted] of readFileSync(file, 'utf8').matchAll(/'[^'\n]*'|"[^"\n]*"|`[^`]*`/g)) {
      const words = quoted.slice(1, -1).split(/\s+/).filter(Boolean);
      if (words.some((word) => utilities.has(word))) {
        for (const word of words) if (!utilities.has(word) && !word.includes('${')) plain.add(word);
      }
    }
  }
  return [...utilities, ...plain].sort();
}

export function classMergeTablePlugin(): Plugin {
  return {
    name: 'fenwara-class-merge-table',
    config() {
      const table = buildClassMergeTable(tableCandidates(), mergeUtilities);
      return { define: { __CLASS_MERGE_TABLE__: JSON.stringify(table) } };
    },
  };
}
