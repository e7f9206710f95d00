// @vitest-environment jsdom
// The guide's fixed frame in both languages: every topic opens with its heading, a paragraph and
// its picture, holds the fixed headings, tables and formulas, typesets every formula in strict
// mode, and points only at pictures that are shipped.
import { render } from '@testing-library/react';
import katex from 'katex';
import { describe, expect, it } from 'vitest';
import { GuideMarkdown } from './GuideMarkdown';
import type { GuideLanguage } from './guideLanguage';
import { helpTopics } from './helpTopics';
import type { HelpTopicId } from './topicIds';

// The pictures as the page serves them: web/public/help/images/* under /help/images/.
const shippedPictures = new Set(
  Object.keys(import.meta.glob('../../public/help/images/*')).map((path) =>
    path.replace('../../public', ''),
  ),
);

interface Frame {
  picture: string;
  caption: string;
  /** Level and text of every heading, in order. */
  headings: string[];
  /** Columns and body rows of every table, in order. */
  tables: [columns: number, rows: number][];
  /** Formulas that some formula of the topic must contain, compared without blanks. */
  formulas: string[];
}

const zhLinearSigmas = [
  String.raw`\sigma_i = \frac{\text{尺寸公差}_i}{3 \cdot C_p}`,
  String.raw`\sigma_{\text{孔}} = \frac{\tfrac{1}{2}\,\text{孔公差}}{3 \cdot C_{p,\text{孔}}}, \quad \sigma_{\text{轴}} = \frac{\tfrac{1}{2}\,\text{轴公差}}{3 \cdot C_{p,\text{轴}}}`,
];
const enLinearSigmas = [
  String.raw`\sigma_i = \frac{\text{Tolerance}_i}{3 \cdot C_p}`,
  String.raw`\sigma_{\text{hole}} = \frac{\tfrac{1}{2}\,\text{Hole Tol}}{3 \cdot C_{p,\text{hole}}}, \quad \sigma_{\text{shaft}} = \frac{\tfrac{1}{2}\,\text{Shaft Tol}}{3 \cdot C_{p,\text{shaft}}}`,
];
const cp = String.raw`C_p = \frac{USL - LSL}{6\sigma}`;
const cpk = String.raw`C_{pk} = \min\!\left(\frac{USL - \mu}{3\sigma},\ \frac{\mu - LSL}{3\sigma}\right)`;

