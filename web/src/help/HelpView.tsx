import { useAppStore } from '../store';
import { focusRingInside } from '../ui/focusRing';
import { mergeClassNames } from '../ui/mergeClassNames';
import { ScrollArea } from '../ui/ScrollArea';
import { GuideMarkdown } from './GuideMarkdown';
import { systemGuideLanguage, type GuideLanguage } from './guideLanguage';
import { findHelpTopic, helpTopicIcons, localizedHelpTopics } from './helpTopics';

// The view's own texts follow the guide's language, not the interface locale.
const listHeading: Record<GuideLanguage, { title: string; subtitle: string }> = {
  en: { title: 'Help Docs', subtitle: 'Methods and operation notes' },
  zh: { title: '帮助文档', subtitle: '计算方法与操作说明' },
};

const headerStrip = 'flex min-h-14 shrink-0 flex-col justify-center border-b py-3';
const stripHeading = 'text-sm leading-tight font-semibold';
const stripLine = 'text-xs leading-tight text-muted-foreground';

/** The user guide: the topic list at the left, the chosen topic at the right. */
export function HelpView() {
  const activeHelpTopic = useAppStore((state) => state.activeHelpTopic);
  const setActiveHelpTopic = useAppStore((state) => state.setActiveHelpTopic);

  const language = systemGuideLanguage();
  const topics = localizedHelpTopics(language);
  const shown = findHelpTopic(activeHelpTopic, language);

  return (
    <div data-slot="help-view" lang={language === 'zh' ? 'zh-CN' : 'en'} className="flex h-full">
      <aside className="flex w-56 shrink-0 flex-col border-r bg-muted/20">
        <div className={mergeClassNames(headerStrip, 'px-3')}>
          <h2 className={stripHeading}>{listHeading[language].title}</h2>
          <p className={stripLine}>{listHeading[language].subtitle}</p>
        </div>
        <ScrollArea className="min-h-0 flex-1">
          <nav className="flex flex-col gap-0.5 p-2">
            {topics.map((topic) => {
              const Icon = helpTopicIcons[topic.id];
              const active = topic.id === activeHelpTopic;
              return (
                <button
                  key={topic.id}
                  type="button"
                  aria-current={active ? 'page' : undefined}
                  onClick={() => setActiveHelpTopic(topic.id)}
                  className={mergeClassNames(
                    'flex w-full flex-col items-start gap-0.5 rounded-sm p-2 text-left text-xs transition-colors outline-none',
                    focusRingInside,
                    active
                      ? 'bg-accent text-accent-foreground'
                      : 'text-muted-foreground hover:bg-muted hover:text-foreground',
                  )}
                >
                  <span className="flex items-center gap-1.5 font-medium">
                    <Icon className="size-3.5 shrink-0" aria-hidden="true" />
                    {topic.title}
                  </span>
                  <span className="pl-5 text-[10px] leading-snug opacity-80">
                    {topic.description}
                  </span>
                </button>
              );
            })}
          </nav>
        </ScrollArea>
      </aside>
      <section className="flex min-w-0 flex-1 flex-col">
        <div className={mergeClassNames(headerStrip, 'px-6')}>
          <h1 className={stripHeading}>{shown.title}</h1>
          <p className={stripLine}>{shown.description}</p>
        </div>
        {/* Keyed by topic, so another topic starts at its top. The scroll area holds the topic to
            its width, so a wide table or formula scrolls inside its own box. */}
        <ScrollArea key={shown.id} tabStop className="min-h-0 flex-1">
          <div className="px-6 py-5">
            <GuideMarkdown content={shown.content} />
          </div>
        </ScrollArea>
      </section>
    </div>
  );
}
