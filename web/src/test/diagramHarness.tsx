// A page that shows the chain diagram panel on its own, laid out as the workspace lays out its
// diagram area, for the browser tests and the benchmark. Not part of the application's build.
import { StrictMode } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { analyzeChain } from '../analysis';
import { ChainDiagramPanel } from '../diagram';
import { chainDiagramSvgMarkup } from '../diagram/chainDiagramSvgMarkup';
import { useAppStore } from '../store';
import '../styles.css';
import type { DiagramHarnessChain } from './diagramHarnessApi';

const root = createRoot(document.getElementById('root')!);

function render({ chainRows, specification }: DiagramHarnessChain) {
  const analysis = analyzeChain({
    header: useAppStore.getState().header,
    specification,
    chainRows,
  });
  root.render(
    <StrictMode>
      <div className="flex h-screen flex-col bg-background text-foreground">
        <div className="flex h-full flex-col border-t border-border bg-muted/20 px-4 py-3">
          <ChainDiagramPanel
            chainRows={chainRows}
            specification={specification}
            analysis={analysis}
            className="min-h-0 flex-1"
          />
        </div>
      </div>
    </StrictMode>,
  );
}

const afterPaint = () =>
  new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

window.diagramHarness = {
  show(chain) {
    render(chain);
    return afterPaint();
  },
  clear() {
    root.render(null);
    return afterPaint();
  },
  flush(action) {
    flushSync(action);
  },
  setLocale(locale) {
    useAppStore.getState().setLocale(locale);
  },
  markup(chain) {
    const analysis = analyzeChain({ ...chain, header: useAppStore.getState().header });
    return chainDiagramSvgMarkup(chain.chainRows, chain.specification, analysis);
  },
};
