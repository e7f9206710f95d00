import { Component, type ErrorInfo, type ReactNode } from 'react';

interface ErrorBoundaryProps {
  /** Names the place in the one console line that a caught error gets. */
  place: string;
  /** What stands in the place of the children while they cannot render. */
  fallback: (message: string) => ReactNode;
  /** A change of this value renders the children again, for example when a dialog reopens. */
  resetKey?: unknown;
  children?: ReactNode;
}

interface ErrorBoundaryState {
  failure: { message: string } | null;
}

/** The text of whatever was thrown: an error's message, or the thrown value itself as text. */
function thrownText(thrown: unknown): string {
  if (thrown instanceof Error) return thrown.message || thrown.name;
  try {
    return String(thrown);
  } catch {
    return typeof thrown;
  }
}

/**
 * Keeps a render error inside the part of the window that threw it: the part shows the fallback,
 * everything around it goes on working. Each caught error is logged here, once; the page's root
 * passes caught errors on to nobody else.
 */
class ErrorBoundary extends Component<ErrorBoundaryProps, ErrorBoundaryState> {
  state: ErrorBoundaryState = { failure: null };

  static getDerivedStateFromError(thrown: unknown): ErrorBoundaryState {
    return { failure: { message: thrownText(thrown) } };
  }

  componentDidCatch(thrown: unknown, info: ErrorInfo) {
    console.error(`${this.props.place} could not be shown:`, thrown, info.componentStack ?? '');
  }

  // Only a failure that stood before this update is cleared: the update that changed the key may
  // be the very one that failed, and clearing that would render, fail and log it again.
  componentDidUpdate(previous: ErrorBoundaryProps, previousState: ErrorBoundaryState) {
    if (
      this.state.failure &&
      previousState.failure &&
      !Object.is(previous.resetKey, this.props.resetKey)
    ) {
      this.setState({ failure: null });
    }
  }

  render() {
    const { failure } = this.state;
    return failure ? this.props.fallback(failure.message) : this.props.children;
  }
}

export { ErrorBoundary };
export type { ErrorBoundaryProps };
