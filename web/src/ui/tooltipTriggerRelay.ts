import type { SyntheticEvent } from 'react';

// A tooltip's trigger is a light element of its own from the start; the tooltip primitive is
// mounted beside it on first use, so that a window full of triggers pays for none of them until
// one is hovered, pressed or focused. The relay carries between the two what the primitive would
// otherwise take from the element it renders: the element itself, its events and its attributes.

type TriggerEventName =
  'onPointerMove' | 'onPointerLeave' | 'onPointerDown' | 'onFocus' | 'onBlur' | 'onClick';

type TriggerEvent = SyntheticEvent & { pointerType?: string };

type TriggerHandlers = Partial<Record<TriggerEventName, (event: TriggerEvent) => void>>;

/** What the primitive writes onto its trigger: the content's id while open, and its state. */
interface TriggerLook {
  describedBy?: string;
  state?: string;
}

const closedLook: TriggerLook = { state: 'closed' };

/** An event the primitive answers by opening, or by remembering that the pointer is down. */
function startsTooltip(name: TriggerEventName, event: TriggerEvent): boolean {
  if (name === 'onPointerMove') return event.pointerType !== 'touch';
  return name === 'onPointerDown' || name === 'onFocus';
}

class TooltipTriggerRelay {
  #element: HTMLElement | null = null;
  #handlers: TriggerHandlers | null = null;
  // Events met before the primitive was there, handed to it in order once it is.
  #held: [TriggerEventName, TriggerEvent][] = [];
  #look: TriggerLook = closedLook;
  #showLook: ((look: TriggerLook) => void) | null = null;

  get element(): HTMLElement | null {
    return this.#element;
  }

  attach(element: HTMLElement | null): void {
    this.#element = element;
  }

  /** Passes a trigger event on; true when the primitive must be mounted to answer it. */
  deliver(name: TriggerEventName, event: TriggerEvent): boolean {
    if (this.#handlers) {
      this.#handlers[name]?.(event);
      return false;
    }
    const starts = startsTooltip(name, event);
    if (!starts && this.#held.length === 0) return false;
    // Only the last of a run of moves counts: the primitive opens on the first it sees.
    if (name === 'onPointerMove' && this.#held.at(-1)?.[0] === 'onPointerMove') this.#held.pop();
    this.#held.push([name, event]);
    return starts;
  }

  /** The primitive's handlers of its latest render; the first call replays the held events. */
  connect(handlers: TriggerHandlers): void {
    this.#handlers = handlers;
    for (const [name, event] of this.#held.splice(0)) handlers[name]?.(event);
  }

  disconnect(): void {
    this.#handlers = null;
  }

  showLook(look: TriggerLook): void {
    if (look.describedBy === this.#look.describedBy && look.state === this.#look.state) return;
    this.#look = look;
    this.#showLook?.(look);
  }

  /** Calls `show` with every new look until the returned function is called. */
  watchLook(show: (look: TriggerLook) => void): () => void {
    this.#showLook = show;
    show(this.#look);
    return () => {
      if (this.#showLook === show) this.#showLook = null;
    };
  }
}

export { closedLook, TooltipTriggerRelay };
export type { TriggerEvent, TriggerEventName, TriggerHandlers, TriggerLook };
