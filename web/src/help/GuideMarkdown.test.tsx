// @vitest-environment jsdom
import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { GuideMarkdown } from './GuideMarkdown';

function article(content: string) {
  return render(<GuideMarkdown content={content} />).container.querySelector('article')!;
}

describe('GuideMarkdown pictures', () => {
  it('captions a picture with its alt text', () => {
    const figure = article('![Cp formula](/help/images/cp-formula.en.svg)').querySelector(
      'figure',
    )!;
    expect(figure.querySelector('img')).toHaveAttribute('src', '/help/images/cp-formula.en.svg');
    expect(figure.querySelector('img')).toHaveAttribute('alt', 'Cp formula');
    expect(figure.querySelector('figcaption')).toHaveTextContent('Cp formula');
  });

  it('shows a picture without alt text with no caption', () => {
    const figure = article('![](/help/images/cp-formula.svg)').querySelector('figure')!;
    expect(figure.querySelector('img')).toHaveAttribute('alt', '');
    expect(figure.querySelector('figcaption')).toBeNull();
  });

  it('does not put a picture that stands alone inside a paragraph', () => {
    const shown = article('Before.\n\n![x](/a.svg)\n\nAfter.');
    expect(shown.querySelector('p figure')).toBeNull();
    expect(shown.querySelectorAll('p')).toHaveLength(2);
  });
});

describe('GuideMarkdown addresses', () => {
  it.each([
    ['[web](https://example.com/a)', 'https://example.com/a', '_blank', 'noreferrer'],
    ['[web](http://example.com)', 'http://example.com', '_blank', 'noreferrer'],
    ['[anchor](#pass-fail)', '#pass-fail', null, null],
    ['[topic](docs/statistics.md)', 'docs/statistics.md', null, null],
    ['[mail](MAILTO:team@example.com)', 'MAILTO:team@example.com', null, null],
    ['[chat](xmpp:team@example.com)', 'xmpp:team@example.com', null, null],
  ])(
    '%s keeps its address; only web addresses open a new window',
    (markdown, href, target, rel) => {
      const link = article(markdown).querySelector('a')!;
      expect(link.getAttribute('href')).toBe(href);
      expect(link.getAttribute('target')).toBe(target);
      expect(link.getAttribute('rel')).toBe(rel);
    },
  );

  it.each([
    '[run](javascript:alert(1))',
    '[run](JavaScript:alert(1))',
    '[data](data:text/html;base64,PHNjcmlwdD4=)',
    '[file](file:///etc/passwd)',
  ])('%s loses its address but keeps its text', (markdown) => {
    const link = article(markdown).querySelector('a')!;
    expect(link).not.toHaveAttribute('href');
    expect(link.getAttribute('target')).toBeNull();
    expect(link.textContent).not.toBe('');
  });

  it('empties a picture address with a foreign protocol', () => {
    const image = article('![x](javascript:alert(1))').querySelector('img')!;
    expect(image).not.toHaveAttribute('src');
  });

  // Without a protocol of its own such an address names another host: it is an outside link,
  // handed on as https like the other web addresses, never a place the page goes itself.
  it.each([
    ['[x](//evil.example/x)', 'https://evil.example/x', '_blank'],
    ['[x](//evil.example)', 'https://evil.example/', '_blank'],
    // One slash stays on the page's own host, in place.
    ['[x](/evil.example/x)', '/evil.example/x', null],
  ])('%s', (markdown, href, target) => {
    const link = article(markdown).querySelector('a')!;
    expect(link.getAttribute('href')).toBe(href);
    expect(link.getAttribute('target')).toBe(target);
  });

  it.each([
    ['![y](//host.example/y.png)', undefined],
    ['![y](https://host.example/y.png)', undefined],
    ['![y](/help/images/y.svg)', '/help/images/y.svg'],
    ['![y](help/images/y.svg)', 'help/images/y.svg'],
    [`![y](${document.baseURI}help/y.svg)`, `${document.baseURI}help/y.svg`],
  ])("%s loads only from the page's own host", (markdown, src) => {
    const shown = article(markdown);
    expect(shown.querySelector('img')?.getAttribute('src') ?? undefined).toBe(src);
    expect(shown.querySelector('figcaption')).toHaveTextContent('y');
  });
});

