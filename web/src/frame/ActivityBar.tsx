import type { ReactNode } from 'react';
import { CircleHelpIcon, LinkIcon } from 'lucide-react';
import { lookupText } from '../i18n';
import { useAppStore } from '../store';
import { Button } from '../ui/Button';
import { mergeClassNames } from '../ui/mergeClassNames';
import { Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from '../ui/Tooltip';

interface ActivityButtonProps {
  label: string;
  marked: boolean;
  onClick: () => void;
  children: ReactNode;
}

function ActivityButton({ label, marked, onClick, children }: ActivityButtonProps) {
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <Button
          variant="ghost"
          aria-label={label}
          aria-current={marked ? 'page' : undefined}
          data-marked={marked || undefined}
          className={mergeClassNames(
            "relative size-10 rounded-none p-0 [&_svg:not([class*='size-'])]:size-5",
            marked &&
              'text-primary before:absolute before:inset-y-0 before:left-0 before:w-0.5 before:bg-primary hover:text-primary',
          )}
          onClick={onClick}
        >
          {children}
        </Button>
      </TooltipTrigger>
      <TooltipContent side="right">{label}</TooltipContent>
    </Tooltip>
  );
}

function ActivityBar() {
  const activeView = useAppStore((state) => state.activeView);
  const sidebarVisible = useAppStore((state) => state.sidebarVisible);
  const locale = useAppStore((state) => state.locale);
  const setActiveView = useAppStore((state) => state.setActiveView);
  const setSidebarVisible = useAppStore((state) => state.setSidebarVisible);
  const setActiveHelpTopic = useAppStore((state) => state.setActiveHelpTopic);

  const showExplorer = () => {
    if (activeView === 'explorer' && sidebarVisible) {
      setSidebarVisible(false);
      return;
    }
    // Leaving help restores the remembered flags; the explorer itself always opens.
    setActiveView('explorer');
    setSidebarVisible(true);
  };

  return (
    <TooltipProvider delayDuration={0}>
      <nav
        data-slot="activity-bar"
        className="flex w-12 shrink-0 flex-col items-center gap-1 border-r bg-muted/30 py-2"
      >
        <ActivityButton
          label={lookupText(locale, 'activity.explorer')}
          marked={activeView === 'explorer'}
          onClick={showExplorer}
        >
          <LinkIcon />
        </ActivityButton>
        <ActivityButton
          label={lookupText(locale, 'activity.help')}
          marked={activeView === 'help'}
          onClick={() => setActiveHelpTopic('user-guide')}
        >
          <CircleHelpIcon />
        </ActivityButton>
      </nav>
    </TooltipProvider>
  );
}

export { ActivityBar };
