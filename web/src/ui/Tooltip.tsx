import {
  createContext,
  use,
  useCallback,
  useImperativeHandle,
  useLayoutEffect,
  useState,
  type ComponentProps,
  type Ref,
  type SyntheticEvent,
} from 'react';
import { Slot, Tooltip as TooltipPrimitive } from 'radix-ui';
import { focusCameByKey } from './inputModality';
import { mergeClassNames } from './mergeClassNames';
import {
  closedLook,
  TooltipTriggerRelay,
  type TriggerEvent,
  type TriggerEventName,
  type TriggerHandlers,
} from './tooltipTriggerRelay';

type TooltipRootProps = Omit<ComponentProps<typeof TooltipPrimitive.Root>, 'children'>;

interface TooltipParts {
  relay: TooltipTriggerRelay;
  /** The primitive is mounted: the tooltip has been used, or is held open by its caller. */
  used: boolean;
  use: () => void;
  root: TooltipRootProps;
}

const TooltipPartsContext = createContext<TooltipParts | null>(null);

function useTooltipParts(part: string): TooltipParts {
  const parts = use(TooltipPartsContext);
  if (!parts) throw new Error(`${part} must be used within Tooltip`);
  return parts;
}

// A tooltip lies over other controls (a number field's hint over the rows above it), so it takes
// no pointer: a click there reaches what lies under it, and the tooltip closes as soon as the
// pointer leaves its trigger, since the pointer can never be over the tooltip itself.
function TooltipProvider({
  delayDuration = 0,
  disableHoverableContent = true,
  ...props
}: ComponentProps<typeof TooltipPrimitive.Provider>) {
  return (
    <TooltipPrimitive.Provider
      data-slot="tooltip-provider"
      delayDuration={delayDuration}
      disableHoverableContent={disableHoverableContent}
      {...props}
    />
  );
}

// The primitive (its root, trigger logic and portal) mounts on first use, inside TooltipContent;
// until then the trigger is a plain element. The trigger's element is the same before and after,
// so that focus, refs and anything the caller keeps on it survive the first hover.
function Tooltip({ children, ...root }: ComponentProps<typeof TooltipPrimitive.Root>) {
  const [relay] = useState(() => new TooltipTriggerRelay());
  const [used, setUsed] = useState(false);
  // Held open by the caller: mounted at once, and kept so that it can play its closing.
  if (!used && (root.open || root.defaultOpen)) setUsed(true);
  const markUsed = useCallback(() => setUsed(true), []);
  return (
    <TooltipPartsContext value={{ relay, used, use: markUsed, root }}>
      {children}
    </TooltipPartsContext>
  );
}

function concatIds(...values: (string | undefined)[]): string | undefined {
  const ids = new Set(values.flatMap((value) => value?.split(/\s+/).filter(Boolean) ?? []));
  return ids.size > 0 ? [...ids].join(' ') : undefined;
}

function TooltipTrigger({
  asChild = false,
  ref,
  'aria-describedby': describedBy,
  onPointerMove,
  onPointerLeave,
  onPointerDown,
  onFocus,
  onBlur,
  onClick,
  ...props
}: ComponentProps<typeof TooltipPrimitive.Trigger>) {
  const { relay, use: markUsed } = useTooltipParts('TooltipTrigger');
  const [look, setLook] = useState(closedLook);
  useLayoutEffect(() => relay.watchLook(setLook), [relay]);
  const attach = useCallback(
    (element: HTMLButtonElement | null) => {
      relay.attach(element);
      if (typeof ref === 'function') ref(element);
      else if (ref) ref.current = element;
    },
    [relay, ref],
  );
  // The caller's handler first; one that prevents the default keeps the tooltip out of it. A
  // focus opens the tooltip only when a key brought it: the focus that a closing menu or dialog
  // gives back to its trigger after a click would leave the tooltip up where the pointer is not.
  const relayed =
    <E extends SyntheticEvent>(name: TriggerEventName, own?: (event: E) => void) =>
    (event: E) => {
      own?.(event);
      if (event.defaultPrevented || (name === 'onFocus' && !focusCameByKey())) return;
      if (relay.deliver(name, event as TriggerEvent)) markUsed();
    };
  const Component = asChild ? Slot.Root : 'button';
  return (
    <Component
      aria-describedby={concatIds(describedBy, look.describedBy)}
      data-state={look.state}
      data-slot="tooltip-trigger"
      {...props}
      ref={attach}
      onPointerMove={relayed('onPointerMove', onPointerMove)}
      onPointerLeave={relayed('onPointerLeave', onPointerLeave)}
      onPointerDown={relayed('onPointerDown', onPointerDown)}
      onFocus={relayed('onFocus', onFocus)}
      onBlur={relayed('onBlur', onBlur)}
      onClick={relayed('onClick', onClick)}
    />
  );
}

type TriggerStandInProps = TriggerHandlers & {
  relay: TooltipTriggerRelay;
  ref?: Ref<HTMLElement | null>;
  'aria-describedby'?: string;
  'data-state'?: string;
};

/**
 * Rendered as the primitive's trigger, it renders nothing: it hands the primitive the real
 * trigger's element, takes its handlers for the relay and passes its attributes back.
 */
function TriggerStandIn({
  relay,
  ref,
  'aria-describedby': describedBy,
  'data-state': state,
  ...handlers
}: TriggerStandInProps) {
  useImperativeHandle<HTMLElement | null, HTMLElement | null>(ref, () => relay.element, [relay]);
  useLayoutEffect(() => relay.connect(handlers));
  useLayoutEffect(() => () => relay.disconnect(), [relay]);
  useLayoutEffect(() => relay.showLook({ describedBy, state }), [relay, describedBy, state]);
  return null;
}

function TooltipContent({
  className,
  sideOffset = 0,
  children,
  ...props
}: ComponentProps<typeof TooltipPrimitive.Content>) {
  const { relay, used, root } = useTooltipParts('TooltipContent');
  if (!used) return null;
  return (
    <TooltipPrimitive.Root data-slot="tooltip" {...root}>
      <TooltipPrimitive.Trigger asChild>
        <TriggerStandIn relay={relay} />
      </TooltipPrimitive.Trigger>
      <TooltipPrimitive.Portal>
        <TooltipPrimitive.Content
          data-slot="tooltip-content"
          sideOffset={sideOffset}
          className={mergeClassNames(
            'pointer-events-none z-50 inline-flex w-fit max-w-xs origin-(--radix-tooltip-content-transform-origin) items-center gap-1.5',
            'rounded-none bg-foreground px-3 py-1.5 text-xs text-background',
            'animate-in fade-in-0 zoom-in-95',
            'data-[side=bottom]:slide-in-from-top-2 data-[side=left]:slide-in-from-right-2',
            'data-[side=right]:slide-in-from-left-2 data-[side=top]:slide-in-from-bottom-2',
            'data-[state=closed]:animate-out data-[state=closed]:fade-out-0 data-[state=closed]:zoom-out-95',
            className,
          )}
          {...props}
        >
          {children}
          <TooltipPrimitive.Arrow className="z-50 size-2.5 translate-y-[calc(-50%_-_2px)] rotate-45 rounded-none bg-foreground fill-foreground" />
        </TooltipPrimitive.Content>
      </TooltipPrimitive.Portal>
    </TooltipPrimitive.Root>
  );
}

export { Tooltip, TooltipContent, TooltipProvider, TooltipTrigger };
