// Tells the window when the page has begun and finished handling each key and press the user gave,
// so that it can hold a click back until the keys typed before it are in their field (the window's
// InputOrder says why). Listens first, on the window in the capture phase, before the page's own.
(() => {
  'use strict';
  const channel = window.webkit.messageHandlers.fenwaraInput;
  const tell = (word) => channel.postMessage(word);
  // The task that runs an event also inserts a key's text and moves the focus for a press, and the
  // engine takes the next event only after that task.
  const once = (word) => setTimeout(() => tell(word), 0);
  // A key that types in its own task is told at its input event, or once that task is over for a
  // key that types nothing (Shift, an arrow). The engine paints between keys: telling at the input
  // event lets a held click go one paint sooner.
  let typing = 0;
  const typed = () => {
    if (typing === 0) return;
    typing -= 1;
    tell('key');
  };
  // An input method's text comes in an event of its own after its keydown, and a dead key's in none.
  const composedTextWaitMs = 100;

  function onceComposedTextIsIn() {
    let timer = 0;
    const done = () => {
      window.removeEventListener('input', done, true);
      window.removeEventListener('compositionend', done, true);
      clearTimeout(timer);
      once('key');
    };
    window.addEventListener('input', done, true);
    window.addEventListener('compositionend', done, true);
    timer = setTimeout(done, composedTextWaitMs);
  }

  window.addEventListener(
    'keydown',
    (event) => {
      if (!event.isTrusted) return;
      tell('began');
      if (event.isComposing || event.keyCode === 229) {
        onceComposedTextIsIn();
      } else {
        typing += 1;
        setTimeout(typed, 0);
      }
    },
    true,
  );
  window.addEventListener(
    'input',
    (event) => {
      if (event.isTrusted) typed();
    },
    true,
  );
  // pointerdown reaches listeners where mousedown may not (the page may cancel the latter).
  window.addEventListener(
    'pointerdown',
    (event) => {
      if (!event.isTrusted) return;
      tell('began');
      once('press');
    },
    true,
  );
  // The window gives a held drag or wheel on one event at a time, each once the page has had the
  // last.
  for (const type of ['pointermove', 'pointerup', 'wheel']) {
    window.addEventListener(
      type,
      (event) => {
        if (event.isTrusted) once('pointer');
      },
      { capture: true, passive: true },
    );
  }
})();
