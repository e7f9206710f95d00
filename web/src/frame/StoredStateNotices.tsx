import { useState, type ReactNode } from 'react';
import { TriangleAlertIcon, XIcon } from 'lucide-react';
import { useStore } from 'zustand';
import { lookupText, type Locale, type TextKey, type TextParams } from '../i18n';
import {
  useAppStore,
  type StateWriteFailure,
  type StoredStateNotices as Notices,
  type UnreadableStoredState,
} from '../store';
import { Button } from '../ui/Button';
import { mergeClassNames } from '../ui/mergeClassNames';
import { handleSave } from './fileCommands';
import { saveTextToFile, unreadableTextFileName } from './saveTextToFile';

type Text = (key: TextKey, params?: TextParams) => string;

interface NoticeProps {
  /** A warning stands out; a plain notice reports what was done. */
  warning: boolean;
  message: ReactNode;
  actions?: ReactNode;
  onClose?: () => void;
  closeLabel: string;
  slot: string;
}

function Notice({ warning, message, actions, onClose, closeLabel, slot }: NoticeProps) {
  return (
    <div
      data-slot={slot}
      // A warning is read out when it appears; a plain notice when the reader gets to it.
      role={warning ? 'alert' : 'status'}
      className={mergeClassNames(
        'flex items-start gap-2 px-3 py-1.5',
        warning ? 'bg-destructive/10 text-destructive' : 'bg-muted text-foreground',
      )}
    >
      {warning && <TriangleAlertIcon aria-hidden="true" className="mt-0.5 size-3.5 shrink-0" />}
      <div className="min-w-0 flex-1 break-words">{message}</div>
      {actions && <div className="flex shrink-0 flex-wrap items-center gap-1.5">{actions}</div>}
      {onClose && (
        <Button
          variant="ghost"
          size="icon-xs"
          aria-label={closeLabel}
          title={closeLabel}
          onClick={onClose}
        >
          <XIcon />
        </Button>
      )}
    </div>
  );
}

function writeFailureText(text: Text, failure: StateWriteFailure): string {
  if (failure.kind === 'notKept') return text('storage.writeNotKept');
  if (failure.kind === 'disk') {
    return text(failure.full ? 'storage.writeDiskFull' : 'storage.writeDiskNearlyFull');
  }
  if (failure.full) return text('storage.writeFailedFull');
  return text('storage.writeRefused', { reason: failure.message });
}

function formatTime(locale: Locale, time: string): string {
  try {
    return new Intl.DateTimeFormat(locale, { dateStyle: 'medium', timeStyle: 'short' }).format(
      new Date(time),
    );
  } catch {
    return time;
  }
}

function UnreadableNotice({ text, unreadable }: { text: Text; unreadable: UnreadableStoredState }) {
  const locale = useAppStore((state) => state.locale);
  const control = useAppStore.storedState;
  const [busy, setBusy] = useState(false);
  const [saveFailure, setSaveFailure] = useState<string | null>(null);
  const [confirmingDiscard, setConfirmingDiscard] = useState(false);

  if (unreadable.kind === 'savedToFile') {
    return (
      <Notice
        slot="unreadable-state-saved"
        warning={false}
        message={text('storage.unreadableSaved', { path: unreadable.path })}
        onClose={control.dismissUnreadable}
        closeLabel={text('common.close')}
      />
    );
  }

  const saveToFile = async () => {
    const stored = control.unreadableText();
    if (stored === null) return;
    setBusy(true);
    setSaveFailure(null);
    const result = await saveTextToFile(
      stored,
      unreadableTextFileName,
      text('storage.saveUnreadableTitle'),
      locale,
    );
    setBusy(false);
    if (result.status === 'written') control.settleUnreadable(result.path);
    if (result.status === 'failed') setSaveFailure(result.message);
  };

  const held = unreadable.kind === 'held';
  const message = held
    ? text('storage.unreadableHeld')
    : text('storage.unreadableKeptAside', { key: unreadable.key });
  const saveButton = (
    <Button variant="outline" size="xs" disabled={busy} onClick={() => void saveToFile()}>
      {text('storage.saveUnreadableText')}
    </Button>
  );
  const actions = confirmingDiscard ? (
    <>
      <span>{text('storage.discardQuestion')}</span>
      <Button variant="destructive" size="xs" onClick={() => control.settleUnreadable(null)}>
        {text('storage.discardConfirm')}
      </Button>
      <Button variant="outline" size="xs" onClick={() => setConfirmingDiscard(false)}>
        {text('common.cancel')}
      </Button>
    </>
  ) : (
    <>
      {saveButton}
      {held && (
        <Button
          variant="outline"
          size="xs"
          disabled={busy}
          onClick={() => setConfirmingDiscard(true)}
        >
          {text('storage.discardUnreadable')}
        </Button>
      )}
    </>
  );
  return (
    <Notice
      slot="unreadable-state"
      warning
      message={
        <>
          {message}
          {saveFailure !== null && (
            <div>{text('storage.saveUnreadableFailed', { reason: saveFailure })}</div>
          )}
        </>
      }
      actions={actions}
      // A held state is not waved away: storing stays stopped until it is saved or discarded.
      onClose={held ? undefined : control.dismissUnreadable}
      closeLabel={text('common.close')}
    />
  );
}

