import type { ComponentProps } from 'react';
import type { Components, ExtraProps } from 'react-markdown';
import { mergeClassNames } from '../ui/mergeClassNames';
import { guideImageSource, guideLink } from './guideAddresses';

type ElementProps<Tag extends keyof React.JSX.IntrinsicElements> = ComponentProps<Tag> & ExtraProps;

/** A paragraph that holds nothing but one picture: a figure may not stand inside a `p`. */
function holdsOnlyAnImage(node: ExtraProps['node']): boolean {
  const children = (node?.children ?? []).filter(
    (child) => !(child.type === 'text' && child.value.trim() === ''),
  );
  return children.length === 1 && children[0].type === 'element' && children[0].tagName === 'img';
}

/** The renderer hands each element its tree node too, which is no attribute of the element. */
function domProps<Props extends ExtraProps>(props: Props): Omit<Props, 'node'> {
  const rest = { ...props };
  delete rest.node;
  return rest;
}

const paragraphLook = 'mb-3 text-sm leading-relaxed text-foreground/90';
const listLook = 'mb-4 space-y-1 pl-5 text-sm';

/** How each Markdown element of the guide looks; elements not named here render plain. */
export const guideMarkdownElements: Components = {
  h1: (props: ElementProps<'h1'>) => (
    <h1 {...domProps(props)} className="mb-4 border-b pb-2 text-xl font-semibold tracking-tight" />
  ),
  h2: (props: ElementProps<'h2'>) => (
    <h2 {...domProps(props)} className="mt-8 mb-3 text-base font-semibold" />
  ),
  h3: (props: ElementProps<'h3'>) => (
    <h3 {...domProps(props)} className="mt-6 mb-2 text-sm font-semibold" />
  ),
  p: (props: ElementProps<'p'>) =>
    holdsOnlyAnImage(props.node) ? (
      <div {...domProps(props)} className={paragraphLook} />
    ) : (
      <p {...domProps(props)} className={paragraphLook} />
    ),
  ul: (props: ElementProps<'ul'>) => (
    <ul {...domProps(props)} className={mergeClassNames(listLook, 'list-disc')} />
  ),
  ol: (props: ElementProps<'ol'>) => (
    <ol {...domProps(props)} className={mergeClassNames(listLook, 'list-decimal')} />
  ),
  li: (props: ElementProps<'li'>) => <li {...domProps(props)} className="leading-relaxed" />,
  blockquote: (props: ElementProps<'blockquote'>) => (
    <blockquote
      {...domProps(props)}
      className="mb-4 border-l-2 border-primary/40 bg-muted/40 px-3 py-2 text-sm text-muted-foreground"
    />
  ),
  table: (props: ElementProps<'table'>) => (
    <div className="mb-4 overflow-x-auto rounded-sm border">
      <table {...domProps(props)} className="w-full border-collapse text-xs" />
    </div>
  ),
  thead: (props: ElementProps<'thead'>) => (
    <thead {...domProps(props)} className="bg-muted/60 text-left" />
  ),
  th: (props: ElementProps<'th'>) => (
    <th {...domProps(props)} className="border-b px-3 py-2 font-medium" />
  ),
  td: (props: ElementProps<'td'>) => (
    <td {...domProps(props)} className="border-b border-border/60 px-3 py-2" />
  ),
  tr: (props: ElementProps<'tr'>) => <tr {...domProps(props)} className="even:bg-muted/20" />,
  code: ({ className, ...props }: ElementProps<'code'>) => (
    <code
      {...domProps(props)}
      className={mergeClassNames(
        className?.includes('language-')
          ? 'block overflow-x-auto rounded-sm bg-muted px-3 py-2 font-mono text-xs'
          : 'rounded-sm bg-muted px-1 py-0.5 font-mono text-[11px]',
        className,
      )}
    />
  ),
  pre: (props: ElementProps<'pre'>) => <pre {...domProps(props)} className="mb-4" />,
  // An address that the filter emptied leaves a link without one, which goes nowhere.
  a: ({ href, ...props }: ElementProps<'a'>) => {
    const link = guideLink(href ?? '');
    return (
      <a
        {...domProps(props)}
        href={link.href || undefined}
        className="text-primary underline-offset-2 hover:underline"
        {...(link.outside ? { target: '_blank', rel: 'noreferrer' } : {})}
      />
    );
  },
  // A picture from another host is not loaded; its caption still tells what it was.
  img: ({ src, alt }: ElementProps<'img'>) => (
    <figure className="my-4 w-fit max-w-full">
      <img
        src={typeof src === 'string' ? guideImageSource(src, document.baseURI) : undefined}
        alt={alt ?? ''}
        className="max-w-full rounded-sm border bg-background"
      />
      {alt ? (
        <figcaption className="mt-1 text-center text-[11px] text-muted-foreground">
          {alt}
        </figcaption>
      ) : null}
    </figure>
  ),
  hr: (props: ElementProps<'hr'>) => <hr {...domProps(props)} className="my-6 border-border" />,
  strong: (props: ElementProps<'strong'>) => (
    <strong {...domProps(props)} className="font-semibold text-foreground" />
  ),
};
