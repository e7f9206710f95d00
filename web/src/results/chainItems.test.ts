import { describe, expect, it } from 'vitest';
import type { Locale } from '../i18n';
import { longestShownText } from '../i18n/shortenedText';
import { seedRows } from '../model';
import type { ChainRow } from '../model';
import { linearRow, shaftHoleRow } from '../test/testRows';
import { chainItemDetail, chainItemTitle, isListedChainItem } from './chainItems';

const [rowA, , rowD] = seedRows('en-US');

describe('chain items', () => {
  const cases: {
    name: string;
    row: ChainRow;
    locale?: Locale;
    listed: boolean;
    title: string;
    detail: string;
  }[] = [
    {
      name: 'the first seeded row',
      row: rowA,
      listed: true,
      title: 'A · Part A to base B edge',
      detail: 'Linear Dimension · Nominal=8.0000 · Tolerance ±0.2000 · Cp=1.0000',
    },
    {
      name: 'the seeded shaft-hole row',
      row: rowD,
      listed: true,
      title: 'Hole：D Hole (plate B mounting hole) · Shaft：d Shaft (locating pin)',
      detail: 'Hole=3.4000 ±0.0500 Cp=1.0000 · Shaft=3.0000 ±0.0500 Cp=1.0000',
    },
    {
      name: 'a linear row with only a description',
      row: linearRow({ description: 'Spacer', dimTolerance: 0.1 }),
      listed: false,
      title: '— · Spacer',
      detail: 'Linear Dimension · Nominal=NA · Tolerance ±0.1000 · Cp=1.0000',
    },
    {
      name: 'a linear row with a part code and no description',
      row: linearRow({ partCode: 'P' }),
      listed: true,
      title: 'P · Unnamed',
      detail: 'Linear Dimension · Nominal=NA · Tolerance ±NA · Cp=1.0000',
    },
    {
      name: 'a shaft-hole row with only the hole nominal',
      row: shaftHoleRow({ holeNominal: 5, holeTolerance: 0.02, shaftTolerance: 0.01 }),
      listed: true,
      title: 'Hole：Hole · Shaft：Shaft',
      detail:
        'Hole=5.0000 ±0.0200 Cp=1.0000 · Shaft=NA ±0.0100 Cp=1.0000 · Unpaired, excluded from calculation',
    },
    {
      name: 'a shaft-hole row with nominals and no names',
      row: shaftHoleRow({ holeNominal: 5, shaftNominal: 4.9 }),
      listed: true,
      title: 'Hole：Hole · Shaft：Shaft',
      detail: 'Hole=5.0000 ±NA Cp=1.0000 · Shaft=4.9000 ±NA Cp=1.0000',
    },
    {
      name: 'a shaft-hole row with only a shaft part code',
      row: shaftHoleRow({ shaftPartCode: 'S', shaftDescription: 'pin' }),
      listed: true,
      title: 'Hole：Hole · Shaft：S pin',
      detail:
        'Hole=NA ±NA Cp=1.0000 · Shaft=NA ±NA Cp=1.0000 · Unpaired, excluded from calculation',
    },
    {
      name: 'an empty linear row',
      row: linearRow(),
      listed: false,
      title: '— · Unnamed',
      detail: 'Linear Dimension · Nominal=NA · Tolerance ±NA · Cp=1.0000',
    },
    {
      name: 'a linear row in Chinese',
      row: linearRow({ nominalDim: 2, dimTolerance: 0.05, cp: 1.33 }),
      locale: 'zh-CN',
      listed: true,
      title: '— · 未命名',
      detail: '线性尺寸 · 名义值=2.0000 · 公差 ±0.0500 · Cp=1.3300',
    },
    {
      name: 'an unpaired shaft-hole row in Chinese',
      row: shaftHoleRow({ shaftNominal: 3, partCode: 'H' }),
      locale: 'zh-CN',
      listed: true,
      title: '孔：H · 轴：轴',
      detail: '孔=NA ±NA Cp=1.0000 · 轴=3.0000 ±NA Cp=1.0000 · 未成对，不参与计算',
    },
  ];

  it.each(cases)('$name', ({ row, locale = 'en-US', listed, title, detail }) => {
    expect({
      listed: isListedChainItem(row),
      title: chainItemTitle(row, locale),
      detail: chainItemDetail(row, locale),
    }).toEqual({ listed, title, detail });
  });

  it('shows the start of each long code and description, and the other member whole', () => {
    const code = `HOUSING-${'4711-B/'.repeat(3_000)}`;
    const description = `Bore ${'checked against drawing 4711-B, '.repeat(600)}`;
    const cut = (text: string) => `${text.slice(0, longestShownText - 1).trimEnd()}…`;
    expect(chainItemTitle(linearRow({ partCode: code, description }), 'en-US')).toBe(
      `${cut(code)} · ${cut(description)}`,
    );
    const fit = shaftHoleRow({ partCode: code, shaftPartCode: 'S', shaftDescription: 'Pin' });
    expect(chainItemTitle(fit, 'en-US')).toBe(`Hole：${cut(code)} · Shaft：S Pin`);
  });
});
