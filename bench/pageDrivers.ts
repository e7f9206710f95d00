// Scripts that run inside a page, in the program's own engine (through the page harness) and in
// Chromium alike. Each is sent as its source text, so it must not use anything from outside its own
// body: no imports, no module-level names.

/** What the page harness adds to a page (native/bench/page_harness.cpp). */
export interface MemorySample {
  label: string;
  pssKib: number;
  rssKib: number;
  processes: { pid: number; name: string; pssKib: number; rssKib: number }[];
}

/** A download the harness saw. */
export interface DownloadStamp {
  name?: string;
  /** Milliseconds since the epoch, taken in the harness's own process. */
  startedAt: number;
  finishedAt?: number;
  bytes?: number;
  failed?: string;
}

declare global {
  interface Window {
    pageHarness?: {
      sampleMemory: (label: string) => Promise<MemorySample>;
      /** Samples from now on every `intervalMs`, from the harness's own timer. */
      watchMemory: (label: string, intervalMs: number) => Promise<void>;
      stopWatching: () => Promise<void>;
      /** Every download so far, once `count` have ended or the time is up. */
      downloads: (count: number, timeoutMs: number) => Promise<DownloadStamp[]>;
    };
  }
}

export interface KeystrokeOptions {
  /** Present once the page can be typed into. */
  ready: string;
  field: string;
  /** The text that shows the keystroke's result. */
  result: string;
  /** Typed in turn, each changing the result. */
  values: [string, string];
  warmUp: number;
  keys: number;
  /** Keys start this often when the page keeps up, as a brisk typist's would. */
  paceMs: number;
  timeoutMs: number;
}

export interface KeystrokeTimes {
  /** From the navigation's start to the page being ready to type into. */
  readyMs: number;
  /** Per key: the value set and the input event dispatched, to the second animation frame after
   * the result text changed (the first frame that shows the change has then been painted). */
  keyMs: number[];
}

export async function typeKeystrokes(options: KeystrokeOptions): Promise<KeystrokeTimes> {
  const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));
  const frame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));
  const started = performance.now();
  while (!document.querySelector(options.ready) || !document.querySelector(options.field)) {
    if (performance.now() - started > options.timeoutMs)
      throw new Error('the page never got ready');
    await sleep(20);
  }
  const readyMs = performance.now();
  const field = document.querySelector<HTMLInputElement>(options.field)!;
  const result = document.querySelector(options.result)!;
  // The prototype's setter: React watches the element's own value property and would take a value
  // set through it for one it already knows.
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
  field.focus();
  await frame();
  const keyMs: number[] = [];
  for (let index = 0; index < options.warmUp + options.keys; index += 1) {
    const before = result.textContent;
    const changed = new Promise<void>((resolve) => {
      const observer = new MutationObserver(() => {
        if (result.textContent === before) return;
        observer.disconnect();
        resolve();
      });
      observer.observe(result, { subtree: true, childList: true, characterData: true });
    });
    const start = performance.now();
    setValue.call(field, options.values[index % 2]);
    field.dispatchEvent(new Event('input', { bubbles: true }));
    await changed;
    await frame();
    await frame();
    const took = performance.now() - start;
    if (index >= options.warmUp) keyMs.push(took);
    await sleep(Math.max(0, options.paceMs - took));
  }
  return { readyMs, keyMs };
}

export interface NotesOptions {
  /** "dialog": the program's chain header dialog, opened from the explorer; "bare": the one text
   * area of the bench page, filled with `notes` first. */
  mode: 'dialog' | 'bare';
  /** Where the keys go: after the notes, or before them, where the web view lays out all the
   * notes after the caret again at every key. */
  caret: 'end' | 'start';
  notesLength: number;
  /** The bare text area's notes: this line repeated up to `notesLength` characters. */
  line: string;
  opens: number;
  warmUp: number;
  keys: number;
  /** Stops typing once this much time has gone on keys, however many were typed. */
  budgetMs: number;
  timeoutMs: number;
}

export interface NotesTimes {
  /** Click on the dialog's trigger to the second frame after the notes were in place; for the
   * bare text area, its filling to the second frame after. */
  openMs: number[];
  /** One character inserted at the end of the notes to the second frame after the input. */
  keyMs: number[];
}

