// @vitest-environment jsdom
import { render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import { useAppStore } from '../store';
import { Input } from '../ui/Input';
import { longestFieldText } from '../ui/unfocusedText';
import { TextFieldSetting } from './TextFieldSetting';

const pristine = useAppStore.getState();

beforeEach(() => {
  useAppStore.setState(pristine, true);
});

describe('TextFieldSetting', () => {
  it.each([
    { locale: 'en-US' as const, note: /^This text of 524,289 characters is longer than/ },
    { locale: 'zh-CN' as const, note: /^此文本共 524,289 个字符/ },
  ])('has a field too short for its text say so in $locale', ({ locale, note }) => {
    useAppStore.setState({ locale });
    render(
      <TextFieldSetting>
        <Input aria-label="Drawing" value={'Z'.repeat(longestFieldText + 1)} readOnly />
      </TextFieldSetting>,
    );
    expect(screen.getByLabelText('Drawing').getAttribute('title')).toMatch(note);
  });
});
