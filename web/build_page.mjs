// Makes the one self-contained page: page.html with the terminal widget's
// script and style, the WebAssembly module (its binary inlined by
// Emscripten), and the page's own script and style written into it.
//
// Usage: node build_page.mjs <module.js> <xterm folder> <out.html>
import {readFileSync, writeFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [moduleJs, xtermDir, out] = process.argv.slice(2);

// Inside a <script> element the text must not close the element or open an
// HTML comment; both can be written so that JavaScript reads them the same.
function scriptText(text) {
    return text.replace(/<\/script/gi, '<\\/script').replace(/<!--/g, '<\\!--');
}

function styleText(text) {
    return text.replace(/<\/style/gi, '<\\/style');
}

const parts = {
    'xterm.css': styleText(readFileSync(join(xtermDir, 'css', 'xterm.css'), 'utf8')),
    'page.css': styleText(readFileSync(join(here, 'page.css'), 'utf8')),
    'xterm.js': scriptText(readFileSync(join(xtermDir, 'lib', 'xterm.js'), 'utf8')
        .replace(/\/\/# sourceMappingURL=\S+\s*$/, '')),
    'coaxzo_module.js': scriptText(readFileSync(moduleJs, 'utf8')),
    'page.js': scriptText(readFileSync(join(here, 'page.js'), 'utf8')),
};

let page = readFileSync(join(here, 'page.html'), 'utf8');
for (const [name, text] of Object.entries(parts)) {
    const marker = '/*@INLINE ' + name + '@*/';
    if (!page.includes(marker)) {
        throw new Error('page.html has no place for ' + name);
    }
    page = page.replace(marker, () => text);
}
writeFileSync(out, page);
