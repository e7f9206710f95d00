import type { ComponentProps } from 'react';
import Markdown, { defaultUrlTransform } from 'react-markdown';
import rehypeKatex from 'rehype-katex';
import remarkGfm from 'remark-gfm';
import remarkMath from 'remark-math';
import { mergeClassNames } from '../ui/mergeClassNames';
import { guideMarkdownElements } from './guideMarkdownElements';
import './guideMath.css';

const remarkPlugins = [remarkGfm, remarkMath];
// Strict first, so that a formula outside standard TeX takes the lenient second pass (and, when
// that fails too, shows its source in red) instead of warning on the console. Sizes written in a
// formula (rules, spaces) are capped and macro expansion is bounded, so that no formula can paint
// a page thousands of pixels across or keep the page busy expanding.
const typesetLimits = { maxSize: 20, maxExpand: 200 };
const rehypePlugins = [
  [rehypeKatex, { strict: 'error', ...typesetLimits }],
] satisfies ComponentProps<typeof Markdown>['rehypePlugins'];

interface GuideMarkdownProps {
  /** One topic's Markdown text. */
  content: string;
  className?: string;
}

/**
 * One guide topic as a styled article. Raw HTML in the text shows as text, and link and image
 * addresses keep their value only without a protocol or with http(s), irc(s), mailto or xmpp.
 * Links to another host (web and scheme-relative addresses) open outside; pictures load only
 * from the page's own host.
 */
export function GuideMarkdown({ content, className }: GuideMarkdownProps) {
  return (
    <article data-slot="guide-article" className={mergeClassNames('max-w-3xl', className)}>
      <Markdown
        remarkPlugins={remarkPlugins}
        rehypePlugins={rehypePlugins}
        components={guideMarkdownElements}
        urlTransform={defaultUrlTransform}
      >
        {content}
      </Markdown>
    </article>
  );
}
