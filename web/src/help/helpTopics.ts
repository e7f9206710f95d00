import type { LucideIcon } from 'lucide-react';
import {
  BookOpenIcon,
  CalculatorIcon,
  ChartColumnIcon,
  CircleDotIcon,
  LayersIcon,
} from 'lucide-react';
import gasketEn from './guide/en/gasket-tim.md?raw';
import linearEn from './guide/en/linear-dimensions.md?raw';
import shaftHoleEn from './guide/en/shaft-hole.md?raw';
import statisticsEn from './guide/en/statistics.md?raw';
import userGuideEn from './guide/en/user-guide.md?raw';
import gasketZh from './guide/zh/gasket-tim.md?raw';
import linearZh from './guide/zh/linear-dimensions.md?raw';
import shaftHoleZh from './guide/zh/shaft-hole.md?raw';
import statisticsZh from './guide/zh/statistics.md?raw';
import userGuideZh from './guide/zh/user-guide.md?raw';
import { guideLanguageFor, type GuideLanguage } from './guideLanguage';
import type { HelpTopicId } from './topicIds';

type Bilingual = Record<GuideLanguage, string>;

export interface HelpTopic {
  id: HelpTopicId;
  title: Bilingual;
  description: Bilingual;
  /** The topic's Markdown text. */
  content: Bilingual;
}

export interface LocalizedHelpTopic {
  id: HelpTopicId;
  title: string;
  description: string;
  content: string;
}

export const helpTopics: readonly HelpTopic[] = [
  {
    id: 'user-guide',
    title: { en: 'User Guide', zh: '使用指南' },
    description: { en: 'Features and common operations', zh: '软件功能与通用操作' },
    content: { en: userGuideEn, zh: userGuideZh },
  },
  {
    id: 'linear-dimensions',
    title: { en: 'Unified Stack Calculation', zh: '统一尺寸链叠算' },
    description: {
      en: 'Nominal gap, worst-case, RSS, and mixed item types',
      zh: '名义间隙、极值公差、RSS 与混合尺寸项',
    },
    content: { en: linearEn, zh: linearZh },
  },
  {
    id: 'shaft-hole',
    title: { en: 'Shaft/Hole Tolerance', zh: '孔轴公差' },
    description: {
      en: 'Fit alignment, pairing constraints, and clearance variance',
      zh: '孔轴配合、对齐方式、成对约束与间隙方差',
    },
    content: { en: shaftHoleEn, zh: shaftHoleZh },
  },
  {
    id: 'statistics',
    title: { en: 'Statistics and Process Capability', zh: '统计学与过程能力' },
    description: {
      en: 'Cp/Cpk, objective limits, and distribution comparison',
      zh: 'Cp / Cpk、目标范围与分布对比图',
    },
    content: { en: statisticsEn, zh: statisticsZh },
  },
  {
    id: 'gasket-tim',
    title: { en: 'Gasket and TIM Compression', zh: '垫片与 TIM 压缩' },
    description: { en: 'Compression-rate-based objective limits', zh: '垫片压缩率计算' },
    content: { en: gasketEn, zh: gasketZh },
  },
];

export const helpTopicIcons: Readonly<Record<HelpTopicId, LucideIcon>> = {
  'user-guide': BookOpenIcon,
  'linear-dimensions': LayersIcon,
  'shaft-hole': CircleDotIcon,
  statistics: ChartColumnIcon,
  'gasket-tim': CalculatorIcon,
};

/** A text missing in one language falls back to English. */
function pick(texts: Bilingual, language: GuideLanguage): string {
  return texts[language] || texts.en;
}

export function localizedHelpTopics(tag: string | null | undefined): LocalizedHelpTopic[] {
  const language = guideLanguageFor(tag);
  return helpTopics.map((topic) => ({
    id: topic.id,
    title: pick(topic.title, language),
    description: pick(topic.description, language),
    content: pick(topic.content, language),
  }));
}

/** An id that names no topic (a stale stored value) shows the first topic. */
export function findHelpTopic(id: string, tag: string | null | undefined): LocalizedHelpTopic {
  const topics = localizedHelpTopics(tag);
  return topics.find((topic) => topic.id === id) ?? topics[0];
}
