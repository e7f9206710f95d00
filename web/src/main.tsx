import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { StartPage } from './frame/StartPage';
import './styles.css';

const container = document.getElementById('root');
if (container) {
  createRoot(container).render(
    <StrictMode>
      <StartPage />
    </StrictMode>,
  );
}