const frames: Record<HelpTopicId, Record<GuideLanguage, Frame>> = {
  'user-guide': {
    en: {
      picture: 'app-layout',
      caption: 'Application layout',
      headings: [
        '1 Fenwara User Guide',
        '2 1. Feature Overview',
        '2 2. Workspace Areas',
        '3 Activity Bar (leftmost)',
        '3 Left Sidebar',
        '3 Main Workspace',
        '3 Result Summary',
        '3 Top Menu',
        '2 3. Common Operations',
        '3 3.1 Project File',
        '3 3.2 Chain Information',
        '3 3.3 Dimension Item Types',
        '3 3.4 Layout and Zoom',
        '2 4. Help Index',
      ],
      tables: [
        [2, 6],
        [2, 4],
        [2, 5],
      ],
      formulas: [],
    },
    zh: {
      picture: 'app-layout',
      caption: '软件界面布局',
      headings: [
        '1 Fenwara 使用指南',
        '2 1. 功能概览',
        '2 2. 界面区域',
        '3 活动栏（最左侧）',
        '3 左侧栏',
        '3 中间工作区',
        '3 结果汇总',
        '3 顶栏',
        '2 3. 通用操作',
        '3 3.1 项目文件',
        '3 3.2 公差链信息',
        '3 3.3 尺寸项类型',
        '3 3.4 布局与缩放',
        '3 3.5 数据持久化',
        '2 4. 帮助文档索引',
        '2 5. 反馈与扩展',
      ],
      tables: [
        [2, 6],
        [2, 4],
        [2, 5],
      ],
      formulas: [],
    },
  },
  'linear-dimensions': {
    en: {
      picture: 'linear-stack',
      caption: 'Stack calculation diagram',
      headings: [
        '1 Unified Stack Calculation',
        '2 1. Item Types',
        '2 2. Nominal Gap',
        '2 3. Worst-Case and RSS',
        '2 4. Pass/Fail Logic',
      ],
      tables: [
        [3, 2],
        [2, 3],
      ],
      formulas: [
        String.raw`\text{Nominal Gap} = \sum_i \operatorname{sign}(L_i)\cdot \text{Nominal}_i`,
        String.raw`\text{WC}_i = |\text{Tolerance}_i|`,
        String.raw`\text{WC}_i = \tfrac{1}{2}\left(|\text{Hole Tol}_i| + |\text{Shaft Tol}_i|\right)`,
        ...enLinearSigmas,
        String.raw`\sigma_i^2 = \sigma_{\text{hole}}^2 + \sigma_{\text{shaft}}^2 + \sigma_{\text{fit}}^2, \qquad \text{RSS} = \sqrt{\sum \sigma_i^2}`,
        String.raw`\sigma_{\text{fit}} = g / (6\times0.58) \approx g/\sqrt{12}`,
        String.raw`g=\max(\text{hole}-\text{shaft},0)`,
      ],
    },
    zh: {
      picture: 'linear-stack',
      caption: '尺寸链叠算示意',
      headings: [
        '1 统一尺寸链叠算',
        '2 1. 尺寸项类型',
        '2 2. 名义间隙',
        '2 3. 极值与 RSS',
        '2 4. 合格判定',
        '2 5. 操作',
      ],
      tables: [
        [4, 2],
        [2, 3],
        [3, 3],
      ],
      formulas: [
        String.raw`\text{名义间隙} = \sum_i \operatorname{sign}(L_i)\cdot \text{名义尺寸}_i`,
        String.raw`\text{WC}_i = |\text{尺寸公差}_i|`,
        String.raw`\text{WC}_i = \tfrac{1}{2}\left(|\text{孔公差}_i| + |\text{轴公差}_i|\right)`,
        ...zhLinearSigmas,
        String.raw`\sigma_i^2 = \sigma_{\text{孔}}^2 + \sigma_{\text{轴}}^2 + \sigma_{\text{fit}}^2, \qquad \text{RSS} = \sqrt{\sum \sigma_i^2}`,
        String.raw`\sigma_{\text{fit}} = g / (6\times0.58) \approx g/\sqrt{12}`,
        String.raw`g=\max(\text{孔}-\text{轴},0)`,
      ],
    },
  },
  'shaft-hole': {
    en: {
      picture: 'shaft-hole-clearance',
      caption: 'Shaft-hole clearance',
      headings: [
        '1 Shaft/Hole Tolerance',
        '2 1. Concept',
        '2 2. Inputs',
        '2 3. Pairing Rule',
        '2 4. Alignment Contributions',
        '2 5. Equations',
      ],
      tables: [
        [2, 10],
        [3, 3],
      ],
      formulas: [
        String.raw`\text{WC}_i = \tfrac{1}{2}\left(|\text{Hole Tol}_i| + |\text{Shaft Tol}_i|\right)`,
        String.raw`\sigma_{\text{hole}} = \frac{\tfrac{1}{2}\,|\text{Hole Tol}|}{3\,C_{p,\text{hole}}}, \qquad \sigma_{\text{shaft}} = \frac{\tfrac{1}{2}\,|\text{Shaft Tol}|}{3\,C_{p,\text{shaft}}}`,
        String.raw`Var_i = \sigma_{\text{hole}}^2 + \sigma_{\text{shaft}}^2 + \sigma_{\text{fit}}^2`,
        String.raw`\sigma_{\text{fit}} = \frac{g}{6\times0.58} \approx \frac{g}{\sqrt{12}}`,
        String.raw`g = \max(\text{hole} - \text{shaft}, 0)`,
      ],
    },
    zh: {
      picture: 'shaft-hole-clearance',
      caption: '孔轴间隙',
      headings: [
        '1 孔轴公差',
        '2 1. 什么是孔轴公差项',
        '2 2. 输入字段',
        '2 3. 成对约束与概览显示',
        '2 4. 孔轴顺序（先后）',
        '2 5. 对齐方式（对齐）',
        '3 链衔接规则',
        '2 6. ½ 灵敏度系数',
        '2 7. 名义间隙贡献',
        '2 8. 极值（WC）与 RSS',
        '2 9. 在尺寸链图示中的阅读',
        '2 10. 操作步骤',
      ],
      tables: [
        [2, 10],
        [4, 3],
      ],
      formulas: [
        String.raw`\tfrac{1}{2}(\text{孔} - \text{轴})`,
        String.raw`\tfrac{1}{2}(\text{轴} - \text{孔})`,
        String.raw`\Delta_i = \begin{cases} 0, & \text{中心对齐} \\[4pt] \tfrac{1}{2}(\text{孔尺寸} - \text{轴尺寸}), & \text{左边对齐} \\[4pt] \tfrac{1}{2}(\text{轴尺寸} - \text{孔尺寸}), & \text{右边对齐} \end{cases}`,
        String.raw`\text{WC}_i = \tfrac{1}{2}\left(|\text{孔公差}_i| + |\text{轴公差}_i|\right)`,
        String.raw`\sigma_{\text{孔}} = \frac{\tfrac{1}{2}\,|\text{孔公差}|}{3\,C_{p,\text{孔}}}, \qquad \sigma_{\text{轴}} = \frac{\tfrac{1}{2}\,|\text{轴公差}|}{3\,C_{p,\text{轴}}}`,
        String.raw`Var_i = \sigma_{\text{孔}}^2 + \sigma_{\text{轴}}^2 + \sigma_{\text{fit}}^2`,
        String.raw`\sigma_{\text{fit}} = \frac{g}{6\times0.58} \approx \frac{g}{\sqrt{12}}`,
        String.raw`g = \max(\text{孔} - \text{轴}, 0)`,
        String.raw`\text{RSS} = \sqrt{\sum_i Var_i}`,
      ],
    },
  },
  statistics: {
    en: {
      picture: 'cp-formula',
      caption: 'Cp formula',
      headings: [
        '1 Statistics and Process Capability',
        '2 1. Cp',
        '2 2. Cpk and Acceptance',
        '2 3. Objective Range',
        '2 4. Relation to Chain Rows',
      ],
      tables: [],
      formulas: [
        cp,
        cpk,
        String.raw`USL = N\cdot(1-\tfrac{\text{min compression}}{100}) \qquad LSL = N\cdot(1-\tfrac{\text{max compression}}{100})`,
        ...enLinearSigmas,
        String.raw`Var_i = \sigma_{\text{hole}}^2 + \sigma_{\text{shaft}}^2 + \sigma_{\text{fit}}^2,\qquad \sigma_{\text{fit}} = \frac{g}{6\times0.58}\approx\frac{g}{\sqrt{12}}`,
        String.raw`\text{RSS} = \sqrt{\sum Var_i}`,
      ],
    },
    zh: {
      picture: 'cp-formula',
      caption: 'Cp 公式',
      headings: [
        '1 统计学与过程能力',
        '2 1. Cp',
        '2 1b. Cpk 与合格判据',
        '2 1c. 目标范围（Objective）',
        '2 1d. 分布对比图',
        '2 2. 与统一尺寸链的关系',
        '2 3. Cp = 1 的含义',
        '2 4. 操作提示',
      ],
      tables: [],
      formulas: [
        cp,
        cpk,
        String.raw`USL = N\cdot(1-\tfrac{\text{最小压缩}}{100}) \qquad LSL = N\cdot(1-\tfrac{\text{最大压缩}}{100})`,
        ...zhLinearSigmas,
        String.raw`Var_i = \sigma_{\text{孔}}^2 + \sigma_{\text{轴}}^2 + \sigma_{\text{fit}}^2,\qquad \sigma_{\text{fit}} = \frac{g}{6\times0.58}\approx\frac{g}{\sqrt{12}}`,
        String.raw`\text{RSS} = \sqrt{\sum Var_i}`,
      ],
    },
  },
  'gasket-tim': {
    en: {
      picture: 'gasket-compression',
      caption: 'Gasket compression',
      headings: [
        '1 Gasket / TIM Compression (as Objective)',
        '2 1. Use Case',
        '2 2. Enable Mode',
        '2 3. Compression to Limits',
        '2 4. Capability Relation',
      ],
      tables: [[2, 3]],
      formulas: [
        String.raw`USL = N\cdot\left(1 - \frac{\text{min compression}}{100}\right) \qquad LSL = N\cdot\left(1 - \frac{\text{max compression}}{100}\right)`,
      ],
    },
    zh: {
      picture: 'gasket-compression',
      caption: '垫片压缩示意',
      headings: [
        '1 垫片 / TIM 压缩（作为规格）',
        '2 1. 适用场景',
        '2 2. 启用方式',
        '2 3. 由压缩率推导规格上下限',
        '2 4. 与过程能力的关系',
        '2 5. 示例',
      ],
      tables: [[2, 3]],
      formulas: [
        String.raw`USL = N\cdot\left(1 - \frac{\text{最小压缩}}{100}\right) \qquad LSL = N\cdot\left(1 - \frac{\text{最大压缩}}{100}\right)`,
        String.raw`C_p = (USL-LSL)/6\sigma`,
        String.raw`C_{pk}=\min(\dots)`,
        String.raw`USL = 5\times(1-0.20) = 4.0 \qquad LSL = 5\times(1-0.80) = 1.0`,
      ],
    },
  },
};

