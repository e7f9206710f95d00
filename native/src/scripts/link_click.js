// Links that would open a new window (target "_blank", or Ctrl/Shift held) go to the system's
// handler instead of loading in the window.
(() => {
  'use strict';
  const bridge = window.__FENWARA_BRIDGE__;
  const handedOver = new Set(['http:', 'https:', 'mailto:', 'tel:']);

  function anchorOf(event) {
    for (const node of event.composedPath()) {
      if (node && typeof node.nodeName === 'string' && node.nodeName.toUpperCase() === 'A') {
        return node;
      }
    }
    return null;
  }

  // SVG anchors keep their address and target in animated strings.
  function plain(value) {
    return typeof value === 'string' ? value : value && value.baseVal;
  }

  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = anchorOf(event);
    if (!anchor) return;
    const href = plain(anchor.href);
    if (!href) return;
    if (plain(anchor.target) !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(href, document.baseURI);
    } catch {
      return;
    }
    if (!handedOver.has(url.protocol)) return;
    event.preventDefault();
    bridge.invoke('plugin:opener|open_url', { url: url.href }).catch(() => {});
  });
})();
