import js from '@eslint/js';
import globals from 'globals';
import reactHooks from 'eslint-plugin-react-hooks';
import reactRefresh from 'eslint-plugin-react-refresh';
import tseslint from 'typescript-eslint';

// The interface's layers. Lower layers never reach up, so each can be read, tested and reused
// without the screens above it:
// - the engine computes from plain records and knows nothing else;
// - the model and the UI kit know nothing of the store;
// - feature screens are mounted by the frame and never reach back into it;
// - only the platform folder talks to the desktop host; everything else goes through it.
const featureFolders = ['editor', 'results', 'diagram', 'reports', 'help', 'update'];
const testFiles = ['web/src/test/**', 'web/src/**/*.test.{ts,tsx}'];

const bridgeImport = {
  regex: '(^|/)platform/bridge$',
  allowTypeImports: true,
  message: 'Call the host through the platform modules, not through the bridge.',
};
const storeImport = {
  regex: '(^|/)store(/|$)',
  message: 'The model and the UI kit stay independent of the application store.',
};
const frameImport = {
  regex: '(^|/)frame(/|$)',
  message: 'Feature screens are mounted by the frame; they never import it.',
};

const hostGlobals = {
  selector: 'MemberExpression[property.name=/^__FENWARA_/]',
  message: 'Only the platform modules read the host globals.',
};

/** One no-restricted-imports rule from the layer's own patterns plus the bridge rule. */
const restrictImports = (...patterns) => ({
  '@typescript-eslint/no-restricted-imports': ['error', { patterns: [...patterns, bridgeImport] }],
});

export default tseslint.config(
  { ignores: ['dist', 'build', 'native', 'node_modules'] },
  {
    extends: [js.configs.recommended, ...tseslint.configs.recommended],
    files: ['**/*.{ts,tsx}'],
    languageOptions: {
      ecmaVersion: 2023,
      globals: { ...globals.browser, ...globals.node },
    },
    plugins: {
      'react-hooks': reactHooks,
      'react-refresh': reactRefresh,
    },
    rules: {
      ...reactHooks.configs.recommended.rules,
      'react-refresh/only-export-components': ['warn', { allowConstantExport: true }],
      '@typescript-eslint/no-explicit-any': 'error',
    },
  },
  {
    files: ['web/src/**/*.{ts,tsx}'],
    ignores: ['web/src/platform/**', ...testFiles],
    rules: {
      ...restrictImports(),
      'no-restricted-syntax': ['error', hostGlobals],
    },
  },
  {
    files: ['web/src/analysis/**/*.{ts,tsx}'],
    ignores: testFiles,
    rules: {
      ...restrictImports({
        regex: '^\\.\\./(?!model/records$)',
        message: 'The engine imports only the record types of the model.',
      }),
      'no-restricted-syntax': [
        'error',
        hostGlobals,
        {
          selector: "ImportDeclaration[importKind='value'][source.value=/^\\.\\.\\//]",
          message: 'The engine imports only the record types of the model (import type).',
        },
      ],
    },
  },
  {
    files: ['web/src/{model,ui}/**/*.{ts,tsx}'],
    ignores: testFiles,
    rules: restrictImports(storeImport),
  },
  {
    files: [`web/src/{${featureFolders.join(',')}}/**/*.{ts,tsx}`],
    rules: restrictImports(frameImport),
  },
);
