import type { ReactNode } from 'react';

interface ToggleIconProps {
  active: boolean;
}

function IconFrame({ children }: { children: ReactNode }) {
  return (
    <svg
      width="16"
      height="16"
      viewBox="0 0 16 16"
      fill="none"
      stroke="currentColor"
      strokeWidth="1"
      aria-hidden="true"
      data-slot="layout-icon"
    >
      {children}
    </svg>
  );
}

// The pane is drawn only while its panel is open, so the icon itself shows the state.
function Pane(props: { x: number; y: number; width: number; height: number; active: boolean }) {
  const { active, ...box } = props;
  if (!active) return null;
  return <rect {...box} rx="0.25" fill="currentColor" stroke="none" data-pane="" />;
}

const windowFrame = <rect x="1.5" y="2.5" width="13" height="11" rx="1.5" />;

function SidebarToggleIcon({ active }: ToggleIconProps) {
  return (
    <IconFrame>
      {windowFrame}
      <line x1="5.5" y1="2.5" x2="5.5" y2="13.5" />
      <Pane x={2.5} y={3.5} width={2.5} height={9} active={active} />
    </IconFrame>
  );
}

function BottomPanelToggleIcon({ active }: ToggleIconProps) {
  return (
    <IconFrame>
      {windowFrame}
      <line x1="1.5" y1="9.5" x2="14.5" y2="9.5" />
      <Pane x={2.5} y={10.5} width={11} height={2.5} active={active} />
    </IconFrame>
  );
}

function PreviewToggleIcon({ active }: ToggleIconProps) {
  return (
    <IconFrame>
      {windowFrame}
      <line x1="10.5" y1="2.5" x2="10.5" y2="13.5" />
      <Pane x={11.5} y={3.5} width={2.5} height={9} active={active} />
    </IconFrame>
  );
}

function ResetLayoutIcon() {
  return (
    <IconFrame>
      <rect x="2.5" y="3" width="4" height="10" rx="1.25" />
      <rect x="7.5" y="3" width="6" height="4.25" rx="1.25" />
      <rect x="7.5" y="8.75" width="6" height="4.25" rx="1.25" />
    </IconFrame>
  );
}

export { BottomPanelToggleIcon, PreviewToggleIcon, ResetLayoutIcon, SidebarToggleIcon };
