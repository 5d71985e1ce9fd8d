// ESLint's rules for the Gallery's script: the recommended set, plain ES5 syntax as every browser
// the pages serve reads it, and the names a browser page may use; nothing leaks into the page's
// global scope.
'use strict';
const js = require('@eslint/js');

const browser = Object.fromEntries(
  ['window', 'document', 'location', 'history', 'navigator', 'matchMedia', 'innerWidth', 'innerHeight',
    'setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'requestAnimationFrame', 'Image',
    'HTMLDialogElement'].map((name) => [name, 'readonly']));

module.exports = [
  {
    files: ['gallery.js'],
    ...js.configs.recommended,
    languageOptions: { ecmaVersion: 5, sourceType: 'script', globals: browser },
    rules: {
      ...js.configs.recommended.rules,
      eqeqeq: 'error',
      strict: ['error', 'function'],
      'no-implicit-globals': 'error',
      'no-shadow': 'error',
      'no-unused-vars': ['error', { args: 'none' }],
    },
  },
];
