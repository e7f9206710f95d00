// The platform's own deflate (zlib format), several times faster than deflate in JavaScript. Used
// by the picture workers too: nothing here may pull in the PDF writer.

/** Whether this platform can deflate natively. */
export function canDeflate(): boolean {
  return typeof CompressionStream === 'function';
}

/** The bytes deflated in the zlib format, as PNG data and PDF streams take them. */
export async function deflate(bytes: Uint8Array): Promise<Uint8Array> {
  // One chunk: fed in the small pieces of a stream, deflate runs several times slower.
  const stream = new CompressionStream('deflate');
  const writer = stream.writable.getWriter();
  void writer.write(bytes as Uint8Array<ArrayBuffer>);
  void writer.close();
  return new Uint8Array(await new Response(stream.readable).arrayBuffer());
}
