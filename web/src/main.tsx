import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AppRoot } from './frame/AppRoot';
import { startTitleSync } from './frame/windowTitle';
import { ThemeProvider } from './theme/ThemeProvider';
import { TooltipProvider } from './ui/Tooltip';
import './styles.css';

// The store has restored itself while its module loaded; the title follows before the first paint.
startTitleSync();

const container = document.getElementById('root');
if (container) {
  createRoot(container).render(
    <StrictMode>
      <ThemeProvider>
        <TooltipProvider>
          <AppRoot />
        </TooltipProvider>
      </ThemeProvider>
    </StrictMode>,
  );
}
