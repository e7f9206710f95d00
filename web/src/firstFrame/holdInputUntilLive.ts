// Clicks and keys given while the first frame shows are aimed at a picture. The page's thread is
// busy starting the interface then (seconds with a long chain), and the web view hands such input
// over only once that work is done, when the live workbench has taken the frame's place: a click
// would land on whatever the workbench has there (a row's type button, a menu) and the keys after
// it in the field it focused. The frame says that it is loading and takes no input (it is inert,
// under a wait cursor), and what was aimed at it is dropped when it arrives.
import { whenRootAppears } from './showFirstFrame';

/** A mark on the page's timeline: the live workbench has been painted and takes input. */
export const liveMark = 'workbench-live';

/** Events by which a press, a click or a key acts; what a press starts needs all of them dropped. */
const pressEvents = ['pointerdown', 'mousedown', 'touchstart'];
const releaseEvents = [
  'pointerup',
  'mouseup',
  'touchend',
  'click',
  'auxclick',
  'dblclick',
  'contextmenu',
];
const keyEvents = ['keydown', 'keypress', 'keyup', 'beforeinput'];
/** A move over the frame would open a tooltip of the live workbench, up until the next move. */
const hoverEvents = [
  'pointermove',
  'pointerover',
  'pointerout',
  'pointerenter',
  'pointerleave',
  'mousemove',
  'mouseover',
  'mouseout',
  'mouseenter',
  'mouseleave',
];

/**
 * How far ahead of the page's clock an event's stamp may run. The program's web view stamps its
 * input some 50 ms ahead; a stamp further off comes from another clock and tells nothing, and
 * would have input given up to that long after the paint dropped.
 */
const plausibleLeadMs = 200;

/** The part of an event that tells whether it was aimed at the first frame. */
export interface HeldEvent {
  type: string;
  isTrusted: boolean;
  timeStamp: number;
  preventDefault(): void;
  stopImmediatePropagation(): void;
}

export interface InputHold {
  /** Drops the event when it was given before the live workbench was painted. */
  take(event: HeldEvent, now: number): void;
  /** The live workbench was painted at `paintedAt`; input given from then on acts. */
  goLive(paintedAt: number): void;
}

export function createInputHold(): InputHold {
  let liveAt: number | undefined;
  // The most an event's stamp has been seen ahead of the page's clock when it arrived: no event
  // is handled before it is given, so the stamps run at least that far ahead.
  let lead = 0;
  // A press that was dropped takes its release and click with it.
  let pressDropped = false;

  const givenBeforeLive = (timeStamp: number) => {
    if (liveAt === undefined) return true;
    const given = timeStamp - lead;
    return given >= 0 && given < liveAt;
  };

  return {
    take(event, now) {
      // Events a script makes are the page's own.
      if (!event.isTrusted) return;
      const ahead = event.timeStamp - now;
      if (ahead > lead && ahead < plausibleLeadMs) lead = ahead;
      let drop = givenBeforeLive(event.timeStamp);
      if (pressEvents.includes(event.type)) pressDropped = drop;
      else if (pressDropped && releaseEvents.includes(event.type)) drop = true;
      if (!drop) return;
      event.preventDefault();
      event.stopImmediatePropagation();
    },
    goLive(paintedAt) {
      liveAt = paintedAt;
    },
  };
}

/** Calls `then` in the first task after the next frame has been painted. */
function afterNextPaint(then: () => void): void {
  requestAnimationFrame(() => setTimeout(then, 0));
}

/**
 * Holds every click and key from now until the live workbench has replaced the first frame and
 * been painted, under a wait cursor, with the root marked busy. Runs in the head, before anything
 * can be clicked.
 */
export function holdInputUntilLive(): void {
  const hold = createInputHold();
  const take = (event: Event) => hold.take(event, performance.now());
  // On the window and before anything else: no listener of the page sees a dropped event.
  for (const type of [...pressEvents, ...releaseEvents, ...keyEvents, ...hoverEvents]) {
    window.addEventListener(type, take, { capture: true });
  }
  const page = document.documentElement;
  page.style.cursor = 'wait';

  whenRootAppears((root) => {
    root.setAttribute('aria-busy', 'true');
    // React's first commit puts the workbench in the frame's place.
    const live = () =>
      [...root.children].some((element) => !element.hasAttribute('data-first-frame'));
    const watcher = new MutationObserver(() => {
      if (!live()) return;
      watcher.disconnect();
      afterNextPaint(() => {
        hold.goLive(performance.now());
        page.style.removeProperty('cursor');
        root.removeAttribute('aria-busy');
        performance.mark(liveMark);
      });
    });
    watcher.observe(root, { childList: true });
  });
}
