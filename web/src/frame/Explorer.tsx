import { memo } from 'react';
import { FileStackIcon, PlusIcon, SettingsIcon, Trash2Icon } from 'lucide-react';
import { useShallow } from 'zustand/react/shallow';
import { lookupText, type Locale, type TextKey } from '../i18n';
import { shortenedText } from '../i18n/shortenedText';
import { formatChainLabel } from '../model';
import { useAppStore, type AppState } from '../store';
import { Button } from '../ui/Button';
import { focusRingInside } from '../ui/focusRing';
import { mergeClassNames } from '../ui/mergeClassNames';
import { ScrollArea } from '../ui/ScrollArea';

// The project's button stays out of the way until the pointer is over its row; keyboard focus
// shows it too.
const revealOnHover = 'opacity-0 group-hover:opacity-100 focus-visible:opacity-100';

interface ChainEntryProps {
  chainId: string;
  label: string;
  active: boolean;
  canDelete: boolean;
  locale: Locale;
}

/** One chain of the list; memoised, so that a long project's list stays as it is while typing. */
const ChainEntry = memo(function ChainEntry({
  chainId,
  label,
  active,
  canDelete,
  locale,
}: ChainEntryProps) {
  const selectChain = useAppStore((state) => state.selectChain);
  const removeToleranceChain = useAppStore((state) => state.removeToleranceChain);
  const setHeaderDialogOpen = useAppStore((state) => state.setHeaderDialogOpen);
  const text = (key: TextKey) => lookupText(locale, key);
  return (
    // The label takes the row's whole width; the row's buttons lie over its end while the pointer
    // is over the row or the keyboard focus is in it, and the label then makes room for them.
    <li className="group relative flex items-center">
      <button
        type="button"
        title={label}
        aria-current={active ? 'true' : undefined}
        className={mergeClassNames(
          'min-w-0 flex-1 truncate rounded-none px-2 py-1.5 text-left text-xs outline-none',
          'hover:bg-muted/60',
          canDelete
            ? 'group-hover:pr-14 group-has-focus-visible:pr-14'
            : 'group-hover:pr-8 group-has-focus-visible:pr-8',
          focusRingInside,
          active && 'bg-muted font-medium text-foreground hover:bg-muted',
        )}
        onClick={() => selectChain(chainId)}
      >
        {label}
      </button>
      <div
        className={mergeClassNames(
          'absolute inset-y-0 right-0 flex items-center gap-0.5',
          'opacity-0 group-hover:opacity-100 group-has-focus-visible:opacity-100',
        )}
      >
        <Button
          variant="ghost"
          size="icon-xs"
          aria-label={text('explorer.chainInfo')}
          title={text('explorer.chainInfo')}
          onClick={() => {
            // The header dialog edits the active chain, so this one must become it first.
            if (chainId !== useAppStore.getState().activeChainId) selectChain(chainId);
            setHeaderDialogOpen(true);
          }}
        >
          <SettingsIcon className="size-4" />
        </Button>
        {canDelete && (
          <Button
            variant="ghost"
            size="icon-xs"
            aria-label={text('explorer.deleteChain')}
            onClick={() => removeToleranceChain(chainId)}
          >
            <Trash2Icon className="size-3" />
          </Button>
        )}
      </div>
    </li>
  );
});

// What the list shows of the project: an edit in a chain's rows changes the project record on
// every keystroke but none of these, so the list is not rendered again for it. A long label is
// shown, and given as its tooltip, by its start only.
const chainIdsOf = (state: AppState) => state.project.chains.map((chain) => chain.id);
const chainLabelsOf = (state: AppState) =>
  state.project.chains.map((chain) => shortenedText(formatChainLabel(chain, state.locale)));

function Explorer() {
  const projectNameSet = useAppStore((state) => state.project.projectName);
  const chainIds = useAppStore(useShallow(chainIdsOf));
  const labels = useAppStore(useShallow(chainLabelsOf));
  const activeChainId = useAppStore((state) => state.activeChainId);
  const locale = useAppStore((state) => state.locale);
  const addToleranceChain = useAppStore((state) => state.addToleranceChain);
  const setProjectSettingsOpen = useAppStore((state) => state.setProjectSettingsOpen);

  const text = (key: TextKey) => lookupText(locale, key);
  const projectName = shortenedText(projectNameSet.trim()) || text('common.unnamedProject');
  const canDelete = chainIds.length > 1;

  return (
    // The scroll area holds its content to the panel's width: long names are cut with an ellipsis
    // and the row buttons stay in view.
    <ScrollArea className="h-full" data-slot="explorer">
      <div className="px-3 pt-2 pb-4">
        <div className="group flex items-center gap-1 py-1 text-xs font-medium">
          <FileStackIcon className="size-3.5 shrink-0 text-primary" aria-hidden="true" />
          <span className="truncate">{projectName}</span>
          <span className="shrink-0 text-[10px] font-normal text-muted-foreground">
            {chainIds.length}
          </span>
          <Button
            variant="ghost"
            size="icon-xs"
            className={mergeClassNames('ml-auto', revealOnHover)}
            aria-label={text('explorer.projectSettings')}
            title={text('explorer.projectSettings')}
            onClick={() => setProjectSettingsOpen(true)}
          >
            <SettingsIcon className="size-4" />
          </Button>
        </div>

        <ul className="mt-1 flex flex-col gap-0.5">
          {chainIds.map((chainId, index) => (
            <ChainEntry
              key={chainId}
              chainId={chainId}
              label={labels[index]}
              active={chainId === activeChainId}
              canDelete={canDelete}
              locale={locale}
            />
          ))}
        </ul>

        <Button variant="outline" size="sm" className="mt-2 w-full" onClick={addToleranceChain}>
          <PlusIcon className="size-3.5" />
          {text('explorer.addChain')}
        </Button>
      </div>
    </ScrollArea>
  );
}

export { Explorer };
