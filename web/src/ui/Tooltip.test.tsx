// @vitest-environment jsdom
import { useState } from 'react';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from './Tooltip';

afterEach(() => {
  vi.useRealTimers();
});

function renderTooltip(trigger = <TooltipTrigger>Explorer</TooltipTrigger>) {
  render(
    <TooltipProvider>
      <Tooltip>
        {trigger}
        <TooltipContent>Show the chain list</TooltipContent>
      </Tooltip>
    </TooltipProvider>,
  );
  return screen.getByText('Explorer');
}

describe('Tooltip', () => {
  it('shows at once on hover inside the provider', () => {
    vi.useFakeTimers();
    fireEvent.pointerMove(renderTooltip(), { pointerType: 'mouse' });
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByRole('tooltip')).toHaveTextContent('Show the chain list');
    expect(document.querySelector('[data-slot="tooltip-content"]')).toHaveClass(
      'bg-foreground',
      'text-background',
    );
  });

  // The first hover or focus mounts the tooltip's machinery beside the trigger; the trigger
  // itself must stay the same element, or it would lose focus and whatever its caller keeps on it.
  it.each([
    {
      way: 'hover',
      use: (trigger: HTMLElement) => fireEvent.pointerMove(trigger, { pointerType: 'mouse' }),
    },
    {
      way: 'keyboard focus',
      use: (trigger: HTMLElement) => {
        fireEvent.keyDown(document.body, { key: 'Tab' });
        act(() => trigger.focus());
      },
    },
  ])('keeps its trigger element when first used by $way, and describes it', ({ way, use }) => {
    vi.useFakeTimers();
    const trigger = renderTooltip();
    expect(trigger).toHaveAttribute('data-state', 'closed');
    use(trigger);
    act(() => vi.advanceTimersByTime(1));
    const tooltip = screen.getByRole('tooltip');
    expect(tooltip).toHaveTextContent('Show the chain list');
    expect(screen.getByText('Explorer')).toBe(trigger);
    if (way === 'keyboard focus') expect(trigger).toHaveFocus();
    expect(trigger).toHaveAttribute('aria-describedby', tooltip.id);
    expect(trigger.getAttribute('data-state')).toMatch(/open$/);

    fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' });
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByRole('tooltip')).toBeNull();
    expect(trigger).not.toHaveAttribute('aria-describedby');
    expect(trigger).toHaveAttribute('data-state', 'closed');
  });

  it('stays shut on the focus that a press gives, and closes on a click', () => {
    vi.useFakeTimers();
    const trigger = renderTooltip();
    fireEvent.pointerDown(trigger, { pointerType: 'touch' });
    act(() => trigger.focus());
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByRole('tooltip')).toBeNull();

    fireEvent.pointerUp(document);
    act(() => trigger.blur());
    fireEvent.keyDown(document.body, { key: 'Tab' });
    act(() => trigger.focus());
    expect(screen.getByRole('tooltip')).toBeInTheDocument();
    fireEvent.click(trigger);
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByRole('tooltip')).toBeNull();
  });

  // A menu or dialog that closes gives the focus back to the control that opened it.
  it.each([
    { closedBy: 'a click', input: (at: Element) => fireEvent.pointerDown(at), opens: false },
    { closedBy: 'a mouse press', input: (at: Element) => fireEvent.mouseDown(at), opens: false },
    {
      closedBy: 'Escape',
      input: (at: Element) => fireEvent.keyDown(at, { key: 'Escape' }),
      opens: true,
    },
  ])('on the focus given back after $closedBy, opens: $opens', ({ input, opens }) => {
    vi.useFakeTimers();
    const trigger = renderTooltip();
    const menuItem = document.body.appendChild(document.createElement('div'));
    input(menuItem);
    fireEvent.pointerUp(menuItem);
    menuItem.remove();
    act(() => trigger.focus());
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryAllByRole('tooltip')).toHaveLength(opens ? 1 : 0);
    expect(trigger.getAttribute('data-state')).toMatch(opens ? /open$/ : /^closed$/);
  });

  // It lies over other controls and takes no pointer itself: a pointer on its way over it, to a
  // control under it, has left the trigger for good.
  it('closes as the pointer leaves its trigger, toward the tooltip too', () => {
    vi.useFakeTimers();
    const trigger = renderTooltip();
    fireEvent.pointerMove(trigger, { pointerType: 'mouse' });
    act(() => vi.advanceTimersByTime(1));
    const tooltip = screen.getByRole('tooltip');
    const content = tooltip.closest('[data-slot=tooltip-content]')!;
    fireEvent.pointerLeave(trigger, { pointerType: 'mouse', clientX: 10, clientY: 0 });
    fireEvent.pointerMove(content, { pointerType: 'mouse', clientX: 10, clientY: -5 });
    act(() => vi.advanceTimersByTime(200));
    expect(screen.queryByRole('tooltip')).toBeNull();
    expect(trigger).toHaveAttribute('data-state', 'closed');
  });

  it('passes the child’s own handlers, ref and description through', () => {
    const focused = vi.fn();
    let element: HTMLButtonElement | null = null;
    const trigger = renderTooltip(
      <TooltipTrigger asChild>
        <button
          type="button"
          aria-describedby="own-note"
          onFocus={focused}
          ref={(node) => {
            element = node;
          }}
        >
          Explorer
        </button>
      </TooltipTrigger>,
    );
    expect(element).toBe(trigger);
    expect(trigger).toHaveAttribute('aria-describedby', 'own-note');
    fireEvent.keyDown(document.body, { key: 'Tab' });
    act(() => trigger.focus());
    expect(focused).toHaveBeenCalledOnce();
    const tooltip = screen.getByRole('tooltip');
    expect(trigger.getAttribute('aria-describedby')?.split(' ')).toEqual(['own-note', tooltip.id]);
  });

  it('opens and closes when its caller holds it open, without being used first', () => {
    function Held() {
      const [open, setOpen] = useState(false);
      return (
        <TooltipProvider>
          <Tooltip open={open}>
            <TooltipTrigger>Explorer</TooltipTrigger>
            <TooltipContent>Show the chain list</TooltipContent>
          </Tooltip>
          <button type="button" onClick={() => setOpen((was) => !was)}>
            toggle
          </button>
        </TooltipProvider>
      );
    }
    render(<Held />);
    expect(screen.queryByRole('tooltip')).toBeNull();
    fireEvent.click(screen.getByText('toggle'));
    expect(screen.getByRole('tooltip')).toHaveTextContent('Show the chain list');
    fireEvent.click(screen.getByText('toggle'));
    expect(screen.queryByRole('tooltip')).toBeNull();
  });
});
