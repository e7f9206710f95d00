// The chain table's ten columns and their widths. The narrow columns have fixed widths; the four
// wide ones take their share of the table's width but never less than their content needs to be
// read (a number such as -123.4567 whole, a part code of about eight characters). Where the
// workspace is narrower than the table needs, the table keeps those widths and its scroll area
// scrolls sideways.
//
// Widths are resolved against the room the table has (`--table-room`, the width of the box around
// it, measured by the table), not the table, so that a column can stop shrinking: a percentage of
// the table would shrink with it. Not a container query: in the program's web view a container
// inside a scroll area throws the area's scroll position off whenever rows come and go.
import type { TextKey } from '../i18n';

interface Column {
  headerKey: TextKey;
  /** A shorter header for a column too narrow for the whole one, which stays its name. */
  shortKey?: TextKey;
  /** A CSS width. */
  width: string;
  /** Headers without text carry only a screen-reader name. */
  screenReaderOnly?: boolean;
  centred?: boolean;
}

interface WideColumn {
  /** The share of the table's width the column takes when there is room. */
  percent: number;
  /** The width at which its content still reads, in rem. */
  minRem: number;
}

const fixedRem = {
  drag: 1.75,
  // Wide enough for a 48 px field: three digits and the caret.
  no: 3.25,
  // The two 1.75rem type buttons and the group's border.
  type: 4,
  direction: 1.75,
  cp: 3.5,
  delete: 2,
};

// A number field needs about 4.5rem for "-123.4567" with its padding and border; the tolerance
// cell adds the "±" before it. The part cell of a shaft-hole pair holds the swap button and the
// member label beside the part code.
const part: WideColumn = { percent: 16, minRem: 9 };
const nominal: WideColumn = { percent: 11, minRem: 5 };
const tolerance: WideColumn = { percent: 16, minRem: 5.75 };
const description: WideColumn = { percent: 27, minRem: 7 };

const fixedTotalRem = Object.values(fixedRem).reduce((sum, rem) => sum + rem, 0);
const widePercentTotal = [part, nominal, tolerance, description].reduce(
  (sum, column) => sum + column.percent,
  0,
);

/**
 * Its percentage of the container while there is room for every column's share; below that the
 * shares of what the fixed columns leave, as a table squeezes its percentages; never below the
 * minimum.
 */
export const tableRoomProperty = '--table-room';
const room = `var(${tableRoomProperty}, 100%)`;
const shareOfRoom = (percent: number) => `${room} * ${percent / 100}`;

function sharedWidth({ percent, minRem }: WideColumn): string {
  const squeezed = `(${room} - ${fixedTotalRem}rem) * ${percent / widePercentTotal}`;
  return `max(${minRem}rem, min(${shareOfRoom(percent)}, ${squeezed}))`;
}

// The description takes what the others leave, so a column held at its minimum makes it narrower
// rather than the table wider, until it reaches its own minimum.
const descriptionWidth = `max(${description.minRem}rem, min(${shareOfRoom(description.percent)}, ${room} - ${fixedTotalRem}rem - ${[part, nominal, tolerance].map(sharedWidth).join(' - ')}))`;

const rem = (value: number) => `${value}rem`;

const tableColumns: readonly Column[] = [
  { headerKey: 'chain.tableDrag', width: rem(fixedRem.drag), screenReaderOnly: true },
  { headerKey: 'chain.tableNo', width: rem(fixedRem.no) },
  { headerKey: 'chain.tableType', width: rem(fixedRem.type) },
  { headerKey: 'chain.tablePart', width: sharedWidth(part) },
  { headerKey: 'chain.tableDescription', width: descriptionWidth },
  {
    headerKey: 'chain.tableDirection',
    shortKey: 'chain.tableDirectionShort',
    width: rem(fixedRem.direction),
    centred: true,
  },
  {
    headerKey: 'chain.tableNominal',
    shortKey: 'chain.tableNominalShort',
    width: sharedWidth(nominal),
  },
  {
    headerKey: 'chain.tableToleranceDetail',
    shortKey: 'chain.tableToleranceShort',
    width: sharedWidth(tolerance),
  },
  { headerKey: 'chain.tableCp', width: rem(fixedRem.cp) },
  { headerKey: 'chain.tableDelete', width: rem(fixedRem.delete), screenReaderOnly: true },
];

export { tableColumns };
export type { Column };
