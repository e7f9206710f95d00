import { describe, expect, it } from 'vitest';
import type { Locale } from '../i18n';
import { chainPdfFileName, projectPdfFileName } from './fileNames';

describe('chainPdfFileName', () => {
  it.each<[string, string, Locale, string]>([
    ['Gearbox', '1', 'en-US', 'Gearbox_1_chain-report.pdf'],
    ['Gearbox', '1', 'zh-CN', 'Gearbox_1_尺寸链.pdf'],
    ['  ', '1', 'en-US', 'Untitled Project_1_chain-report.pdf'],
    ['', '1', 'zh-CN', '未命名项目_1_尺寸链.pdf'],
    ['A/B: C', '1?', 'en-US', 'A_B_ C_1__chain-report.pdf'],
    ['<a>"b"\\c|d*e', 'x*', 'en-US', '_a__b__c_d_e_x__chain-report.pdf'],
    ['Gearbox', '', 'en-US', 'Gearbox_chain_chain-report.pdf'],
    ['Gearbox', '', 'zh-CN', 'Gearbox_chain_尺寸链.pdf'],
    // Only the project name is trimmed; dots, blanks and other characters stay.
    ['  v1.2 pump  ', ' 7 ', 'en-US', 'v1.2 pump_ 7 _chain-report.pdf'],
  ])('project %j, id %j, %s gives %j', (projectName, interfaceId, locale, expected) => {
    expect(chainPdfFileName({ projectName, header: { interfaceId }, locale })).toBe(expected);
  });
});

describe('projectPdfFileName', () => {
  it.each<[string, Locale, string]>([
    ['Gearbox', 'en-US', 'Gearbox_project-tolerance-analysis.pdf'],
    ['Gearbox', 'zh-CN', 'Gearbox_项目公差分析.pdf'],
    [' ', 'en-US', 'Untitled Project_project-tolerance-analysis.pdf'],
    ['a:b?', 'zh-CN', 'a_b__项目公差分析.pdf'],
  ])('project %j, %s gives %j', (projectName, locale, expected) => {
    expect(projectPdfFileName({ projectName, locale })).toBe(expected);
  });
});
