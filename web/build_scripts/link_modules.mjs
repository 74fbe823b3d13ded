// Puts the page's modules together into one script, in the order their
// imports ask for, each in a function scope of its own: a few lines in
// place of a bundler. The modules stay plain ES modules, so that node runs
// their pure functions in the unit tests and the linter reads them as they
// are.
//
// Only what the page's modules use is understood: named imports from a
// file of the page, by its path from the importing one (`import {a, b as
// c} from '../part/x.js';`), and exports written
// on their declaration (`export function`, `export const`, `export let`,
// `export class`). Anything else is refused, so that nothing is linked
// half right.
import {readFileSync} from 'node:fs';
import {join, posix} from 'node:path';

const IMPORT = /^import\s*\{([^}]*)\}\s*from\s*'(\.\.?\/[\w./-]+\.js)';\s*$/gm;
const EXPORT = /^export\s+(?:async\s+)?(function\*?|const|let|class)\s+([A-Za-z_$][\w$]*)/gm;

// A module's scope name, from its path in the page's folder:
// console/keys.js -> module_console_keys.
const scopeName = (file) => 'module_' + file.replace(/\.js$/, '').replace(/\W/g, '_');

// The path in the page's folder of what file imports as from; one that
// leads out of the folder is refused.
function resolved(file, from) {
    const path = posix.normalize(posix.join(posix.dirname(file), from));
    if (path.startsWith('..')) {
        throw new Error(file + ' imports ' + from + ', outside the page\'s folder');
    }
    return path;
}

function parse(folder, file) {
    const text = readFileSync(join(folder, file), 'utf8');
    const imports = [];
    const body = text.replace(IMPORT, (whole, names, relative) => {
        const from = resolved(file, relative);
        const pairs = names.split(',').map((name) => name.trim()).filter(Boolean)
            .map((name) => name.split(/\s+as\s+/));
        const bindings = pairs.map(([imported, local]) =>
            (imported === (local || imported) ? imported : imported + ': ' + local));
        imports.push({from, names: pairs.map(([imported]) => imported)});
        return 'const {' + bindings.join(', ') + '} = ' + scopeName(from) + ';';
    });
    const exported = [];
    const stripped = body.replace(EXPORT, (whole, kind, name) => {
        exported.push(name);
        return whole.replace(/^export\s+/, '');
    });
    if (/^\s*(import|export)\b/m.test(stripped)) {
        throw new Error(file + ': an import or export the linker does not understand');
    }
    return {file, imports, exported, body: stripped};
}

// The script for the entry module and everything it imports.
export function linkModules(folder, entry) {
    const parsed = new Map();
    const order = [];
    const visit = (file, path) => {
        if (path.includes(file)) {
            throw new Error('modules import each other: ' + path.concat(file).join(' -> '));
        }
        if (parsed.has(file)) {
            return;
        }
        const module = parse(folder, file);
        parsed.set(file, module);
        for (const {from, names} of module.imports) {
            visit(from, path.concat(file));
            const missing = names.filter((name) => !parsed.get(from).exported.includes(name));
            if (missing.length > 0) {
                throw new Error(file + ' imports ' + missing.join(', ') + ' that ' + from +
                    ' does not export');
            }
        }
        order.push(module);
    };
    visit(entry, []);
    return order.map(({file, exported, body}) => '// ' + file + '\nconst ' + scopeName(file) +
        ' = (function () {\n\'use strict\';\n' + body + '\nreturn {' + exported.join(', ') +
        '};\n})();\n').join('\n');
}
