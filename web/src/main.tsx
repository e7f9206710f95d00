import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { StartPage } from './frame/StartPage';
import { ThemeProvider } from './theme/ThemeProvider';
import { KitPreview } from './ui/KitPreview';
import { TooltipProvider } from './ui/Tooltip';
import './styles.css';

const container = document.getElementById('root');
if (container) {
  createRoot(container).render(
    <StrictMode>
      <ThemeProvider>
        <TooltipProvider>
          <StartPage />
          <KitPreview />
        </TooltipProvider>
      </ThemeProvider>
    </StrictMode>,
  );
}
