// What the chain diagram's test page offers the browser tests and the benchmark.
import type { Locale } from '../i18n/locale';
import type { ChainRow, Specification } from '../model/records';

export interface DiagramHarnessChain {
  chainRows: ChainRow[];
  specification: Specification;
}

export interface DiagramHarness {
  /** Draws the chain, as the store hands over an edit; resolves after the browser has painted. */
  show(chain: DiagramHarnessChain): Promise<void>;
  /** Takes the panel away, so that the next `show` mounts it afresh. */
  clear(): Promise<void>;
  /** Runs the action and commits what it changed before returning, for timing. */
  flush(action: () => void): void;
  setLocale(locale: Locale): void;
  /** The static SVG text that the reports receive for the chain. */
  markup(chain: DiagramHarnessChain): string | undefined;
}

declare global {
  interface Window {
    diagramHarness?: DiagramHarness;
  }
}
