// The interface's script is fetched, parsed and run once the first frame is on screen: loaded
// with the page, that work held the frame back by as long as it took.

/** Adds the module script `src` to the page after its next painted frame. */
export function loadAfterFirstPaint(src: string): void {
  let added = false;
  const add = () => {
    if (added) return;
    added = true;
    document.removeEventListener('visibilitychange', add);
    const script = document.createElement('script');
    script.type = 'module';
    script.crossOrigin = '';
    script.src = src;
    document.head.append(script);
  };
  // A page that is not shown paints no frame, so it has none to wait for.
  if (document.visibilityState === 'hidden') {
    add();
    return;
  }
  // A task queued by an animation frame callback runs after that frame has been painted.
  requestAnimationFrame(() => setTimeout(add, 0));
  document.addEventListener('visibilitychange', add);
}