/** Every notice about the stored state that stands, one band each. */
function StoredStateNotices() {
  const locale = useAppStore((state) => state.locale);
  const control = useAppStore.storedState;
  const notices: Notices = useStore(control.notices);
  const text: Text = (key, params) => lookupText(locale, key, params);
  const {
    writeFailure,
    earlierEditsNotKept,
    unreadable,
    keptMarkerFailure,
    otherWindowOpen,
    earlierOtherWindow,
  } = notices;
  const saveProjectButton = (
    <Button variant="outline" size="xs" onClick={() => void handleSave()}>
      {text('storage.saveProject')}
    </Button>
  );
  const since = earlierEditsNotKept?.since;
  const certain = earlierEditsNotKept?.certain ?? true;

  return (
    <section
      data-slot="stored-state-notices"
      aria-label={text('storage.noticeLabel')}
      className="flex shrink-0 flex-col divide-y border-b text-xs"
    >
      {writeFailure && (
        <Notice
          slot="state-write-failure"
          warning
          message={writeFailureText(text, writeFailure)}
          actions={saveProjectButton}
          closeLabel={text('common.close')}
        />
      )}
      {earlierEditsNotKept && (
        <Notice
          slot="earlier-edits-not-kept"
          warning
          message={
            since
              ? text(certain ? 'storage.earlierEditsNotKept' : 'storage.earlierEditsAtRisk', {
                  time: formatTime(locale, since),
                })
              : text(
                  certain
                    ? 'storage.earlierEditsNotKeptNoTime'
                    : 'storage.earlierEditsAtRiskNoTime',
                )
          }
          onClose={control.dismissEarlierEdits}
          closeLabel={text('common.close')}
        />
      )}
      {otherWindowOpen && (
        <Notice
          slot="other-window-open"
          warning
          message={text('storage.otherWindowOpen')}
          actions={saveProjectButton}
          closeLabel={text('common.close')}
        />
      )}
      {earlierOtherWindow && (
        <Notice
          slot="earlier-other-window"
          warning
          message={text('storage.earlierOtherWindow')}
          onClose={control.dismissEarlierOtherWindow}
          closeLabel={text('common.close')}
        />
      )}
      {keptMarkerFailure !== null && (
        <Notice
          slot="kept-marker-failure"
          warning
          message={text('storage.keptMarkerFailure', { reason: keptMarkerFailure })}
          actions={saveProjectButton}
          onClose={control.dismissKeptMarkerFailure}
          closeLabel={text('common.close')}
        />
      )}
      {unreadable && <UnreadableNotice text={text} unreadable={unreadable} />}
    </section>
  );
}

export { StoredStateNotices };
