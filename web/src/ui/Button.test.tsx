// @vitest-environment jsdom
import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { Button, type ButtonProps } from './Button';

describe('Button', () => {
  it('without props is a 2rem default button', () => {
    render(<Button>Save</Button>);
    const button = screen.getByRole('button', { name: 'Save' });
    expect(button).toHaveAttribute('data-slot', 'button');
    expect(button).toHaveAttribute('data-variant', 'default');
    expect(button).toHaveAttribute('data-size', 'default');
    expect(button).toHaveClass('h-8', 'bg-primary', 'text-xs', 'rounded-none');
  });

  it('keeps the base look and adds nothing for a variant it does not know', () => {
    const variant = 'sparkly' as ButtonProps['variant'];
    render(<Button variant={variant}>Save</Button>);
    const button = screen.getByRole('button');
    expect(button).toHaveAttribute('data-variant', 'sparkly');
    expect(button).toHaveClass('inline-flex', 'h-8');
    for (const variantClass of ['bg-primary', 'bg-secondary', 'border-border', 'text-primary']) {
      expect(button).not.toHaveClass(variantClass);
    }
  });

  it.each<[ButtonProps['size'], string, string]>([
    ['icon-sm', 'size-10', 'size-7'],
    ['sm', 'h-9', 'h-7'],
    ['xs', 'px-4', 'px-2'],
  ])('size %s with the caller class %s drops %s', (size, callerClass, dropped) => {
    render(<Button size={size} className={callerClass} />);
    const button = screen.getByRole('button');
    expect(button).toHaveClass(callerClass);
    expect(button).not.toHaveClass(dropped);
  });

  it('with asChild renders its child with the merged classes and both click handlers', () => {
    const onButtonClick = vi.fn();
    const onLinkClick = vi.fn();
    render(
      <Button asChild variant="link" className="px-0" onClick={onButtonClick}>
        <a href="#guide" className="font-semibold" onClick={onLinkClick}>
          Guide
        </a>
      </Button>,
    );
    const link = screen.getByRole('link', { name: 'Guide' });
    expect(screen.queryByRole('button')).toBeNull();
    expect(link).toHaveAttribute('data-slot', 'button');
    expect(link).toHaveClass('text-primary', 'px-0', 'font-semibold');
    expect(link).not.toHaveClass('px-2.5');
    fireEvent.click(link);
    expect(onButtonClick).toHaveBeenCalledTimes(1);
    expect(onLinkClick).toHaveBeenCalledTimes(1);
  });
});
