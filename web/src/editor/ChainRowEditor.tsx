import { Fragment, memo, useCallback, useContext, type ReactNode } from 'react';
import { shaftHoleAlignOf, shaftHoleOrderOf } from '../analysis';
import { lookupText, type Locale, type TextKey } from '../i18n';
import type { ChainRow } from '../model';
import { Input } from '../ui/Input';
import { mergeClassNames } from '../ui/mergeClassNames';
import { LabelTooltip } from './LabelTooltip';
import { recordNode, RowDragContext } from './rowDragRegistry';
import { NumberField } from './NumberField';
import {
  DeleteRowButton,
  DirectionToggle,
  DragHandle,
  RowTypeToggle,
  ShaftHoleAlignMenu,
  SwapOrderButton,
} from './rowControls';
import { directionTogglePatch, swapOrderPatch, typeChangePatch, type RowPatch } from './rowPatches';

interface ChainRowEditorProps {
  row: ChainRow;
  /** The accessible index of the row's first table line among all lines of the table. */
  lineIndex: number;
  onUpdate: (rowId: string, patch: RowPatch) => void;
  onRemove: (rowId: string) => void;
  locale: Locale;
}

// Cells keep 0.125rem above and below and 0.25rem at the right, less in the narrow columns.
const cell = 'py-0.5 pr-1 align-middle';
// A keystroke changes one field's text; contained, it leaves the rest of the table, whose layout
// and paint grow with every row, as it was. A contained field has no text baseline to sit on, so
// it is laid out as a block.
const field = 'block h-7 px-1 text-xs contain-strict';
const descriptionField = 'block h-7 px-1.5 text-xs contain-strict';

/** One member of a shaft-hole pair, as it maps onto the row's fields. */
interface Member {
  kind: 'hole' | 'shaft';
  partCode: keyof Pick<ChainRow, 'partCode' | 'shaftPartCode'>;
  description: keyof Pick<ChainRow, 'description' | 'shaftDescription'>;
  nominal: keyof Pick<ChainRow, 'holeNominal' | 'shaftNominal'>;
  tolerance: keyof Pick<ChainRow, 'holeTolerance' | 'shaftTolerance'>;
  cp: keyof Pick<ChainRow, 'holeCp' | 'shaftCp'>;
  keys: Record<'label' | 'part' | 'description' | 'nominal' | 'tolerance' | 'cp', TextKey>;
}

const hole: Member = {
  kind: 'hole',
  partCode: 'partCode',
  description: 'description',
  nominal: 'holeNominal',
  tolerance: 'holeTolerance',
  cp: 'holeCp',
  keys: {
    label: 'chain.hole',
    part: 'chain.holePart',
    description: 'chain.holeDescription',
    nominal: 'chain.holeNominal',
    tolerance: 'chain.holeTolerance',
    cp: 'chain.holeCp',
  },
};

const shaft: Member = {
  kind: 'shaft',
  partCode: 'shaftPartCode',
  description: 'shaftDescription',
  nominal: 'shaftNominal',
  tolerance: 'shaftTolerance',
  cp: 'shaftCp',
  keys: {
    label: 'chain.shaft',
    part: 'chain.shaftPart',
    description: 'chain.shaftDescription',
    nominal: 'chain.shaftNominal',
    tolerance: 'chain.shaftTolerance',
    cp: 'chain.shaftCp',
  },
};

function ToleranceCell({ children }: { children: ReactNode }) {
  return (
    <div className="flex items-center gap-1">
      <span className="text-[11px] text-muted-foreground">±</span>
      {children}
    </div>
  );
}

/**
 * One row of the chain as one table body, so both lines of a shaft-hole pair move together when
 * dragged. The first line, and the handle in it, stay the same nodes when the type changes.
 * Memoised: a keystroke re-renders only the row it changed.
 */
