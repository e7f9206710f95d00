// @vitest-environment jsdom
import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { analyzeChain } from '../analysis';
import type { ChainRow } from '../model';
import { useAppStore } from '../store';
import { linearRow, seedRows, workingCopy } from '../test/testRows';
import { ChainDiagramPanel } from './ChainDiagramPanel';
import { layoutChainDiagram } from './diagramLayout';

vi.mock('./diagramLayout', async (importOriginal) => {
  const actual = await importOriginal<typeof import('./diagramLayout')>();
  return { ...actual, layoutChainDiagram: vi.fn(actual.layoutChainDiagram) };
});

const pristine = useAppStore.getState();

/** The size the test gives the diagram's container; jsdom has no layout of its own. */
let containerSize = { width: 0, height: 0 };
let observers: FakeResizeObserver[] = [];

class FakeResizeObserver {
  targets: Element[] = [];
  constructor(private readonly callback: ResizeObserverCallback) {
    observers.push(this);
  }
  observe(target: Element) {
    this.targets.push(target);
  }
  unobserve() {}
  disconnect() {
    this.targets = [];
  }
  report() {
    this.callback([], this as unknown as ResizeObserver);
  }
}

const isContainer = (element: HTMLElement) =>
  element.firstElementChild?.hasAttribute('data-chain-diagram') === true;
const isScrollArea = (element: HTMLElement) => element.hasAttribute('data-chain-diagram');

// The scroll area has a 1 px border and a 15 px scroll-bar gutter; the drawing's room is the
// container less those and the 4 px padding around it: 25 px across and 10 px down.
function measureLikeABrowser() {
  vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockImplementation(function (
    this: HTMLElement,
  ) {
    if (isContainer(this)) return containerSize.width;
    return isScrollArea(this) ? containerSize.width - 17 : 0;
  });
  vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockImplementation(function (
    this: HTMLElement,
  ) {
    return isContainer(this) ? containerSize.height : 0;
  });
  vi.spyOn(HTMLElement.prototype, 'offsetWidth', 'get').mockImplementation(function (
    this: HTMLElement,
  ) {
    return isScrollArea(this) ? containerSize.width : 0;
  });
  vi.spyOn(HTMLElement.prototype, 'clientTop', 'get').mockImplementation(function (
    this: HTMLElement,
  ) {
    return isScrollArea(this) ? 1 : 0;
  });
}

function resizeContainer(width: number, height: number) {
  containerSize = { width, height };
  act(() => observers.forEach((observer) => observer.targets.length > 0 && observer.report()));
}

beforeEach(() => {
  useAppStore.setState(pristine, true);
  containerSize = { width: 0, height: 0 };
  observers = [];
  vi.stubGlobal('ResizeObserver', FakeResizeObserver);
  measureLikeABrowser();
  vi.mocked(layoutChainDiagram).mockClear();
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

/** As the store hands them over: the specification stays the same record while rows change. */
function renderPanel(rows: ChainRow[] = seedRows()) {
  const { specification } = workingCopy([]);
  const props = (chainRows: ChainRow[]) => ({
    chainRows,
    specification,
    analysis: analyzeChain({ ...workingCopy(chainRows), specification }),
    className: 'min-h-0 flex-1',
  });
  const view = render(<ChainDiagramPanel {...props(rows)} />);
  /** Hands the panel new rows, as an edit does. */
  const hand = (chainRows: ChainRow[]) =>
    view.rerender(<ChainDiagramPanel {...props(chainRows)} />);
  return {
    ...view,
    hand,
    /** Hands the panel new rows and lets the frame pass after which the drawing follows. */
    show: async (chainRows: ChainRow[]) => {
      hand(chainRows);
      await act(
        () => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve))),
      );
    },
  };
}

const svgSize = () => {
  const svg = screen.getByRole('img');
  return [Number(svg.getAttribute('width')), Number(svg.getAttribute('height'))];
};
const zoomLabel = () => screen.getByText(/^\d+%$/).textContent;
const button = (name: string) => screen.getByRole('button', { name });
const scrollArea = () => document.querySelector<HTMLElement>('[data-chain-diagram]')!;