const withoutBlanks = (tex: string) => tex.replace(/\s+/g, '');

/** What a reader sees of one topic, read off the rendered article as plain data. */
function renderTopic(content: string) {
  const { container, unmount } = render(<GuideMarkdown content={content} />);
  const article = container.querySelector('article')!;
  const [heading, paragraph, figureBlock] = [...article.children];
  const figure = figureBlock?.querySelector(':scope > figure');
  const shown = {
    opening: [heading?.tagName, paragraph?.tagName, figure?.tagName],
    openingParagraph: paragraph?.textContent ?? '',
    picture: figure?.querySelector('img')?.getAttribute('src'),
    caption: figure?.querySelector('figcaption')?.textContent,
    imageAddresses: [...article.querySelectorAll('img')].map((image) => image.getAttribute('src')),
    headings: [...article.querySelectorAll('h1, h2, h3')].map(
      (element) => `${element.tagName.slice(1)} ${element.textContent}`,
    ),
    tables: [...article.querySelectorAll('table')].map((table) => [
      table.querySelectorAll('thead th').length,
      table.querySelectorAll('tbody tr').length,
    ]),
    formulas: [...article.querySelectorAll('annotation[encoding="application/x-tex"]')].map(
      (annotation) => annotation.textContent ?? '',
    ),
    rejectedFormulas: article.querySelectorAll('.katex-error').length,
    text: article.textContent ?? '',
  };
  unmount();
  return shown;
}

