// Where a dialog gives the focus back when it closes: to the element that had it when the dialog
// opened. A menu entry that opens a dialog vanishes as its menu closes, so then the focus goes to
// the title of that menu; the menu bar remembers it as the entry is chosen, since the entry may
// already be gone when the dialog opens.

let chosenMenuTitle: HTMLElement | null = null;

function menuTitleOf(entry: Element): HTMLElement | null {
  const labelledBy = entry
    .closest('[data-slot="menubar-content"]')
    ?.getAttribute('aria-labelledby');
  return labelledBy ? entry.ownerDocument.getElementById(labelledBy) : null;
}

/** Called as an entry of a menu-bar menu is chosen. */
export function rememberChosenMenu(entry: Element): void {
  chosenMenuTitle = menuTitleOf(entry);
}

/**
 * Called as a dialog opens, with the element that has the focus. Gives the elements to return
 * the focus to, best first; the first still in the page on closing takes it. The remembered menu
 * is used up either way.
 */
export function focusReturnTargets(focused: Element | null): HTMLElement[] {
  const chosen = chosenMenuTitle;
  chosenMenuTitle = null;
  const targets: HTMLElement[] = [];
  if (focused instanceof HTMLElement && focused !== focused.ownerDocument.body) {
    targets.push(focused);
    const title = menuTitleOf(focused);
    if (title) targets.push(title);
  } else if (chosen) {
    targets.push(chosen);
  }
  return targets;
}
