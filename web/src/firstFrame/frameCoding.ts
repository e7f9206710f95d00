// The first frames of all layouts travel in the page as one markup and, for each other layout,
// the few places where its markup differs: a copy of a stretch of the first markup, or a text of
// its own. A frame in another language or with another panel flag then costs the attributes and
// texts that change, not another copy of the workbench.

/** A stretch [start, end) of the base markup, or a text of the frame's own. */
export type FrameOp = string | [number, number];

export function decodeFrame(base: string, ops: readonly FrameOp[]): string {
  let markup = '';
  for (const op of ops) markup += typeof op === 'string' ? op : base.slice(op[0], op[1]);
  return markup;
}

// Tag openings, one attribute each, tag ends and texts: a changed attribute or text is one token.
const tokenPattern = /<\/?[^\s/>]+|\s+[^\s=/>]+(?:="[^"]*")?|\s*\/?>|[^<]+|</g;

function tokens(markup: string): string[] {
  return markup.match(tokenPattern) ?? [];
}

/**
 * The ops that rebuild `markup` from `base`: the tokens the two have in common, chosen to cover as
 * many characters as can be (a long class list outweighs a short attribute), are copied.
 */
export function encodeFrame(base: string, markup: string): FrameOp[] {
  const from = tokens(base);
  const to = tokens(markup);
  if (from.join('') !== base || to.join('') !== markup) return [markup];

  // Common subsequence of the two token lists with the most characters, filled from the back.
  const width = to.length + 1;
  const common = new Uint32Array((from.length + 1) * width);
  for (let i = from.length - 1; i >= 0; i--) {
    for (let j = to.length - 1; j >= 0; j--) {
      common[i * width + j] =
        from[i] === to[j]
          ? common[(i + 1) * width + j + 1] + from[i].length
          : Math.max(common[(i + 1) * width + j], common[i * width + j + 1]);
    }
  }

  const offsets: number[] = [0];
  for (const token of from) offsets.push(offsets[offsets.length - 1] + token.length);
  const ops: FrameOp[] = [];
  const copy = (start: number, end: number) => {
    const last = ops[ops.length - 1];
    if (Array.isArray(last) && last[1] === start) last[1] = end;
    else ops.push([start, end]);
  };
  const own = (text: string) => {
    const last = ops.length - 1;
    if (typeof ops[last] === 'string') ops[last] += text;
    else ops.push(text);
  };
  let i = 0;
  let j = 0;
  while (j < to.length) {
    if (i < from.length && from[i] === to[j]) {
      copy(offsets[i], offsets[i + 1]);
      i++;
      j++;
    } else if (i < from.length && common[(i + 1) * width + j] >= common[i * width + j + 1]) {
      i++;
    } else {
      own(to[j]);
      j++;
    }
  }
  return ops;
}
