// Draws the reports' own SVG pictures (the chain diagram and the distribution chart) straight onto
// a 2D canvas. Decoding SVG text as an image costs the web view a document, a layout and a
// render per picture, most of a chain report's time in the program; the pictures use a handful
// of elements that the canvas draws directly. Anything outside that handful makes the painter
// decline, and the caller decodes the picture as an image instead.

interface SvgNode {
  name: string;
  attributes: Record<string, string>;
  children: SvgNode[];
  /** Text content, for text nodes (name "#text"). */
  text?: string;
}

const entities: Record<string, string> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };

function decodeEntities(text: string): string {
  return text.replace(/&(#x[0-9a-f]+|#\d+|\w+);/gi, (whole, entity: string) => {
    if (entity[0] === '#') {
      const code =
        entity[1] === 'x' || entity[1] === 'X'
          ? parseInt(entity.slice(2), 16)
          : parseInt(entity.slice(1), 10);
      return Number.isFinite(code) ? String.fromCodePoint(code) : whole;
    }
    return entities[entity] ?? whole;
  });
}

const tagPattern =
  /<!--[\s\S]*?-->|<\?[\s\S]*?\?>|<(\/?)([A-Za-z][\w:.-]*)((?:\s+[\w:.-]+\s*=\s*(?:"[^"]*"|'[^']*'))*)\s*(\/?)>|([^<]+)/g;
const attributePattern = /([\w:.-]+)\s*=\s*(?:"([^"]*)"|'([^']*)')/g;

/** The element tree of SVG text, or null when the text is not well-formed as far as it reads. */
export function parseSvg(svg: string): SvgNode | null {
  const root: SvgNode = { name: '#root', attributes: {}, children: [] };
  const open: SvgNode[] = [root];
  let consumed = 0;
  for (const match of svg.matchAll(tagPattern)) {
    if (match.index !== consumed) return null;
    consumed = match.index + match[0].length;
    const [, closing, name, attributeText, selfClosing, text] = match;
    const parent = open[open.length - 1];
    if (text !== undefined) {
      if (text.trim() !== '') {
        parent.children.push({
          name: '#text',
          attributes: {},
          children: [],
          text: decodeEntities(text),
        });
      }
      continue;
    }
    if (name === undefined) continue;
    if (closing) {
      if (parent.name !== name) return null;
      open.pop();
      continue;
    }
    const attributes: Record<string, string> = {};
    for (const [, key, double, single] of (attributeText ?? '').matchAll(attributePattern)) {
      attributes[key] = decodeEntities(double ?? single ?? '');
    }
    const node: SvgNode = { name, attributes, children: [] };
    parent.children.push(node);
    if (!selfClosing) open.push(node);
  }
  if (consumed !== svg.length || open.length !== 1) return null;
  const svgRoot = root.children.find((child) => child.name === 'svg');
  return svgRoot ?? null;
}

// Presentation attributes that children take from their parents.
const inherited = [
  'fill',
  'stroke',
  'stroke-width',
  'stroke-dasharray',
  'stroke-opacity',
  'fill-opacity',
  'font-size',
  'font-family',
  'font-weight',
  'text-anchor',
  'dominant-baseline',
] as const;
type Style = Partial<Record<(typeof inherited)[number], string>>;

// Attributes that change nothing drawn.
const inert = new Set(['xmlns', 'role', 'aria-label', 'id', 'class', 'version', 'xmlns:xlink']);
const known = new Set<string>([
  ...inherited,
  ...inert,
  'opacity',
  'x',
  'y',
  'x1',
  'y1',
  'x2',
  'y2',
  'width',
  'height',
  'rx',
  'ry',
  'cx',
  'cy',
  'r',
  'points',
  'd',
  'dx',
  'viewBox',
  'patternUnits',
  'patternTransform',
]);
const drawable = new Set([
  'svg',
  'g',
  'defs',
  'pattern',
  'line',
  'rect',
  'polygon',
  'polyline',
  'path',
  'circle',
  'text',
  'tspan',
  '#text',
]);

/** Whether the painter draws every element and attribute of the tree as SVG would. */
function canPaint(node: SvgNode, root = true): boolean {
  if (!drawable.has(node.name) || (node.name === 'svg') !== root) return false;
  if (!Object.keys(node.attributes).every((key) => known.has(key))) return false;
  if (node.name === 'pattern') {
    const units = node.attributes.patternUnits;
    const transform = node.attributes.patternTransform;
    if (units !== 'userSpaceOnUse') return false;
    if (transform !== undefined && !/^\s*rotate\(\s*-?[\d.]+\s*\)\s*$/.test(transform)) {
      return false;
    }
  }
  return node.children.every((child) => canPaint(child, false));
}

const number = (value: string | undefined, fallback = 0): number => {
  const parsed = value === undefined ? NaN : parseFloat(value);
  return Number.isFinite(parsed) ? parsed : fallback;
};

function pointsOf(value: string | undefined): number[] {
  return (value ?? '')
    .split(/[\s,]+/)
    .filter((part) => part !== '')
    .map(Number);
}

/** A 2D context on the page or in a worker. */
export type Context2D = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

/** A canvas of the size, off screen where the platform has one (in a worker it must). */
function canvasOfSize(width: number, height: number): HTMLCanvasElement | OffscreenCanvas {
  if (typeof OffscreenCanvas === 'function') return new OffscreenCanvas(width, height);
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

interface Paint {
  context: Context2D;
  /** Pixels per SVG unit. */
  scale: number;
  patterns: Map<string, SvgNode>;
  made: Map<string, CanvasPattern | null>;
}

function colourOf(paint: Paint, value: string | undefined): string | CanvasPattern | null {
  if (value === undefined || value === 'none' || value === 'transparent') return null;
  const reference = /^url\(#([^)]+)\)$/.exec(value.trim());
  if (!reference) return value;
  const id = reference[1];
  if (!paint.made.has(id)) paint.made.set(id, makePattern(paint, paint.patterns.get(id)));
  return paint.made.get(id) ?? null;
}

/** A tile of the pattern at the picture's resolution, repeated in the picture's units. */
function makePattern(paint: Paint, node: SvgNode | undefined): CanvasPattern | null {
  if (!node) return null;
  const width = number(node.attributes.width);
  const height = number(node.attributes.height);
  if (width <= 0 || height <= 0) return null;
  const tile = canvasOfSize(
    Math.max(1, Math.round(width * paint.scale)),
    Math.max(1, Math.round(height * paint.scale)),
  );
  const context = tile.getContext('2d') as Context2D | null;
  if (!context) return null;
  context.scale(tile.width / width, tile.height / height);
  const tilePaint: Paint = { ...paint, context };
  for (const child of node.children) drawNode(tilePaint, child, {});
  const pattern = paint.context.createPattern(tile, 'repeat');
  if (!pattern) return null;
  const angle = /rotate\(\s*(-?[\d.]+)\s*\)/.exec(node.attributes.patternTransform ?? '');
  const matrix = new DOMMatrix()
    .rotateSelf(angle ? Number(angle[1]) : 0)
    .scaleSelf(width / tile.width, height / tile.height);
  pattern.setTransform(matrix);
  return pattern;
}

function styleOf(node: SvgNode, parent: Style): Style {
  const style: Style = { ...parent };
  for (const key of inherited) {
    const value = node.attributes[key];
    if (value !== undefined) style[key] = value;
  }
  return style;
}

function fillAndStroke(paint: Paint, style: Style, opacity: number, path: Path2D): void {
  const { context } = paint;
  const fill = colourOf(paint, style.fill ?? '#000000');
  if (fill !== null) {
    context.globalAlpha = opacity * number(style['fill-opacity'], 1);
    context.fillStyle = fill;
    context.fill(path);
  }
  const stroke = colourOf(paint, style.stroke);
  const width = number(style['stroke-width'], 1);
  if (stroke !== null && width > 0) {
    context.globalAlpha = opacity * number(style['stroke-opacity'], 1);
    context.strokeStyle = stroke;
    context.lineWidth = width;
    const dashes = pointsOf(style['stroke-dasharray']).filter((value) => value >= 0);
    context.setLineDash(dashes.some((value) => value > 0) ? dashes : []);
    context.stroke(path);
    context.setLineDash([]);
  }
  context.globalAlpha = 1;
}

function roundedRect(x: number, y: number, width: number, height: number, rx: number, ry: number) {
  const path = new Path2D();
  if (rx <= 0 || ry <= 0) {
    path.rect(x, y, width, height);
    return path;
  }
  const a = Math.min(rx, width / 2);
  const b = Math.min(ry, height / 2);
  path.moveTo(x + a, y);
  path.lineTo(x + width - a, y);
  path.ellipse(x + width - a, y + b, a, b, 0, -Math.PI / 2, 0);
  path.lineTo(x + width, y + height - b);
  path.ellipse(x + width - a, y + height - b, a, b, 0, 0, Math.PI / 2);
  path.lineTo(x + a, y + height);
  path.ellipse(x + a, y + height - b, a, b, 0, Math.PI / 2, Math.PI);
  path.lineTo(x, y + b);
  path.ellipse(x + a, y + b, a, b, 0, Math.PI, (3 * Math.PI) / 2);
  path.closePath();
  return path;
}

function shapePath(node: SvgNode): Path2D | null {
  const a = node.attributes;
  switch (node.name) {
    case 'line': {
      const path = new Path2D();
      path.moveTo(number(a.x1), number(a.y1));
      path.lineTo(number(a.x2), number(a.y2));
      return path;
    }
    case 'rect': {
      const width = number(a.width);
      const height = number(a.height);
      if (width <= 0 || height <= 0) return null;
      const rx = a.rx ?? a.ry;
      const ry = a.ry ?? a.rx;
      return roundedRect(number(a.x), number(a.y), width, height, number(rx), number(ry));
    }
    case 'circle': {
      const r = number(a.r);
      if (r <= 0) return null;
      const path = new Path2D();
      path.arc(number(a.cx), number(a.cy), r, 0, 2 * Math.PI);
      return path;
    }
    case 'polygon':
    case 'polyline': {
      const points = pointsOf(a.points);
      if (points.length < 4) return null;
      const path = new Path2D();
      path.moveTo(points[0], points[1]);
      for (let i = 2; i + 1 < points.length; i += 2) path.lineTo(points[i], points[i + 1]);
      if (node.name === 'polygon') path.closePath();
      return path;
    }
    case 'path':
      return a.d ? new Path2D(a.d) : null;
    default:
      return null;
  }
}

const anchors: Record<string, CanvasTextAlign> = { start: 'left', middle: 'center', end: 'right' };
const baselines: Record<string, CanvasTextBaseline> = {
  auto: 'alphabetic',
  alphabetic: 'alphabetic',
  middle: 'middle',
  central: 'middle',
  hanging: 'hanging',
  'text-top': 'top',
  'text-bottom': 'bottom',
};

interface TextRun {
  text: string;
  style: Style;
  dx: number;
  width: number;
}

function fontOf(style: Style): string {
  const weight = style['font-weight'] ?? 'normal';
  const size = number(style['font-size'], 16);
  return `${weight} ${size}px ${style['font-family'] ?? 'sans-serif'}`;
}

/** The runs of a text element: its own text and its tspans, with their styles and shifts. */
function textRuns(node: SvgNode, style: Style, runs: TextRun[], dx = 0): void {
  let shift = dx;
  for (const child of node.children) {
    if (child.name === '#text') {
      runs.push({ text: child.text ?? '', style, dx: shift, width: 0 });
      shift = 0;
    } else if (child.name === 'tspan') {
      textRuns(child, styleOf(child, style), runs, number(child.attributes.dx));
    }
  }
}

function drawText(paint: Paint, node: SvgNode, style: Style, opacity: number): void {
  const { context } = paint;
  const runs: TextRun[] = [];
  textRuns(node, style, runs, number(node.attributes.dx));
  // Blanks collapse as SVG collapses them.
  for (const run of runs) run.text = run.text.replace(/\s+/g, ' ');
  if (runs.length > 0) {
    runs[0].text = runs[0].text.trimStart();
    runs[runs.length - 1].text = runs[runs.length - 1].text.trimEnd();
  }
  let total = 0;
  for (const run of runs) {
    context.font = fontOf(run.style);
    run.width = context.measureText(run.text).width;
    total += run.dx + run.width;
  }
  const anchor = anchors[style['text-anchor'] ?? 'start'] ?? 'left';
  let x = number(node.attributes.x);
  if (anchor === 'center') x -= total / 2;
  else if (anchor === 'right') x -= total;
  const y = number(node.attributes.y);
  context.textAlign = 'left';
  context.textBaseline = baselines[style['dominant-baseline'] ?? 'auto'] ?? 'alphabetic';
  for (const run of runs) {
    x += run.dx;
    const fill = colourOf(paint, run.style.fill ?? '#000000');
    if (fill !== null && run.text !== '') {
      context.font = fontOf(run.style);
      context.globalAlpha = opacity * number(run.style['fill-opacity'], 1);
      context.fillStyle = fill;
      context.fillText(run.text, x, y);
    }
    x += run.width;
  }
  context.globalAlpha = 1;
}

function drawNode(paint: Paint, node: SvgNode, parent: Style, parentOpacity = 1): void {
  if (node.name === 'defs' || node.name === 'pattern') return;
  const style = styleOf(node, parent);
  const opacity = parentOpacity * number(node.attributes.opacity, 1);
  if (node.name === 'g' || node.name === 'svg') {
    for (const child of node.children) drawNode(paint, child, style, opacity);
    return;
  }
  if (node.name === 'text') {
    drawText(paint, node, style, opacity);
    return;
  }
  const path = shapePath(node);
  if (path) fillAndStroke(paint, style, opacity, path);
}

function collectPatterns(node: SvgNode, patterns: Map<string, SvgNode>): void {
  if (node.name === 'pattern' && node.attributes.id) patterns.set(node.attributes.id, node);
  for (const child of node.children) collectPatterns(child, patterns);
}

/** Draws a picture over the canvas area of width × height pixels from its top left corner. */
export type PictureDrawing = (context: Context2D, width: number, height: number) => void;

/**
 * The drawing of the SVG with its view box stretched over the area it is given, as an image
 * drawn at that size would be; null when the SVG uses anything this painter does not draw.
 */
export function svgPainter(svg: string): PictureDrawing | null {
  const root = parseSvg(svg);
  if (!root || !canPaint(root)) return null;
  const viewBox = pointsOf(root.attributes.viewBox);
  const [minX, minY, boxWidth, boxHeight] =
    viewBox.length === 4 && viewBox[2] > 0 && viewBox[3] > 0
      ? viewBox
      : [0, 0, number(root.attributes.width, 800), number(root.attributes.height, 200)];
  const patterns = new Map<string, SvgNode>();
  collectPatterns(root, patterns);
  return (context, width, height) => {
    context.save();
    try {
      context.scale(width / boxWidth, height / boxHeight);
      context.translate(-minX, -minY);
      const paint: Paint = {
        context,
        scale: Math.max(width / boxWidth, height / boxHeight),
        patterns,
        made: new Map(),
      };
      for (const child of root.children) drawNode(paint, child, styleOf(root, {}));
    } finally {
      context.restore();
    }
  };
}

/** The drawing on a white area of width × height pixels at the top left; nothing falls outside. */
export function paintOnWhite(
  context: Context2D,
  draw: PictureDrawing,
  width: number,
  height: number,
): void {
  context.save();
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, width, height);
  context.beginPath();
  context.rect(0, 0, width, height);
  context.clip();
  draw(context, width, height);
  context.restore();
}
