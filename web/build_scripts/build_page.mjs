// Makes the one self-contained page: page.html with the terminal widget's
// script and style, the WebAssembly module (its binary inlined by
// Emscripten), and the page's own script (its modules linked into one, see
// link_modules.mjs) and style written into it. With a
// site folder, also the installable offline site for a static host: the
// same page as index.html, a web app manifest, a service worker that caches
// the site's own files under a name that changes with every build, and
// the icons.
//
// The program's first screen is written into the page as text, to show
// before the terminal is ready: the node build of the same program, run
// until its first read, writes it.
//
// Usage: node build_page.mjs <module.js> <analysis.js> <xterm folder> <out.html> <version>
//            <coaxzo.cjs> [<site folder>]
import {execFileSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import {mkdirSync, readFileSync, writeFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {Script} from 'node:vm';
import {fileURLToPath} from 'node:url';
import {deflateSync} from 'node:zlib';

import {linkModules} from './link_modules.mjs';

// The page's folder: this script lives in its build_scripts.
const here = join(dirname(fileURLToPath(import.meta.url)), '..');
const [moduleJs, analysisJs, xtermDir, out, version, programCjs, siteDir] =
    process.argv.slice(2);

// Inside a <script> element the text must not close the element or open an
// HTML comment; both can be written so that JavaScript reads them the same.
function scriptText(text) {
    return text.replace(/<\/script/gi, '<\\/script').replace(/<!--/g, '<\\!--');
}

// A comment at a line's end, after two spaces, where the code before it
// holds no string left open (its quotes paired, escapes aside): taken away.
// Should one still have been inside a string or a pattern, the script no
// longer parses, which the build checks.
function withoutEndComment(line) {
    const at = line.indexOf('  // ');
    if (at < 0) {
        return line;
    }
    const before = line.slice(0, at).replace(/\\./g, '');
    const paired = (quote) => before.split(quote).length % 2 === 1;
    return paired("'") && paired('"') && !before.includes('/') ? line.slice(0, at) : line;
}

// The page's own script without its comment lines (a fifth of it) and the
// comments at lines' ends, the line naming each module kept, and without
// each line's indent (an eighth of what is left): the sources keep all
// three for their readers. An indent is only safe to take away where no
// string runs on over a line, so a template literal or a line continued by
// a backslash stops the build, as does a script that no longer parses.
function withoutCommentLines(text) {
    const lines = text.split('\n');
    const unsafe = lines.findIndex((line) => line.includes('`') || /\\$/.test(line));
    if (unsafe >= 0) {
        throw new Error('the page\'s script has a string that may run over a line: ' +
            lines[unsafe].trim());
    }
    const bare = lines.filter((line) => !/^\s*\/\//.test(line) ||
        /^\/\/ [\w./-]+\.js$/.test(line)).map((line) => withoutEndComment(line).trimStart())
        .filter((line) => line !== '').join('\n');
    new Script('(function () {\n' + bare + '\n})();');
    return bare;
}

// A style sheet without its comments, indents and empty lines, which no
// rule needs (the sheet holds no string with a comment's opening in it).
const bareStyle = (text) => text.replace(/\/\*[\s\S]*?\*\//g, '').split('\n')
    .map((line) => line.trim()).filter((line) => line !== '').join('\n');

// The terminal's style sheet bare, its licence (its first comment) kept
// whole.
function licensedStyle(text) {
    const end = text.indexOf('*/') + 2;
    return text.slice(0, end) + '\n' + bareStyle(text.slice(end));
}

function styleText(text) {
    return text.replace(/<\/style/gi, '<\\/style');
}

const parts = {
    'xterm.css': styleText(licensedStyle(readFileSync(join(xtermDir, 'css', 'xterm.css'),
        'utf8'))),
    'page.css': styleText(bareStyle(readFileSync(join(here, 'page.css'), 'utf8'))),
    'xterm.js': scriptText(readFileSync(join(xtermDir, 'lib', 'xterm.js'), 'utf8')
        .replace(/\/\/# sourceMappingURL=\S+\s*$/, '')),
    'coaxzo_module.js': scriptText(readFileSync(moduleJs, 'utf8')),
    'coaxzo_analysis.js': scriptText(readFileSync(analysisJs, 'utf8')),
    'page.js': scriptText('(function () {\n' + withoutCommentLines(linkModules(here,
        'page_start.js')).replace("'@VERSION@'", () => JSON.stringify(version)) + '})();\n'),
    'page-boot.js': scriptText('(function () {\n' +
        withoutCommentLines(linkModules(here, 'page_boot.js')) + '})();\n'),
};

// The first screen, as the program writes it before it first reads.
const firstScreen = execFileSync(process.execPath, [programCjs], {
    input: '', env: {...process.env, COAXZO_FIRST_SCREEN_ONLY: '1'}, encoding: 'utf8',
});
if (firstScreen.trim() === '') {
    throw new Error(programCjs + ' wrote no first screen');
}
const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;')
    .replace(/>/g, '&gt;');

// The page loads nothing: everything it runs is in it.
const CSP = "default-src 'none'; script-src 'unsafe-inline' 'wasm-unsafe-eval'; " +
    "style-src 'unsafe-inline'; img-src data:; connect-src data:";

function page({csp, head, script}) {
    let text = readFileSync(join(here, 'page.html'), 'utf8');
    for (const [name, part] of Object.entries(parts)) {
        const marker = '/*@INLINE ' + name + '@*/';
        if (!text.includes(marker)) {
            throw new Error('page.html has no place for ' + name);
        }
        text = text.replace(marker, () => part);
    }
    return text.replace('/*@FIRST SCREEN@*/', () => escapeHtml(firstScreen))
        .replace('@CSP@', () => csp)
        .replace('<!--@SITE head@-->\n', () => head)
        .replace('<!--@SITE script@-->\n', () => script);
}

writeFileSync(out, page({csp: CSP, head: '', script: ''}));

// ---------------------------------------------------------------------------
// The site
// ---------------------------------------------------------------------------

// A PNG of an RGBA image; pixel(x, y) gives [r, g, b, a].
function png(size, pixel) {
    const crcTable = Array.from({length: 256}, (_, n) => {
        let c = n;
        for (let k = 0; k < 8; k++) {
            c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        }
        return c >>> 0;
    });
    const crc = (bytes) => {
        let c = 0xffffffff;
        for (const byte of bytes) {
            c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
        }
        return (c ^ 0xffffffff) >>> 0;
    };
    const chunk = (type, data) => {
        const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
        const length = Buffer.alloc(4);
        length.writeUInt32BE(data.length);
        const check = Buffer.alloc(4);
        check.writeUInt32BE(crc(body));
        return Buffer.concat([length, body, check]);
    };
    const header = Buffer.alloc(13);
    header.writeUInt32BE(size, 0);
    header.writeUInt32BE(size, 4);
    header.set([8, 6, 0, 0, 0], 8);  // 8 bits, RGBA
    const raw = Buffer.alloc(size * (size * 4 + 1));
    for (let y = 0; y < size; y++) {
        raw[y * (size * 4 + 1)] = 0;  // no filter
        for (let x = 0; x < size; x++) {
            raw.set(pixel(x, y), y * (size * 4 + 1) + 1 + x * 4);
        }
    }
    return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        chunk('IHDR', header), chunk('IDAT', deflateSync(raw, {level: 9})),
        chunk('IEND', Buffer.alloc(0))]);
}

// The icon: a coaxial cable's cross-section (copper centre, white
// dielectric, braid, jacket) on the page's green, filling the middle 80 %
// so that a round or squircle mask keeps all of it.
function icon(size) {
    const rings = [[0.13, [214, 132, 56]], [0.27, [240, 240, 232]], [0.31, [170, 170, 170]],
        [0.38, [28, 28, 28]]];
    return png(size, (x, y) => {
        const r = Math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) / size;
        for (const [radius, colour] of rings) {
            if (r <= radius) {
                return [...colour, 255];
            }
        }
        return [29, 59, 42, 255];
    });
}

if (siteDir) {
    mkdirSync(siteDir, {recursive: true});
    const files = {
        'index.html': page({
            csp: CSP.replace('img-src data:', "img-src data: 'self'") +
                "; manifest-src 'self'; worker-src 'self'",
            head: '<link rel="manifest" href="manifest.webmanifest">\n' +
                '<link rel="icon" href="icon-192.png">\n' +
                '<link rel="apple-touch-icon" href="icon-192.png">\n',
            // Only a served site has a service worker; opened from disk the
            // page stays as it is.
            script: '<script>\nif (\'serviceWorker\' in navigator && ' +
                '/^https?:$/.test(location.protocol)) {\n' +
                '    navigator.serviceWorker.register(\'sw.js\');\n}\n</script>\n',
        }),
        'manifest.webmanifest': JSON.stringify({
            name: 'coaxzo: measure a coaxial cable',
            short_name: 'coaxzo',
            description: 'Measure a coaxial cable\'s electrical length, Zo, velocity factor ' +
                'and loss with an SWR analyzer and an impedance bridge.',
            start_url: './',
            scope: './',
            display: 'standalone',
            background_color: '#f4f4f0',
            theme_color: '#1d3b2a',
            icons: [
                {src: 'icon-192.png', sizes: '192x192', type: 'image/png', purpose: 'any'},
                {src: 'icon-512.png', sizes: '512x512', type: 'image/png', purpose: 'any'},
                {src: 'icon-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable'},
            ],
        }, null, 2) + '\n',
        'icon-192.png': icon(192),
        'icon-512.png': icon(512),
    };
    // The cache's name comes from the site's own bytes: a new build with any
    // change takes a new cache, and the old one is deleted.
    const digest = createHash('sha256');
    for (const name of Object.keys(files).sort()) {
        digest.update(name).update(files[name]);
    }
    const cache = 'coaxzo-' + version + '-' + digest.digest('hex').slice(0, 16);
    files['sw.js'] = readFileSync(join(here, 'service_worker.js'), 'utf8')
        .replace("'@CACHE@'", () => JSON.stringify(cache))
        .replace("'@FILES@'", () => JSON.stringify(['./'].concat(Object.keys(files).sort())));
    for (const [name, data] of Object.entries(files)) {
        writeFileSync(join(siteDir, name), data);
    }
}
