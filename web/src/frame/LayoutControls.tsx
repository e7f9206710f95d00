import type { ReactNode } from 'react';
import { lookupText } from '../i18n';
import { useAppStore } from '../store';
import { Button } from '../ui/Button';
import { Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from '../ui/Tooltip';
import {
  BottomPanelToggleIcon,
  PreviewToggleIcon,
  ResetLayoutIcon,
  SidebarToggleIcon,
} from './layoutIcons';

interface LayoutControlButtonProps {
  label: string;
  active: boolean;
  onClick: () => void;
  icon: ReactNode;
}

function LayoutControlButton({ label, active, onClick, icon }: LayoutControlButtonProps) {
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <Button
          type="button"
          variant="ghost"
          className="size-7 p-0 text-muted-foreground hover:bg-muted/60 hover:text-foreground aria-pressed:text-foreground dark:hover:bg-muted/60"
          aria-label={label}
          aria-pressed={active}
          onClick={onClick}
        >
          {icon}
        </Button>
      </TooltipTrigger>
      <TooltipContent side="bottom">{label}</TooltipContent>
    </Tooltip>
  );
}

function LayoutControls() {
  const activeView = useAppStore((state) => state.activeView);
  const sidebarVisible = useAppStore((state) => state.sidebarVisible);
  const bottomPanelOpen = useAppStore((state) => state.bottomPanelOpen);
  const previewOpen = useAppStore((state) => state.previewOpen);
  const locale = useAppStore((state) => state.locale);
  const resetLayout = useAppStore((state) => state.resetLayout);
  const toggleSidebar = useAppStore((state) => state.toggleSidebar);
  const toggleBottomPanel = useAppStore((state) => state.toggleBottomPanel);
  const togglePreview = useAppStore((state) => state.togglePreview);

  return (
    <TooltipProvider delayDuration={0}>
      <div className="flex items-center gap-0.5 pr-1" data-slot="layout-controls">
        <LayoutControlButton
          label={lookupText(locale, 'layout.reset')}
          active={false}
          onClick={resetLayout}
          icon={<ResetLayoutIcon />}
        />
        {activeView !== 'help' && (
          <>
            <LayoutControlButton
              label={lookupText(locale, 'layout.toggleSidebar')}
              active={sidebarVisible}
              onClick={toggleSidebar}
              icon={<SidebarToggleIcon active={sidebarVisible} />}
            />
            <LayoutControlButton
              label={lookupText(locale, 'layout.toggleBottomPanel')}
              active={bottomPanelOpen}
              onClick={toggleBottomPanel}
              icon={<BottomPanelToggleIcon active={bottomPanelOpen} />}
            />
            <LayoutControlButton
              label={lookupText(locale, 'layout.togglePreview')}
              active={previewOpen}
              onClick={togglePreview}
              icon={<PreviewToggleIcon active={previewOpen} />}
            />
          </>
        )}
      </div>
    </TooltipProvider>
  );
}

export { LayoutControlButton, LayoutControls };
