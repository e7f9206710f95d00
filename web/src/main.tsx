import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { InterfaceTree } from './frame/InterfaceTree';
import { startTitleSync } from './frame/windowTitle';
import { logCaughtElsewhere } from './ui/caughtErrors';
import './styles.css';

// The store has restored itself while its module loaded; the title follows before the first paint.
startTitleSync();

// The root holds the workbench's frame that the page showed before this script ran; React's first
// commit replaces it in one step, so no frame between the two is ever painted.
const container = document.getElementById('root');
if (container) {
  createRoot(container, { onCaughtError: logCaughtElsewhere }).render(
    <StrictMode>
      <InterfaceTree />
    </StrictMode>,
  );
}
