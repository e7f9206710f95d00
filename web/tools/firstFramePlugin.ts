// Puts the workbench's first frame into the page: an inline script at the top of the head, ahead
// of the stylesheet, that applies the stored theme and shows the frame of the stored layout
// before the module script has loaded (web/src/firstFrame/showFirstFrame.ts). The frames are the
// interface's own components rendered at build time; the development server gets the theme alone.
import { fileURLToPath } from 'node:url';
import { Worker } from 'node:worker_threads';
import { build, type Plugin } from 'vite';

/** The frames as showFirstFrame takes them (web/src/firstFrame/showFirstFrame.ts). */
interface FirstFrames {
  base: string;
  frames: (string | [number, number])[][];
  byLayout: Record<string, number>;
}

const webRoot = fileURLToPath(new URL('..', import.meta.url));
const showModule = fileURLToPath(new URL('../src/firstFrame/showFirstFrame.ts', import.meta.url));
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
      lib: { entry: showModule, formats: ['iife'], name: 'firstFrame' },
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

// JSON inside a script element: "<" is escaped so that no "</script>" or "<!--" can end it.
function scriptLiteral(value: unknown): string {
  return JSON.stringify(value).replace(/</g, '\\u003c');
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
        let script: string;
        if (building) {
          const [frames, code] = await Promise.all([renderFirstFrames(), showScript()]);
          script = `(function(){${code}\nfirstFrame.showFirstFrame(${scriptLiteral(frames)})})()`;
        } else {
          developmentScript ??= showScript();
          script = `(function(){${await developmentScript}\nfirstFrame.showFirstFrame(null)})()`;
        }
        return html.replace(headStart, `${headStart}<script>${script}</script>`);
      },
    },
  };
}
