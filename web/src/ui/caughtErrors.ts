import type { Component } from 'react';
import { ErrorBoundary } from './ErrorBoundary';

/**
 * For the page's root: an error that one of the interface's boundaries caught has been logged by
 * that boundary; anything caught elsewhere is logged as React would.
 */
export function logCaughtElsewhere(
  thrown: unknown,
  info: { errorBoundary?: Component<unknown> | undefined },
): void {
  if (!(info.errorBoundary instanceof ErrorBoundary)) console.error(thrown);
}
