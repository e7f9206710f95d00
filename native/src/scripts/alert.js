// Alerts become native message boxes that the page does not wait for.
(() => {
  'use strict';
  const bridge = window.__FENWARA_BRIDGE__;

  function show(args, message, buttons) {
    const text = args.length === 0 ? '' : String(message);
    return bridge.invoke('plugin:dialog|message', buttons ? { message: text, buttons } : { message: text });
  }

  window.alert = function alert(message) {
    show(arguments, message).catch(() => {});
  };
  window.confirm = function confirm(message) {
    return show(arguments, message, 'OkCancel').then((accepted) => accepted === true);
  };
})();
