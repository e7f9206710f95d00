// Runs before any script of the page: marks the page as hosted and installs the bridge.
// Every call is one JSON text to the host; bytes travel as base64 because the channel
// carries text. Rejections are always plain strings.
(() => {
  'use strict';
  const channel = window.webkit.messageHandlers.fenwara;
  const chunkSize = 0x8000;

  function toBase64(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += chunkSize) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + chunkSize));
    }
    return btoa(binary);
  }

  function fromBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  function errorText(error) {
    if (typeof error === 'string') return error;
    if (error && typeof error.message === 'string') return error.message;
    return String(error);
  }

  // Half a surrogate pair has no UTF-8 form: JSON.stringify writes it as a lone \uD8xx escape,
  // which the host's JSON reader refuses, and the whole call would fail. Every text of a call
  // (names, paths, titles, messages) therefore crosses with U+FFFD in its place; a file's content
  // travels as bytes and is not touched.
  const loneSurrogate = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

  function wellFormed(key, value) {
    return typeof value === 'string' ? value.replace(loneSurrogate, '\uFFFD') : value;
  }

  function encode(command, args, options) {
    const envelope = { cmd: String(command) };
    const headers = options && options.headers;
    if (headers) {
      envelope.headers = {};
      for (const [name, value] of Object.entries(headers)) envelope.headers[name] = String(value);
    }
    if (args instanceof Uint8Array) envelope.bytes = toBase64(args);
    else if (args instanceof ArrayBuffer) envelope.bytes = toBase64(new Uint8Array(args));
    else if (args !== undefined) envelope.args = args;
    return JSON.stringify(envelope, wellFormed);
  }

  function decode(reply) {
    const answer = JSON.parse(reply);
    if (typeof answer.err === 'string') throw answer.err;
    if (typeof answer.bytes === 'string') return fromBase64(answer.bytes);
    return answer.ok === undefined ? null : answer.ok;
  }

  function invoke(command, args, options) {
    let message;
    try {
      message = encode(command, args, options);
    } catch (error) {
      return Promise.reject(errorText(error));
    }
    return channel.postMessage(message).then(
      (reply) => {
        try {
          return decode(reply);
        } catch (error) {
          throw errorText(error);
        }
      },
      (error) => {
        throw errorText(error);
      },
    );
  }

  const fixed = { enumerable: false, configurable: false, writable: false };
  Object.defineProperty(window, '__FENWARA_DESKTOP__', { ...fixed, value: true });
  Object.defineProperty(window, '__FENWARA_BRIDGE__', { ...fixed, value: Object.freeze({ invoke }) });
})();