const ChainRowEditor = memo(function ChainRowEditor({
  row,
  lineIndex,
  onUpdate,
  onRemove,
  locale,
}: ChainRowEditorProps) {
  const drag = useContext(RowDragContext);
  const rowId = row.id;
  const recordBody = useCallback(
    (node: HTMLElement | null) => {
      if (drag) recordNode(drag.bodies, rowId, node);
    },
    [drag, rowId],
  );
  const recordHandle = useCallback(
    (node: HTMLElement | null) => {
      if (drag) recordNode(drag.handles, rowId, node);
    },
    [drag, rowId],
  );
  const text = (key: TextKey) => lookupText(locale, key);
  const update = (patch: RowPatch) => onUpdate(row.id, patch);
  const isPair = row.itemType === 'shaft-hole';
  const span = isPair ? 2 : undefined;

  const handleCell = (
    <td rowSpan={span} className="py-0.5 pr-0.5 align-middle">
      <DragHandle
        locale={locale}
        ref={recordHandle}
        onPointerDown={(event) => drag?.listeners.get(rowId)?.onPointerDown?.(event)}
        onKeyDown={(event) => drag?.listeners.get(rowId)?.onKeyDown?.(event)}
      />
    </td>
  );
  const numberCell = (
    <td rowSpan={span} className={cell}>
      <NumberField
        className={field}
        value={row.no}
        allowNegative={false}
        keptAs={{ rowId, field: 'no' }}
        onChange={(no) => update({ no })}
      />
    </td>
  );
  const typeCell = (
    <td rowSpan={span} className={cell}>
      <RowTypeToggle
        locale={locale}
        value={row.itemType}
        onChange={(itemType) => update(typeChangePatch(row, itemType))}
      />
    </td>
  );
  const deleteCell = (
    <td rowSpan={span} className="py-0.5 align-middle">
      <DeleteRowButton locale={locale} onDelete={() => onRemove(row.id)} />
    </td>
  );

  // The drag layer moves the body by a translation and marks it while it is dragged.
  const body = (firstLine: ReactNode, secondLine?: ReactNode) => (
    <tbody
      ref={recordBody}
      data-row-id={row.id}
      data-item-type={row.itemType}
      className={mergeClassNames(
        // Positioned, so each row paints on its own and an edit repaints only its row.
        'relative border-b border-border/60 hover:bg-muted/30',
        'data-dragging:z-10 data-dragging:opacity-60 data-dragging:shadow-sm',
        isPair ? 'bg-primary/3' : 'data-dragging:bg-muted/50',
      )}
    >
      {firstLine}
      {secondLine}
    </tbody>
  );

  if (!isPair) {
    return body(
      <tr aria-rowindex={lineIndex}>
        {handleCell}
        {numberCell}
        {typeCell}
        <td className={cell}>
          <Input
            className={field}
            // Where typing starts in a row just added.
            data-row-start=""
            value={row.partCode}
            onChange={(event) => update({ partCode: event.target.value })}
          />
        </td>
        <td className={cell}>
          <Input
            className={descriptionField}
            value={row.description}
            onChange={(event) => update({ description: event.target.value })}
          />
        </td>
        <td className="py-0.5 text-center align-middle">
          <DirectionToggle
            locale={locale}
            value={row.direction}
            onChange={() => update(directionTogglePatch(row))}
          />
        </td>
        <td className={cell}>
          <NumberField
            className={field}
            aria-label={text('chain.nominalDimension')}
            value={row.nominalDim}
            keptAs={{ rowId, field: 'nominalDim' }}
            onChange={(nominalDim) => update({ nominalDim })}
          />
        </td>
        <td className={cell}>
          <ToleranceCell>
            <NumberField
              className={field}
              aria-label={text('chain.dimensionTolerance')}
              allowNegative={false}
              value={row.dimTolerance}
              keptAs={{ rowId, field: 'dimTolerance' }}
              onChange={(dimTolerance) => update({ dimTolerance })}
            />
          </ToleranceCell>
        </td>
        <td className={cell}>
          <NumberField
            className={field}
            aria-label="Cp"
            allowNegative={false}
            value={row.cp}
            keptAs={{ rowId, field: 'cp' }}
            onChange={(cp) => update({ cp })}
          />
        </td>
        {deleteCell}
      </tr>,
    );
  }

  const [first, second] = shaftHoleOrderOf(row) === 'shaft-first' ? [shaft, hole] : [hole, shaft];
  const memberLabelLook =
    locale === 'en-US' ? 'w-9 shrink-0 text-left' : 'w-3 shrink-0 text-center';

  const partLine = (member: Member) => {
    const label = text(member.keys.label);
    return (
      <div key={member.kind} className="flex min-w-0 items-center gap-1">
        <LabelTooltip label={label}>
          <span
            data-member-label={member.kind}
            className={mergeClassNames(
              'text-[10px] font-medium',
              memberLabelLook,
              row[member.nominal] === null ? 'text-destructive' : 'text-muted-foreground',
            )}
          >
            {label}
          </span>
        </LabelTooltip>
        <Input
          className={field}
          aria-label={text(member.keys.part)}
          value={row[member.partCode]}
          onChange={(event) => update({ [member.partCode]: event.target.value })}
        />
      </div>
    );
  };

  // Keyed by member, so a swap moves each field's typed text with its member.
  const memberCells = (member: Member) => (
    <Fragment key={member.kind}>
      <td className={cell}>
        <Input
          className={descriptionField}
          aria-label={text(member.keys.description)}
          value={row[member.description]}
          onChange={(event) => update({ [member.description]: event.target.value })}
        />
      </td>
      {member === first && (
        <td rowSpan={2} className="py-0.5 text-center align-middle">
          <ShaftHoleAlignMenu
            locale={locale}
            align={shaftHoleAlignOf(row)}
            onChange={(shaftHoleAlign) => update({ shaftHoleAlign })}
          />
        </td>
      )}
      <td className={cell}>
        <NumberField
          className={field}
          aria-label={text(member.keys.nominal)}
          value={row[member.nominal]}
          keptAs={{ rowId, field: member.nominal }}
          onChange={(value) => update({ [member.nominal]: value })}
        />
      </td>
      <td className={cell}>
        <ToleranceCell>
          <NumberField
            className={field}
            aria-label={text(member.keys.tolerance)}
            allowNegative={false}
            value={row[member.tolerance]}
            keptAs={{ rowId, field: member.tolerance }}
            onChange={(value) => update({ [member.tolerance]: value })}
          />
        </ToleranceCell>
      </td>
      <td className={cell}>
        <NumberField
          className={field}
          aria-label={text(member.keys.cp)}
          allowNegative={false}
          value={row[member.cp]}
          keptAs={{ rowId, field: member.cp }}
          onChange={(value) => update({ [member.cp]: value })}
        />
      </td>
    </Fragment>
  );

  return body(
    <tr data-member={first.kind} aria-rowindex={lineIndex}>
      {handleCell}
      {numberCell}
      {typeCell}
      <td rowSpan={2} className={cell}>
        <div className="flex items-center gap-0.5">
          <SwapOrderButton locale={locale} onSwap={() => update(swapOrderPatch(row))} />
          <div className="flex min-w-0 flex-1 flex-col gap-1">
            {partLine(first)}
            {partLine(second)}
          </div>
        </div>
      </td>
      {memberCells(first)}
      {deleteCell}
    </tr>,
    <tr data-member={second.kind} aria-rowindex={lineIndex + 1}>
      {memberCells(second)}
    </tr>,
  );
});

export { ChainRowEditor };
export type { ChainRowEditorProps };
