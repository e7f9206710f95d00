// The platform's own deflate (zlib format), several times faster than deflate in JavaScript. Used
// by the picture workers too: nothing here may pull in the PDF writer.
import { zlibSync } from 'fflate';

/** Whether this platform can deflate natively. */
export function canDeflate(): boolean {
  return typeof CompressionStream === 'function';
}

async function deflateNatively(bytes: Uint8Array): Promise<Uint8Array> {
  // One chunk: fed in the small pieces of a stream, deflate runs several times slower.
  const stream = new CompressionStream('deflate');
  const writer = stream.writable.getWriter();
  writer.write(bytes as Uint8Array<ArrayBuffer>).catch(() => {});
  writer.close().catch(() => {});
  return new Uint8Array(await new Response(stream.readable).arrayBuffer());
}

let failureTold = false;

/**
 * The bytes deflated in the zlib format, as PNG data and PDF streams take them. Where the
 * platform's deflate is missing or fails, deflated in JavaScript with the PDF writer's own
 * settings: the same bytes as the writer would make.
 */
export async function deflate(bytes: Uint8Array): Promise<Uint8Array> {
  if (canDeflate()) {
    try {
      return await deflateNatively(bytes);
    } catch (error) {
      if (!failureTold)
        console.warn('The platform could not deflate; deflating in JavaScript.', error);
      failureTold = true;
    }
  }
  return zlibSync(bytes);
}
