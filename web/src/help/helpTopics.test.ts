import { afterEach, describe, expect, it, vi } from 'vitest';
import { guideLanguageFor, systemGuideLanguage } from './guideLanguage';
import { findHelpTopic, localizedHelpTopics } from './helpTopics';
import { helpTopicIds } from './topicIds';

describe('guideLanguageFor', () => {
  it.each([
    ['zh-TW', 'zh'],
    ['zh', 'zh'],
    [' ZH-cn ', 'zh'],
    ['en-GB', 'en'],
    ['de-DE', 'en'],
    ['ja', 'en'],
    ['', 'en'],
    [undefined, 'en'],
    [null, 'en'],
  ] as const)('%j gives the %s guide', (tag, language) => {
    expect(guideLanguageFor(tag)).toBe(language);
  });
});

describe('systemGuideLanguage', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('follows the web view language', () => {
    vi.stubGlobal('navigator', { language: 'zh-TW' });
    expect(systemGuideLanguage()).toBe('zh');
    vi.stubGlobal('navigator', { language: 'fr-FR' });
    expect(systemGuideLanguage()).toBe('en');
  });

  it('gives English on a page without a navigator', () => {
    vi.stubGlobal('navigator', undefined);
    expect(systemGuideLanguage()).toBe('en');
  });
});

describe('localizedHelpTopics and findHelpTopic', () => {
  it('lists the five topics in order, each in the language of the tag', () => {
    const chinese = localizedHelpTopics('zh-CN');
    const english = localizedHelpTopics('de-DE');
    expect(chinese.map((topic) => topic.id)).toEqual([...helpTopicIds]);
    expect(english.map((topic) => topic.id)).toEqual([...helpTopicIds]);
    expect(chinese[0]).toMatchObject({ title: '使用指南', description: '软件功能与通用操作' });
    expect(english[0]).toMatchObject({ title: 'User Guide' });
    expect(chinese[0].content).toMatch(/^# Fenwara 使用指南/);
    expect(english[0].content).toMatch(/^# Fenwara User Guide/);
  });

  it('finds a topic by id in the language of the tag', () => {
    expect(findHelpTopic('gasket-tim', 'zh')).toMatchObject({
      id: 'gasket-tim',
      title: '垫片与 TIM 压缩',
    });
    expect(findHelpTopic('shaft-hole', 'en-US')).toMatchObject({
      id: 'shaft-hole',
      title: 'Shaft/Hole Tolerance',
    });
  });

  it('shows the first topic for an id that names none', () => {
    expect(findHelpTopic('no-such-topic', 'en')).toMatchObject({
      id: 'user-guide',
      title: 'User Guide',
    });
    expect(findHelpTopic('', 'zh-CN')).toMatchObject({ id: 'user-guide', title: '使用指南' });
  });
});
