import { jsPDF } from 'jspdf';
import { describe, expect, it } from 'vitest';
import { installFlateEncode } from './pdfStreams';

type Process = (
  data: string,
  filters?: string | string[],
) => { data: string; reverseChain: string };
const api = jsPDF.API as unknown as { processDataByFilters: Process };
const writers = api.processDataByFilters;

function seeded(length: number): string {
  let state = 7;
  let text = '';
  for (let i = 0; i < length; i += 1) {
    state = (state * 1_664_525 + 1_013_904_223) >>> 0;
    text += String.fromCharCode(state >>> 24);
  }
  return text;
}

describe('installFlateEncode', () => {
  installFlateEncode();

  it.each([
    [
      'a page of text operators',
      'BT /F1 9 Tf 12.5 TL 0 g 51.02 771.02 Td <0028004f> Tj ET\n'.repeat(900),
    ],
    ['bytes of every value, longer than one piece', seeded(70_000)],
    ['nothing', ''],
  ])('deflates %s into the very stream the writer makes', (_, data) => {
    for (const filters of ['FlateEncode', ['/FlateEncode']]) {
      const ours = api.processDataByFilters(data, filters);
      expect(ours.reverseChain).toBe('/FlateDecode');
      expect(ours.data === writers(data, filters).data).toBe(true);
    }
  });

  it('leaves every other filter chain to the writer', () => {
    const data = seeded(300);
    for (const filters of [['ASCIIHexEncode'], ['FlateEncode', 'ASCII85Encode'], []]) {
      expect(api.processDataByFilters(data, filters)).toEqual(writers(data, filters));
    }
  });
});
