// The web view hands the page one key at a time, the next only once the page has handled the last,
// while the mouse's events go their own way: when the page is slow with a key (a key in a
// megabyte of notes takes the web view a second or more), a click on Save reaches the page before
// keys typed ahead of it, and its press would take the focus away from the field they belong in.
// So after a slow key or press the page is said to settle until no key has come for a while in
// which it was free; a command that takes what was typed waits for that.

/** A key or press whose handling, with what it set off, took longer than this may hold keys back. */
const slowEventMs = 50;
/** Keys have all come once none came for this long while the page was free. */
const calmMs = 150;
const tickMs = 25;
/** A timer this late means the page was busy meanwhile: that time does not count as calm. */
const lateTickMs = tickMs * 2;

let events = 0;
let handling = false;
let eventStartedAt = -Infinity;
let settling = false;
const waiting: (() => void)[] = [];

function settle(): void {
  if (settling) return;
  settling = true;
  let seen = events;
  let calm = 0;
  let last = performance.now();
  const tick = () => {
    const now = performance.now();
    if (events !== seen || handling) {
      seen = events;
      calm = 0;
    } else if (now - last <= lateTickMs) {
      calm += now - last;
    }
    last = now;
    if (calm < calmMs) {
      setTimeout(tick, tickMs);
      return;
    }
    settling = false;
    for (const action of waiting.splice(0)) action();
  };
  setTimeout(tick, tickMs);
}

function noteEvent(): void {
  events += 1;
  handling = true;
  const started = performance.now();
  eventStartedAt = started;
  // Runs once the event and the page's answer to it are done.
  setTimeout(() => {
    if (eventStartedAt === started) handling = false;
    if (performance.now() - started > slowEventMs) settle();
  }, 0);
}

if (typeof window !== 'undefined') {
  for (const type of ['keydown', 'keyup', 'mousedown']) {
    window.addEventListener(type, noteEvent, true);
  }
}

/** Whether keys typed before now may still be on their way to the page. */
export function keysMayBeHeldBack(): boolean {
  // An event still going on this long is a slow one, although its end has not been seen yet.
  if (handling && performance.now() - eventStartedAt > slowEventMs) settle();
  return settling;
}

/**
 * Runs `action` once the keys typed before now have reached the page: at once while the page keeps
 * up with what it is given, else once it has settled.
 */
export function afterHeldBackKeys(action: () => void): void {
  if (keysMayBeHeldBack()) waiting.push(action);
  else action();
}
