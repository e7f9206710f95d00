// The drawing carries its own colours, the same on screen in either theme and in the reports.
export const diagramColors = Object.freeze({
  fg: '#171717',
  muted: '#737373',
  border: '#e5e5e5',
  spec: '#ea580c',
  posFill: '#fecaca',
  posStroke: '#fca5a5',
  negFill: '#bfdbfe',
  negStroke: '#93c5fd',
  red: '#ef4444',
  blue: '#3b82f6',
});

export const diagramFontFamily = 'ui-monospace, monospace';

/** What the drawing lies on: the reports' paper, and its backdrop on screen. */
export const diagramPaper = '#ffffff';
