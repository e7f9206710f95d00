import { describe, expect, it } from 'vitest';
import { interfaceTexts } from './interfaceTexts';
import { reportLocale, reportTexts } from './reportTexts';

const placeholdersOf = (text: string) => [...text.matchAll(/\{[A-Za-z0-9_]+\}/g)].map((m) => m[0]);

const tablePairs = [
  ['interface', interfaceTexts['en-US'], interfaceTexts['zh-CN'], 247],
  ['report', reportTexts('en-US'), reportTexts('zh-CN'), 69],
] as const;

describe.each(tablePairs)('%s text tables', (_name, en, zh, count) => {
  it('hold the same keys in the same order', () => {
    expect(Object.keys(en)).toHaveLength(count);
    expect(Object.keys(zh)).toEqual(Object.keys(en));
  });

  it('hold no empty or blank text', () => {
    const blank = [...Object.entries(en), ...Object.entries(zh)].filter(([, t]) => !t.trim());
    expect(blank).toEqual([]);
  });

  it('keep every placeholder of a text in its translation', () => {
    const mismatched = Object.entries(en).filter(
      ([key, text]) =>
        placeholdersOf(text).sort().join() !==
        placeholdersOf((zh as Record<string, string>)[key])
          .sort()
          .join(),
    );
    expect(mismatched).toEqual([]);
  });

  it('use the ellipsis character and full-width punctuation in Chinese', () => {
    const all = [...Object.values(en), ...Object.values(zh)];
    expect(all.filter((t) => t.includes('...'))).toEqual([]);
    expect(Object.values(zh).filter((t) => /[,;:!?]/.test(t))).toEqual([]);
    expect(Object.values(en).filter((t) => /[\u3000-\u9fff\uff00-\uffef]/.test(t))).toEqual([]);
  });
});

describe('interface text keys', () => {
  it('follow the family.name shape with the listed number of keys per family', () => {
    const keys = Object.keys(interfaceTexts['en-US']);
    const badShape = keys.filter(
      (k) =>
        !/^[a-z][A-Za-z]*\.[a-z][A-Za-z]*$/.test(k) && !/^seed\.row\.\d\.[a-z][A-Za-z]*$/.test(k),
    );
    expect(badShape).toEqual([]);
    const counts: Record<string, number> = {};
    for (const k of keys) {
      const family = k.startsWith('seed.row.') ? 'seed.row' : k.split('.')[0];
      counts[family] = (counts[family] ?? 0) + 1;
    }
    expect(counts).toEqual({
      common: 5,
      menu: 20,
      locale: 2,
      topMenu: 2,
      dialog: 4,
      storage: 24,
      openFailure: 12,
      savedEmpty: 3,
      saveElsewhere: 4,
      activity: 2,
      explorer: 4,
      about: 6,
      update: 7,
      renderError: 1,
      textField: 1,
      newProject: 3,
      projectSettings: 3,
      projectSummary: 4,
      layout: 5,
      chart: 4,
      objective: 10,
      workspace: 4,
      chain: 61,
      'seed.row': 4,
      chainHeader: 14,
      preview: 28,
      numberField: 10,
    });
  });
});

describe('exact texts', () => {
  it.each([
    ['menu.open', 'Open\u2026', '打开\u2026'],
    ['menu.printProjectBusy', 'Generating project report\u2026', '正在生成项目报告\u2026'],
    ['chain.exportPdfBusyTitle', 'Exporting PDF\u2026', '正在导出 PDF\u2026'],
    ['chain.directionNegative', 'Negative (\u22121)', '负向 (\u22121)'],
    [
      'chain.directionNegativeToggle',
      'Negative (\u22121), click to toggle',
      '负向 (\u22121)，点击切换',
    ],
    [
      'projectSummary.counts',
      'Total {total} chains \u00b7 OK {ok} \u00b7 NOK {nok} \u00b7 NA {na}',
      '共 {total} 条公差链 \u00b7 OK {ok} \u00b7 NOK {nok} \u00b7 NA {na}',
    ],
    [
      'preview.unpaired',
      ' \u00b7 Unpaired, excluded from calculation',
      ' \u00b7 未成对，不参与计算',
    ],
    ['preview.nominalResult', 'Nominal Result (mu)', '名义结果 (\u03bc)'],
    ['preview.rss', 'RSS Statistical Tolerance (total sigma)', 'RSS 统计公差 (\u03c3 总)'],
    [
      'topMenu.saveFailed',
      'Save failed. Please choose a location with Save As, or verify the app can write to that file.',
      '保存失败。请通过「另存为」选择保存位置，或确认应用具有写入该文件的权限。',
    ],
    ['update.upToDate', 'You are up to date ({version}).', '当前已是最新版本（{version}）。'],
    ['chain.alignMenuAria', 'Hole/shaft alignment: {label}', '孔轴对齐：{label}'],
    ['seed.row.3.holeDescription', 'Hole (plate B mounting hole)', '孔（B板安装孔）'],
    ['locale.enUS', 'English', 'English'],
    ['common.na', 'NA', 'NA'],
    ['chain.tableNo', 'No.', 'No.'],
    ['chain.diagramGapHalf', 'half gap', '半间隙'],
  ] as const)('interface %s', (key, en, zh) => {
    expect([interfaceTexts['en-US'][key], interfaceTexts['zh-CN'][key]]).toEqual([en, zh]);
  });

  it.each([
    ['htmlLang', 'en-US', 'zh-CN'],
    ['nominalGap', 'Nominal Result (\u03bc)', '名义结果 (\u03bc)'],
    ['rssTolerance', 'RSS Statistical Tolerance (\u03c3 total)', 'RSS 统计公差 (\u03c3 总)'],
    ['specLower', 'LSL', '规格下限'],
    ['specUpper', 'USL', '规格上限'],
    ['gasketTolerance', 'Gasket Tolerance (\u00b1)', '垫片公差 (\u00b1)'],
    ['chainPdfFilenameSuffix', 'chain-report', '尺寸链'],
    ['projectPdfFilenameSuffix', 'project-tolerance-analysis', '项目公差分析'],
    [
      'exportProjectPdfFailed',
      'Failed to export project PDF. Please try again later.',
      '导出项目 PDF 失败，请稍后重试。',
    ],
    ['alignCenter', 'Float align', '中心对齐'],
  ] as const)('report %s', (field, en, zh) => {
    expect([reportTexts('en-US')[field], reportTexts('zh-CN')[field]]).toEqual([en, zh]);
  });
});

describe('report locale', () => {
  it.each<[string | undefined, 'en-US' | 'zh-CN']>([
    ['zh', 'zh-CN'],
    ['zh-CN', 'zh-CN'],
    ['en-US', 'en-US'],
    ['zh-TW', 'en-US'],
    ['zh-cn', 'en-US'],
    ['', 'en-US'],
    [undefined, 'en-US'],
  ])('%o reports in %s', (locale, expected) => {
    expect(reportLocale(locale)).toBe(expected);
    expect(reportTexts(locale).htmlLang).toBe(expected);
  });
});
