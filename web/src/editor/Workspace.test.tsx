// @vitest-environment jsdom
import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it } from 'vitest';
import { useAppStore } from '../store';
import { TooltipProvider } from '../ui/Tooltip';
import { Workspace } from './Workspace';

const pristine = useAppStore.getState();

beforeEach(() => {
  useAppStore.setState(pristine, true);
  localStorage.clear();
});

function renderWorkspace() {
  const user = userEvent.setup({ delay: null });
  render(
    <TooltipProvider>
      <Workspace />
    </TooltipProvider>,
  );
  return user;
}

/** The field under a form label; the labels name no field, so it is found by its place. */
function field(name: string): HTMLInputElement {
  const box = document.querySelector<HTMLElement>(`[data-field="${name}"]`);
  if (!box) throw new Error(`no field ${name}`);
  return within(box).getByRole('textbox');
}

const spec = () => useAppStore.getState().specification;

type User = ReturnType<typeof userEvent.setup>;

// Without layout every panel handle sits at 0,0 in jsdom and takes a pointer press meant for a
// field, so fields are focused directly and typed into with the keyboard.
async function type(user: User, name: string, text: string) {
  field(name).focus();
  await user.keyboard(text);
}

async function retype(user: User, name: string, text: string) {
  await user.clear(field(name));
  if (text) await type(user, name, text);
}

describe('specification form', () => {
  it('stores an emptied limit as open, shows its placeholder, and takes negative limits', async () => {
    const user = renderWorkspace();
    await retype(user, 'lowerLimit', '');
    expect(spec().lowerLimit).toBe('NA');
    expect(field('lowerLimit')).toHaveValue('');
    expect(field('lowerLimit')).toHaveAttribute('placeholder', 'NA');
    await retype(user, 'lowerLimit', '-2');
    expect(spec().lowerLimit).toBe(-2);
    await retype(user, 'upperLimit', 'x');
    expect(spec().upperLimit).toBe('NA');
  });

  it('derives the limits from the gasket fields on every keystroke', async () => {
    const user = renderWorkspace();
    await user.click(screen.getByRole('checkbox', { name: /gasket compression ratio/ }));
    expect(spec()).toMatchObject({
      objectiveType: 'gasket-compression',
      lowerLimit: 'NA',
      upperLimit: 'NA',
    });
    expect(document.querySelector('[data-field="lowerLimit"]')).toBeNull();

    // Each limit needs its percentage; an empty tolerance counts as 0.
    await type(user, 'gasketNominalGap', '2');
    expect(spec()).toMatchObject({ lowerLimit: 'NA', upperLimit: 'NA', gasketNominalGap: 2 });
    await type(user, 'gasketMinCompressionPct', '10');
    expect(spec().upperLimit).toBeCloseTo(1.8, 12);
    expect(spec().lowerLimit).toBe('NA');
    // The thinnest gasket bounds the largest gap, the thickest the smallest.
    await type(user, 'gasketTolerance', '0.1');
    expect(spec().upperLimit).toBeCloseTo(1.71, 12);
    await type(user, 'gasketMaxCompressionPct', '30');
    expect(spec().lowerLimit).toBeCloseTo(1.47, 12);

    // An emptied field opens the limit it feeds.
    await retype(user, 'gasketMinCompressionPct', '');
    expect(spec().upperLimit).toBe('NA');
    await retype(user, 'gasketMinCompressionPct', '10');

    // Unticking keeps the derived limits and shows them in the limit fields.
    await user.click(screen.getByRole('checkbox', { name: /gasket compression ratio/ }));
    const { lowerLimit, upperLimit } = spec();
    expect(spec().objectiveType).toBe('limits');
    expect(lowerLimit).toBeCloseTo(1.47, 12);
    expect(upperLimit).toBeCloseTo(1.71, 12);
    expect(field('lowerLimit')).toHaveValue(String(lowerLimit));
    expect(field('upperLimit')).toHaveValue(String(upperLimit));
  });

  it('shows the derived limits on one line and says when the tolerance reverses them', async () => {
    const user = renderWorkspace();
    await user.click(screen.getByRole('checkbox', { name: /gasket compression ratio/ }));
    const line = () => document.querySelector('[data-slot="derived-limits"]');
    expect(line()).toHaveTextContent('Derived limits: LSL NA · USL NA');
    await type(user, 'gasketNominalGap', '3');
    await type(user, 'gasketTolerance', '0.1');
    await type(user, 'gasketMinCompressionPct', '15');
    await type(user, 'gasketMaxCompressionPct', '30');
    expect(line()).toHaveTextContent('Derived limits: LSL 2.1700 · USL 2.4650');
    expect(line()).not.toHaveAttribute('data-reversed');

    // Gaskets from 2.5 to 3.5 thick: no gap compresses all of them 15 % to 30 %.
    await retype(user, 'gasketTolerance', '0.5');
    expect(line()).toHaveTextContent('Reversed limits: LSL 2.4500 > USL 2.1250');
    expect(line()).toHaveAttribute('data-reversed');
    expect(line()).toHaveClass('text-destructive');

    act(() => useAppStore.getState().setLocale('zh-CN'));
    expect(line()).toHaveTextContent('规格限颠倒：LSL 2.4500 > USL 2.1250');
    await retype(user, 'gasketMinCompressionPct', '');
    expect(line()).toHaveTextContent('推导规格限：LSL 2.4500 · USL NA');

    await user.click(screen.getByRole('checkbox', { name: /垫片压缩率/ }));
    expect(line()).toBeNull();
  });

  it('says when the gasket tolerance leaves the thinnest gasket no thickness', async () => {
    const user = renderWorkspace();
    await user.click(screen.getByRole('checkbox', { name: /gasket compression ratio/ }));
    const note = () => document.querySelector('[data-slot="gasket-tolerance-note"]');
    await type(user, 'gasketNominalGap', '1');
    await type(user, 'gasketTolerance', '0.5');
    expect(note()).toBeNull();
    await retype(user, 'gasketTolerance', '5');
    expect(note()).toHaveTextContent(
      'Tolerance ±5.0000 ≥ thickness 1.0000: the least compression cannot be computed',
    );
    expect(note()).toHaveClass('text-destructive');
    await retype(user, 'gasketTolerance', '1');
    expect(note()).toHaveTextContent('Tolerance ±1.0000 ≥ thickness 1.0000');

    act(() => useAppStore.getState().setLocale('zh-CN'));
    expect(note()).toHaveTextContent('公差 ±1.0000 ≥ 厚度 1.0000：无法计算最小压缩');
    await user.click(screen.getByRole('checkbox', { name: /垫片压缩率/ }));
    expect(note()).toBeNull();
  });

  it('refuses negatives in the gasket fields', async () => {
    const user = renderWorkspace();
    await user.click(screen.getByRole('checkbox', { name: /gasket compression ratio/ }));
    await type(user, 'gasketNominalGap', '-3');
    expect(field('gasketNominalGap')).toHaveValue('3');
    expect(spec().gasketNominalGap).toBe(3);
  });

  it('shows a limit changed elsewhere, an open one as the empty field', async () => {
    const user = renderWorkspace();
    await retype(user, 'lowerLimit', '-0.50');
    expect(field('lowerLimit')).toHaveValue('-0.50');
    act(() => useAppStore.getState().setSpecification({ lowerLimit: 'NA' }));
    expect(field('lowerLimit')).toHaveValue('');
    act(() => useAppStore.getState().setSpecification({ lowerLimit: -0.125 }));
    expect(field('lowerLimit')).toHaveValue('-0.125');
  });
});

