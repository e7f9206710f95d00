import { chromium, type Browser } from 'playwright-core';

// Debian's own Chromium; the flags keep it off the (closed) network and out of first-run work.
// No name but the loopback address resolves, so a request that a test does not answer itself
// (the start-up release check, for one) fails at once instead of reaching the internet.
export const chromiumFlags = [
  '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
];

export function launchChromium(): Promise<Browser> {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: chromiumFlags });
}