export async function typeInNotes(options: NotesOptions): Promise<NotesTimes> {
  const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));
  const frame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));
  const until = async <T>(find: () => T | null | undefined | false): Promise<T> => {
    const started = performance.now();
    for (;;) {
      const found = find();
      if (found) return found;
      if (performance.now() - started > options.timeoutMs) throw new Error('timed out waiting');
      await sleep(10);
    }
  };
  const notes = (): HTMLTextAreaElement | null =>
    document.querySelector<HTMLTextAreaElement>(
      options.mode === 'dialog' ? '#hdr-notes' : '#notes',
    );
  const filled = () => {
    const area = notes();
    return area && area.value.length >= options.notesLength ? area : null;
  };

  const openMs: number[] = [];
  let area: HTMLTextAreaElement;
  if (options.mode === 'dialog') {
    const trigger = await until(() =>
      document.querySelector<HTMLButtonElement>(
        '[data-slot="workbench"]:not([data-first-frame]) button[aria-label="Chain Info"]',
      ),
    );
    for (let open = 0; open < options.opens; open += 1) {
      await frame();
      const start = performance.now();
      trigger.click();
      await until(filled);
      await frame();
      await frame();
      openMs.push(performance.now() - start);
      const cancel = Array.from(
        document.querySelectorAll<HTMLButtonElement>('[role="dialog"] button'),
      ).find((button) => button.textContent === 'Cancel')!;
      cancel.click();
      await until(() => !document.querySelector('[role="dialog"]'));
    }
    trigger.click();
    area = await until(filled);
  } else {
    area = await until(notes);
    await frame();
    const start = performance.now();
    area.value = options.line
      .repeat(Math.ceil(options.notesLength / options.line.length))
      .slice(0, options.notesLength);
    await frame();
    await frame();
    openMs.push(performance.now() - start);
  }
  area.focus();
  const caret = options.caret === 'start' ? 0 : area.value.length;
  area.setSelectionRange(caret, caret);
  await frame();

  const keyMs: number[] = [];
  let spent = 0;
  for (
    let index = 0;
    index < options.warmUp + options.keys && spent < options.budgetMs;
    index += 1
  ) {
    const length = area.value.length;
    const start = performance.now();
    // What a typed key does: the editor inserts the text and the page gets its input event.
    document.execCommand('insertText', false, 'a');
    await until(() => area.value.length > length);
    await frame();
    await frame();
    const took = performance.now() - start;
    if (index >= options.warmUp) {
      keyMs.push(took);
      spent += took;
    }
  }
  return { openMs, keyMs };
}

export interface MenuDialogOptions {
  /** Present once the page can be used. */
  ready: string;
  menu: string;
  entry: string;
  /** Present in the dialog once its content is in place. */
  content: string;
  opens: number;
  timeoutMs: number;
}

/**
 * Per opening: a click on the menu entry to the second animation frame after the dialog's content
 * was in place. The menu is opened as a pointer opens it; the dialog is closed with Escape.
 */
export async function openMenuDialog(options: MenuDialogOptions): Promise<{ openMs: number[] }> {
  const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));
  const frame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));
  const until = async <T>(find: () => T | null | undefined | false): Promise<T> => {
    const started = performance.now();
    for (;;) {
      const found = find();
      if (found) return found;
      if (performance.now() - started > options.timeoutMs) throw new Error('timed out waiting');
      await sleep(10);
    }
  };
  const named = (selector: string, text: string) => () =>
    Array.from(document.querySelectorAll<HTMLElement>(selector)).find(
      (element) => element.textContent?.trim() === text,
    );
  await until(() => document.querySelector(options.ready));
  const openMs: number[] = [];
  for (let open = 0; open < options.opens; open += 1) {
    const menu = await until(named('[role="menubar"] [role="menuitem"]', options.menu));
    menu.dispatchEvent(
      new PointerEvent('pointerdown', { bubbles: true, button: 0, pointerType: 'mouse' }),
    );
    const entry = await until(named('[role="menu"] [role="menuitem"]', options.entry));
    await frame();
    const start = performance.now();
    entry.click();
    await until(() => document.querySelector(`[role="dialog"] ${options.content}`));
    await frame();
    await frame();
    openMs.push(performance.now() - start);
    document.activeElement?.dispatchEvent(
      new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }),
    );
    await until(() => !document.querySelector('[role="dialog"]'));
    await sleep(300);
  }
  return { openMs };
}

export interface SettleOptions {
  ready: string;
  settleMs: number;
  timeoutMs: number;
}

/** The harness's memory sample once the page is ready and has been left alone for a while. */
export async function settledMemory(options: SettleOptions): Promise<MemorySample> {
  const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));
  const started = performance.now();
  while (!document.querySelector(options.ready)) {
    if (performance.now() - started > options.timeoutMs)
      throw new Error('the page never got ready');
    await sleep(20);
  }
  await sleep(options.settleMs);
  if (!window.pageHarness) throw new Error('memory is sampled in the page harness only');
  return window.pageHarness.sampleMemory('settled');
}
