import { ThemeProvider } from '../theme/ThemeProvider';
import { TooltipProvider } from '../ui/Tooltip';
import { AppRoot } from './AppRoot';

/** The whole interface with its providers, as the page mounts it. */
function InterfaceTree() {
  return (
    <ThemeProvider>
      <TooltipProvider>
        <AppRoot />
      </TooltipProvider>
    </ThemeProvider>
  );
}

export { InterfaceTree };