const cases = helpTopics.flatMap((topic) =>
  (['en', 'zh'] as const).map((language) => ({
    id: topic.id,
    language,
    content: topic.content[language],
    frame: frames[topic.id][language],
  })),
);

describe.each(cases)('the $language guide topic $id', ({ language, content, frame }) => {
  const shown = renderTopic(content);

  it('opens with its heading, one paragraph and its captioned picture', () => {
    expect(shown.opening).toEqual(['H1', 'P', 'FIGURE']);
    expect(shown.openingParagraph.length).toBeGreaterThan(40);
    const suffix = language === 'en' ? '.en.svg' : '.svg';
    expect(shown.picture).toBe(`/help/images/${frame.picture}${suffix}`);
    expect(shown.caption).toBe(frame.caption);
    expect(shown.imageAddresses).toHaveLength(1);
  });

  it('holds the fixed headings and tables', () => {
    expect(shown.headings).toEqual(frame.headings);
    expect(shown.tables).toEqual(frame.tables);
  });

  it('holds the fixed formulas', () => {
    const typeset = shown.formulas.map(withoutBlanks);
    const missing = frame.formulas.filter(
      (formula) => !typeset.some((tex) => tex.includes(withoutBlanks(formula))),
    );
    expect(missing).toEqual([]);
  });

  it('typesets every formula in strict mode', () => {
    expect(shown.rejectedFormulas).toBe(0);
    // A formula that Markdown swallowed would leave its dollar signs in the text.
    expect(shown.text).not.toContain('$');
    for (const tex of shown.formulas) {
      expect(() =>
        katex.renderToString(tex, { strict: 'error', throwOnError: true }),
      ).not.toThrow();
    }
  });

  it('points only at pictures that are shipped', () => {
    expect(shippedPictures.size).toBeGreaterThan(0);
    for (const address of shown.imageAddresses) {
      expect(shippedPictures).toContain(address);
    }
  });
});
