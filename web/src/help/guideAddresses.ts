// Where a link or a picture of the guide leads. The renderer's own filter has already emptied
// addresses with a protocol it does not allow; these rules decide what leaves the application.

// "//host/path" names another host with the page's own protocol; browsers read a backslash there
// as a slash.
function isSchemeRelative(address: string): boolean {
  return /^[/\\]{2}/.test(address);
}

export interface GuideLink {
  href: string;
  /** Outside links open in a new browsing context, which the desktop host hands to the system. */
  outside: boolean;
}

/**
 * A link's address and whether it leads outside. Web addresses lead outside, and so does a
 * scheme-relative one, which is given the https protocol: resolved against the application's own
 * page it would name a page of the application's scheme on another host, or, in a browser, load
 * the other host in place of the guide.
 */
export function guideLink(href: string): GuideLink {
  if (isSchemeRelative(href)) {
    try {
      return { href: new URL(href, 'https://outside.invalid/').href, outside: true };
    } catch {
      // No host that could be named: a link that goes nowhere.
      return { href: '', outside: false };
    }
  }
  return { href, outside: href.startsWith('http') };
}

/**
 * A picture's address when it comes from the page's own host, else nothing: the guide's pictures
 * are the application's own files, and a request to another host would tell that host the guide
 * is being read.
 */
export function guideImageSource(src: string, pageAddress: string): string | undefined {
  if (src === '' || isSchemeRelative(src)) return undefined;
  try {
    const page = new URL(pageAddress);
    const resolved = new URL(src, page);
    return resolved.protocol === page.protocol && resolved.host === page.host ? src : undefined;
  } catch {
    return undefined;
  }
}
