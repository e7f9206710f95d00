import { clsx, type ClassValue } from 'clsx';
import { mergeByTable, readClassMergeTable, type ClassMergeTable } from './classMergeTable';
import { mergeUtilities } from './classMergeRules';

// Written by the build (web/tools/classMergeTablePlugin.ts); absent where the build did not run.
declare const __CLASS_MERGE_TABLE__: ClassMergeTable | undefined;

// Pure: a bundle that never merges classes (the page's inline head script) drops the table.
const lookup =
  typeof __CLASS_MERGE_TABLE__ === 'undefined'
    ? null
    : /* @__PURE__ */ readClassMergeTable(__CLASS_MERGE_TABLE__);

// A class the build did not see (one put together at run time) sends the list to tailwind-merge,
// which builds its conflict map on that first call.
function mergeClassNames(...values: ClassValue[]): string {
  const classList = clsx(values);
  return (lookup && mergeByTable(lookup, classList)) ?? mergeUtilities(classList);
}

export { mergeClassNames };
export type { ClassValue };