describe('GuideMarkdown code', () => {
  it('shows inline code small and a fenced block with a language as a scrolling block', () => {
    const shown = article(
      'Files end in `.fenwara.json`.\n\n```json\n{ "version": 6 }\n```\n\n```\nplain\n```',
    );
    const [inline, fenced, plain] = [...shown.querySelectorAll('code')];
    expect(inline.closest('pre')).toBeNull();
    expect(inline).toHaveClass('text-[11px]');
    expect(fenced.closest('pre')).not.toBeNull();
    expect(fenced).toHaveClass('language-json', 'block', 'overflow-x-auto', 'text-xs');
    expect(fenced).not.toHaveClass('text-[11px]');
    // A fenced block without a language looks like inline code.
    expect(plain).toHaveClass('text-[11px]');
    expect(plain).not.toHaveClass('block');
  });
});

describe('GuideMarkdown text it does not interpret', () => {
  it('shows raw HTML as text', () => {
    const shown = article(
      'Press <kbd>Ctrl</kbd> <img src=x onerror="alert(1)"> now.\n\n<script>alert(1)</script>',
    );
    expect(shown.querySelector('kbd, img, script')).toBeNull();
    expect(shown.textContent).toContain('<kbd>Ctrl</kbd>');
    expect(shown.textContent).toContain('<script>alert(1)</script>');
  });

  it('renders malformed Markdown as the text it is', () => {
    const shown = article('**not closed\n\n| a | b\n| - |\n\n[no address]');
    expect(shown.textContent).toContain('**not closed');
    expect(shown.textContent).toContain('[no address]');
  });
});

describe('GuideMarkdown formulas', () => {
  it('typesets inline and display math', () => {
    const shown = article('Inline $C_p = 1$ here.\n\n$$\nC_{pk} = \\min(a, b)\n$$');
    expect(shown.querySelector('p .katex')).not.toBeNull();
    expect(shown.querySelector('.katex-display .katex')).not.toBeNull();
    expect(shown.querySelector('.katex-error')).toBeNull();
  });

  it('typesets a formula that strict TeX rejects in lenient mode', () => {
    // Chinese outside \text is not standard TeX, but readable.
    const shown = article('$间隙 = g$');
    expect(shown.querySelector('.katex')).not.toBeNull();
    expect(shown.querySelector('.katex-error')).toBeNull();
  });

  it('caps the sizes a formula writes, so a rule cannot cover a page thousands of pixels wide', () => {
    const shown = article('$\\rule{100000em}{100000em}$ and $\\hspace{5000em}x$');
    const sizes = [...shown.querySelectorAll<HTMLElement>('.katex-html [style]')].flatMap(
      (element) => [...element.style.cssText.matchAll(/(-?[\d.]+)em/g)].map((m) => Number(m[1])),
    );
    expect(sizes.length).toBeGreaterThan(0);
    expect(Math.max(...sizes.map(Math.abs))).toBeLessThanOrEqual(21);
  });

  it('refuses a formula whose macros expand too often, and shows its source', () => {
    const runaway = `\\def\\r{x}${'\\r'.repeat(500)}`;
    const shown = article(`$${runaway}$`);
    expect(shown.querySelector('.katex-error')?.textContent).toBe(runaway);
  });

  it('shows a formula that cannot be typeset as its red source, and the rest as usual', () => {
    const shown = article('Before $\\frac{1}{$ after.\n\n## Still here');
    const rejected = shown.querySelector('.katex-error') as HTMLElement;
    expect(rejected.textContent).toBe('\\frac{1}{');
    expect(rejected.style.color).toBe('rgb(204, 0, 0)');
    expect(rejected.title).toMatch(/ParseError/);
    expect(shown.querySelector('h2')).toHaveTextContent('Still here');
  });
});