describe('ChainDiagramPanel', () => {
  it('shows the empty box without zoom controls until the chain has something to draw', async () => {
    useAppStore.setState({ locale: 'zh-CN' });
    const { show } = renderPanel([linearRow(), linearRow({ dimTolerance: 0.2 })]);
    expect(screen.getByText('尺寸链示意图')).toBeInTheDocument();
    expect(screen.getByText('添加尺寸链数据以生成示意图')).toBeInTheDocument();
    expect(screen.queryByRole('button')).toBeNull();
    expect(screen.queryByRole('img')).toBeNull();

    containerSize = { width: 1065, height: 354 };
    await show(seedRows());
    expect(screen.queryByText('添加尺寸链数据以生成示意图')).toBeNull();
    expect(screen.getByRole('img', { name: '尺寸链示意图' })).toBeInTheDocument();
    expect(button('放大')).toHaveAttribute('title', '放大');
    // Measured at once when the drawing appears, and watched from then on. The screen leaves
    // the footer's band (22) out of the drawing: 520 by 150 at twice its size.
    expect(svgSize()).toEqual([1040, 300]);
    expect(observers.some((observer) => observer.targets.length === 1)).toBe(true);
    // The worst case and σ stand under the drawing, in the panel, not in the drawing.
    const footer = document.querySelector('[data-slot=diagram-footer]');
    expect(footer).toHaveTextContent('极值 ±0.300 · RSS ±0.134');
    expect(screen.getByRole('img').textContent).not.toContain('RSS');
    expect(footer?.compareDocumentPosition(scrollArea())).toBe(Node.DOCUMENT_POSITION_PRECEDING);

    await show([linearRow()]);
    expect(observers.every((observer) => observer.targets.length === 0)).toBe(true);
  });

  it.each([
    { presses: Array(4).fill('Zoom out'), label: '50%', disabled: ['Zoom out'] },
    { presses: Array(14).fill('Zoom in'), label: '300%', disabled: ['Zoom in'] },
    // The buttons do not round: in and out again leave 0.9999999999999999.
    { presses: ['Zoom in', 'Zoom out'], label: '100%', disabled: [] },
    { presses: ['Zoom in', 'Zoom out', 'Reset zoom'], label: '100%', disabled: ['Reset zoom'] },
  ])('$presses.length presses reach $label', async ({ presses, label, disabled }) => {
    renderPanel();
    expect(button('Reset zoom')).toBeDisabled();
    for (const name of presses) {
      fireEvent.click(button(name));
    }
    expect(zoomLabel()).toBe(label);
    for (const name of ['Zoom out', 'Zoom in', 'Reset zoom']) {
      expect(button(name).hasAttribute('disabled'), name).toBe(disabled.includes(name));
    }
  });

  it('zooms with Ctrl and the wheel in steps rounded to hundredths, and leaves the plain wheel alone', () => {
    renderPanel();
    /** True when the event kept its default action. */
    const wheel = (deltaY: number, ctrlKey = true) => {
      let keptDefault = true;
      act(() => {
        keptDefault = fireEvent.wheel(scrollArea(), { deltaY, ctrlKey });
      });
      return keptDefault;
    };

    // Rounded at every step, so in and out again lands on exactly 1.
    expect([wheel(-100), wheel(100)]).toEqual([false, false]);
    expect(zoomLabel()).toBe('100%');
    expect(button('Reset zoom')).toBeDisabled();

    wheel(100);
    wheel(100);
    wheel(100);
    expect(zoomLabel()).toBe('55%');
    wheel(100);
    expect(zoomLabel()).toBe('50%');
    expect(button('Zoom out')).toBeDisabled();

    // A delta of 0 zooms in.
    wheel(0);
    expect(zoomLabel()).toBe('65%');
    // Without Ctrl the event keeps its default, scrolling.
    expect(wheel(100, false)).toBe(true);
    expect(zoomLabel()).toBe('65%');
  });

  it('fits the drawing to its room and follows a resize of 2 px or more only', async () => {
    // A room that would shrink the 7-unit fit labels below 9 px: the drawing keeps them at 9 px
    // and the area scrolls.
    containerSize = { width: 545, height: 160 };
    renderPanel();
    expect(svgSize()[0]).toBeCloseTo((520 * 9) / 7, 9);
    expect(svgSize()[1]).toBeCloseTo((150 * 9) / 7, 9);

    resizeContainer(1065, 310);
    expect(svgSize()).toEqual([1040, 300]);
    resizeContainer(1066, 311);
    expect(svgSize()).toEqual([1040, 300]);
    resizeContainer(1067, 311);
    expect(svgSize()[0]).toBeCloseTo(1042, 9);

    fireEvent.click(button('Zoom in'));
    expect(svgSize()[0]).toBeCloseTo(1042 * 1.15, 9);

    // A hidden panel measures 0 by 0: the drawing keeps its own size times the zoom.
    resizeContainer(0, 0);
    expect(svgSize()[0]).toBeCloseTo(520 * 1.15, 9);
  });

  it('lays the chain out again on an edit only, never on zoom or resize, and keeps the zoom', async () => {
    containerSize = { width: 545, height: 182 };
    const rows = seedRows();
    const { show } = renderPanel(rows);
    const layouts = () => vi.mocked(layoutChainDiagram).mock.calls.length;
    expect(layouts()).toBe(1);

    fireEvent.click(button('Zoom in'));
    resizeContainer(800, 400);
    act(() => fireEvent.wheel(scrollArea(), { deltaY: -1, ctrlKey: true }));
    // A new analysis of the same rows with the same μ is no reason either.
    await show(rows);
    expect(layouts()).toBe(1);

    await show([...rows, linearRow({ partCode: 'E', nominalDim: 1 })]);
    expect(layouts()).toBe(2);
    expect(screen.getByText('E=1')).toBeInTheDocument();
    expect(zoomLabel()).toBe('130%');
  });

  it('redraws what changed even where nothing moved', async () => {
    containerSize = { width: 545, height: 182 };
    const [a, b, fit] = seedRows();
    const { show } = renderPanel([a, b, fit]);
    // New names leave every position as it was; the blocks and the fit must still show them.
    await show([{ ...a, partCode: 'A2' }, b, { ...fit, partCode: 'D2' }]);
    expect(screen.getByText('A2=8')).toBeInTheDocument();
    expect(screen.getByText('D2= Ø3.400/Ø3')).toBeInTheDocument();
    expect(screen.queryByText('A=8')).toBeNull();
    // A row turned round moves the drawing and changes the block's colour and sign.
    await show([{ ...a, partCode: 'A2', direction: -1 }, b, fit]);
    expect(screen.getByText('A2=−8')).toBeInTheDocument();
  });

  it('draws a long chain after its first frame, once typing pauses, and then its last edit', () => {
    containerSize = { width: 545, height: 182 };
    const rows = Array.from({ length: 100 }, (_, index) =>
      linearRow({ partCode: `P${index}`, nominalDim: 1 }),
    );
    vi.useFakeTimers();
    try {
      const { hand } = renderPanel(rows);
      // Not drawn with the rest of the workspace, and not said to be empty either.
      expect(screen.queryByText('P0=1')).toBeNull();
      expect(screen.queryByText('Add chain data to generate the diagram')).toBeNull();
      act(() => vi.advanceTimersByTime(300));
      expect(screen.getByText('P0=1')).toBeInTheDocument();
      // Keystrokes 100 ms apart, each one painted (frames come every 16 ms), none a pause.
      for (const nominalDim of [2, 23, 4]) {
        hand([{ ...rows[0], nominalDim }, ...rows.slice(1)]);
        act(() => vi.advanceTimersByTime(100));
      }
      expect(screen.getByText('P0=1')).toBeInTheDocument();
      // A pause of a second.
      act(() => vi.advanceTimersByTime(1000));
      expect(screen.getByText('P0=4')).toBeInTheDocument();
      expect(screen.queryByText('P0=1')).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });
});
