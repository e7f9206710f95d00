// A measure of the project summary's table shared by the browser and the desktop tests. It runs in
// the page (a function handed to Playwright, or its text handed to the program's probe), so it
// uses nothing from outside its own body.

export interface SummaryTableSpacing {
  /** Headers broken inside a word, each with where it broke. */
  brokenWords: string[];
  /** The narrowest space between the figures of two neighbouring columns of a row. */
  closest: number;
}

export function summaryTableSpacing(table: Element): SummaryTableSpacing {
  const brokenWords: string[] = [];
  for (const header of Array.from(table.querySelectorAll('th'))) {
    const text = header.firstChild!;
    const label = text.textContent!;
    // The line each character is drawn on, by its top.
    const lineOf = Array.from(label, (_, index) => {
      const range = document.createRange();
      range.setStart(text, index);
      range.setEnd(text, index + 1);
      return Math.round(range.getBoundingClientRect().top);
    });
    for (let index = 1; index < label.length; index += 1) {
      const between = /\s/.test(label[index - 1]) || /\s/.test(label[index]);
      const afterHyphen = label[index - 1] === '-';
      if (!between && !afterHyphen && lineOf[index] !== lineOf[index - 1]) {
        brokenWords.push(`${label} after "${label.slice(0, index)}"`);
      }
    }
  }
  let closest = Infinity;
  for (const row of Array.from(table.querySelectorAll('tbody tr'))) {
    const extents = Array.from(row.children).map((cell) => {
      if (!cell.classList.contains('font-mono')) return null;
      const range = document.createRange();
      range.selectNodeContents(cell);
      return range.getBoundingClientRect();
    });
    for (let index = 1; index < extents.length; index += 1) {
      const [left, right] = [extents[index - 1], extents[index]];
      if (left && right) closest = Math.min(closest, right.left - left.right);
    }
  }
  return { brokenWords, closest };
}
