// The linter's rules for the page's parts, its build scripts, the browser
// tests' driver and the page's benchmark: ESLint's recommended set and a few of our own. The
// packages come from the build folder's npm install (COAXZO_NODE_MODULES,
// or build/web/npm/node_modules), as everything else from npm does.
import {createRequire} from 'node:module';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const modules = process.env.COAXZO_NODE_MODULES ||
    join(here, '..', 'build', 'web', 'npm', 'node_modules');
const require = createRequire(join(modules, 'eslint-config.cjs'));
const js = require('@eslint/js');
const globals = require('globals');

const ours = {
    'eqeqeq': 'error',
    'no-var': 'error',
    'prefer-const': 'error',
    'no-shadow': 'error',
    'no-implicit-globals': 'error',
    'no-unused-vars': ['error', {caughtErrors: 'none'}],
    'curly': 'error',
};

export default [
    js.configs.recommended,
    {
        files: ['web/**/*.js', 'web/**/*.mjs', 'tests/web/**/*.mjs', 'bench/**/*.mjs'],
        languageOptions: {ecmaVersion: 2022, sourceType: 'module'},
        rules: ours,
    },
    // The page's parts run in the browser, beside xterm.js and the two
    // WebAssembly modules' factories.
    {
        files: ['web/**/*.js'],
        ignores: ['web/console/node_host.js', 'web/service_worker.js'],
        languageOptions: {globals: {...globals.browser, Terminal: 'readonly',
            createCoaxzo: 'readonly'}},
    },
    // Emscripten's --pre-js for node: a script inside the module's own
    // scope.
    {
        files: ['web/console/node_host.js'],
        languageOptions: {sourceType: 'script', globals: {...globals.node, Module: 'writable'}},
        rules: {'no-implicit-globals': 'off'},
    },
    {
        files: ['web/service_worker.js'],
        languageOptions: {sourceType: 'script', globals: globals.serviceworker},
    },
    // The analyzer the browser tests play: a plain script, for the page
    // and for node alike.
    {
        files: ['tests/web/fake_analyzer.js'],
        languageOptions: {sourceType: 'script', globals: {...globals.browser, ...globals.node}},
        rules: ours,
    },
    {
        files: ['web/**/*.mjs', 'tests/web/**/*.mjs', 'bench/**/*.mjs'],
        languageOptions: {globals: {...globals.node, ...globals.browser}},
    },
];
