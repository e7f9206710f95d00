// Puts the workbench's first frame into the page: an inline script at the top of the head, ahead
// of the stylesheet, that applies the stored theme and shows the frame of the stored layout
// (web/src/firstFrame/showFirstFrame.ts), that adds the interface's module script only once
// that frame has been painted (web/src/firstFrame/loadAfterFirstPaint.ts), and that drops the
// clicks and keys aimed at the frame (web/src/firstFrame/holdInputUntilLive.ts). The frames are the
// interface's own components rendered at build time; the development server gets the theme and
// the hold on input alone, and keeps its module script as it is.
import { fileURLToPath } from 'node:url';
import { Worker } from 'node:worker_threads';
import { build, type Plugin, type Rollup } from 'vite';

type OutputBundle = Rollup.OutputBundle;

/** The frames as showFirstFrame takes them (web/src/firstFrame/showFirstFrame.ts). */
interface FirstFrames {
  base: string;
  frames: (string | [number, number])[][];
  byLayout: Record<string, number>;
}

const webRoot = fileURLToPath(new URL('..', import.meta.url));
const headModule = fileURLToPath(new URL('../src/firstFrame/headScript.ts', import.meta.url));
const renderModule = fileURLToPath(
  new URL('../src/firstFrame/renderFirstFrames.tsx', import.meta.url),
);
const worker = new URL('./firstFrameWorker.mjs', import.meta.url);
// Right after the character set, which has to stay within the page's first 1,024 bytes.
const headStart = '<meta charset="UTF-8" />';

function renderFirstFrames(): Promise<FirstFrames> {
  return new Promise((resolve, reject) => {
    const thread = new Worker(worker, { workerData: { root: webRoot, renderModule } });
    thread.once('message', (frames) => {
      resolve(frames);
      void thread.terminate();
    });
    thread.once('error', reject);
    thread.once('exit', (code) => reject(new Error(`the first frame renderer ended (${code})`)));
  });
}

// The module as one classic script: it runs while the page is parsed, before any module.
async function showScript(): Promise<string> {
  const output = await build({
    configFile: false,
    root: webRoot,
    logLevel: 'warn',
    build: {
      write: false,
      emptyOutDir: false,
      minify: true,
      lib: { entry: headModule, formats: ['iife'], name: 'firstFrame' },
      rolldownOptions: { output: { charset: 'ascii' } },
    },
  });
  const results = Array.isArray(output) ? output : [output];
  for (const result of results) {
    if (!('output' in result)) continue;
    const chunk = result.output.find((item) => item.type === 'chunk');
    if (chunk && chunk.type === 'chunk') return chunk.code;
  }
  throw new Error('the first frame script was not built');
}

// JSON inside a script element: "<" is escaped so that no "</script>" or "<!--" can end it, and
// every character beyond ASCII too, which keeps the script one byte a character in the web view.
function scriptLiteral(value: unknown): string {
  return JSON.stringify(value).replace(
    /[<\u0080-\uffff]/g,
    (character) => `\\u${character.charCodeAt(0).toString(16).padStart(4, '0')}`,
  );
}

// The module script that the build put into the page; the head script adds it later.
const moduleScript = /<script type="module" crossorigin src="([^"]+)"><\/script>\s*/;

// The interface font's Latin face draws the text of every first frame, Chinese ones included
// (their digits and Latin letters). Asked for with the stylesheet instead of after the first
// layout, it is there when that frame is painted.
const firstFrameFont = '@fontsource-variable/inter/files/inter-latin-wght-normal.woff2';

function fontPreload(bundle: OutputBundle | undefined): string {
  const font = Object.values(bundle ?? {}).find(
    (output) =>
      output.type === 'asset' &&
      output.originalFileNames.some((name) => name.endsWith(firstFrameFont)),
  );
  if (!font) throw new Error(`the build has no ${firstFrameFont}`);
  return `<link rel="preload" href="./${font.fileName}" as="font" type="font/woff2" crossorigin />`;
}

export function firstFramePlugin(): Plugin {
  let building = false;
  let developmentScript: Promise<string> | undefined;
  return {
    name: 'fenwara-first-frame',
    configResolved(config) {
      building = config.command === 'build';
    },
    transformIndexHtml: {
      order: 'post',
      async handler(html, context) {
        // The application's page only; test pages built with the same configuration stay as they are.
        if (context.path !== '/index.html') return html;
        if (!html.includes(headStart)) throw new Error(`the page has no ${headStart}`);
        if (building) {
          const found = moduleScript.exec(html);
          if (!found) throw new Error('the page has no module script');
          html = html.replace(found[0], '');
          const [frames, code] = await Promise.all([renderFirstFrames(), showScript()]);
          // The script is asked for first: a frame that fails to show must not keep it away.
          const script =
            `(function(){${code}\nfirstFrame.loadAfterFirstPaint(${scriptLiteral(found[1])});` +
            `firstFrame.holdInputUntilLive();` +
            `firstFrame.showFirstFrame(${scriptLiteral(frames)})})()`;
          return html.replace(
            headStart,
            `${headStart}<script>${script}</script>${fontPreload(context.bundle)}`,
          );
        }
        developmentScript ??= showScript();
        const script =
          `(function(){${await developmentScript}\n` +
          `firstFrame.holdInputUntilLive();firstFrame.showFirstFrame(null)})()`;
        return html.replace(headStart, `${headStart}<script>${script}</script>`);
      },
    },
  };
}