describe('target Cpk', () => {
  it('stores 0 as typed while the analysis uses 1.5, and null when cleared', async () => {
    const user = renderWorkspace();
    expect(field('targetCpk')).toHaveAttribute('placeholder', '1.5');
    await retype(user, 'targetCpk', '0');
    expect(spec().targetCpk).toBe(0);
    expect(useAppStore.getState().analysis.targetCpk).toBe(1.5);
    await retype(user, 'targetCpk', '1.33');
    expect(useAppStore.getState().analysis.targetCpk).toBe(1.33);
    await retype(user, 'targetCpk', '');
    expect(spec().targetCpk).toBeNull();
    expect(useAppStore.getState().analysis.targetCpk).toBe(1.5);
  });
});

describe('row bar', () => {
  it('appends a linear row numbered after the last count and shows it at the bottom', async () => {
    const user = renderWorkspace();
    const { chainRows } = useAppStore.getState();
    useAppStore.getState().removeChainRow(chainRows[1].id);
    await user.click(screen.getByRole('button', { name: 'Add Dimension Row' }));
    const rows = useAppStore.getState().chainRows;
    expect(rows.map((row) => row.no)).toEqual([1, 3, 3]);
    expect(rows[2]).toMatchObject({ itemType: 'linear', nominalDim: null, direction: 1, cp: 1 });
    const bodies = document.querySelectorAll('tbody[data-row-id]');
    expect(bodies[bodies.length - 1]).toHaveAttribute('data-row-id', rows[2].id);
  });
});

describe('the parts other screens bring', () => {
  it('draws the working copy in the diagram and follows its edits', async () => {
    renderWorkspace();
    const split = document.getElementById('workspace-split')!;
    expect(within(split).getByText('Dimension Chain Diagram')).toBeInTheDocument();
    expect(within(split).queryByText('Add chain data to generate the diagram')).toBeNull();
    act(() => {
      const { chainRows, removeChainRow } = useAppStore.getState();
      for (const row of chainRows) removeChainRow(row.id);
    });
    // The drawing follows once the frame that answers the edit has been painted.
    expect(
      await within(split).findByText('Add chain data to generate the diagram'),
    ).toBeInTheDocument();
  });

  it('puts the PDF export before the chain info in the header', () => {
    renderWorkspace();
    const heading = screen.getByRole('heading', { name: 'Chain Input' });
    const header = heading.parentElement!;
    expect(
      within(header)
        .getAllByRole('button')
        .map((button) => button.ariaLabel),
    ).toEqual(['Export PDF', 'Chain Info']);
  });
});
