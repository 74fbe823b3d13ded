// Benchmark of the page in headless Chromium (figures for the README, not a
// timed test): the size of coaxzo.html; how soon its first prompt is on the
// screen and ready to type, at full speed and with the processor slowed
// four and six times (as low-end phones), side by side with the floor a
// plain <pre> page sets and with xterm.js alone writing the same first
// screen; and the time from a key press to its echo on the screen.
//
// Each run opens its page in a fresh browser context, served from
// localhost; the three pages take turns, and each figure is the median.
// "Visible" is the first contentful paint, which holds the prompt on all
// three pages; "ready" is when a key typed would be taken: for the page,
// when the program waits for its first answer on the terminal.
//
// Usage: node bench/web_bench.mjs build/web/coaxzo.html
import {readFileSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {join, resolve} from 'node:path';

import {launch, nodeModules} from '../tests/web/browser.mjs';

const html = resolve(process.argv[2] || 'build/web/coaxzo.html');
const RUNS = 11;
const SLOWDOWNS = [1, 4, 6];

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The same first screen, from the page itself.
const pageText = readFileSync(html, 'utf8');
const firstScreen = pageText.match(/<pre id="first-screen" hidden>([^<]*)<\/pre>/)[1];
const xtermDir = join(nodeModules, '@xterm', 'xterm');

const pages = {
    '/coaxzo.html': pageText,
    '/pre.html': '<!doctype html><meta charset="utf-8"><title>pre</title>' +
        '<pre style="background:#000;color:#fff;font:18px ui-monospace,monospace">' +
        firstScreen + '</pre>',
    '/xterm.html': '<!doctype html><meta charset="utf-8"><title>xterm</title><style>' +
        readFileSync(join(xtermDir, 'css', 'xterm.css'), 'utf8') + '</style><div id="t"></div>' +
        '<script>' + readFileSync(join(xtermDir, 'lib', 'xterm.js'), 'utf8')
        .replace(/<\/script/gi, '<\\/script') + '</script><script>' +
        'const term = new Terminal({cols: 80, rows: 25, fontSize: 18});' +
        'term.open(document.getElementById("t"));' +
        'const text = document.createElement("textarea"); text.innerHTML = ' +
        JSON.stringify(firstScreen) + ';' +
        'term.write(text.value.replace(/\\n/g, "\\r\\n"), () => {' +
        ' window.readyAt = performance.now(); });</script>',
};

const server = createServer((request, response) => {
    const body = pages[request.url];
    response.writeHead(body ? 200 : 404, {'Content-Type': 'text/html; charset=utf-8'});
    response.end(body || '');
});
await new Promise((done) => server.listen(0, '127.0.0.1', done));
const base = 'http://127.0.0.1:' + server.address().port;

// One opening: when the first content was painted, and when it was ready
// to type.
async function open(browser, path, slowdown) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.on('pageerror', (error) => console.error(path + ': ' + error.message));
    await page.emulateCPUThrottling(slowdown);
    await page.goto(base + path);
    const ready = await page.waitForFunction((which) => {
        if (which === '/coaxzo.html') {
            // The page marks the moment its program first waits for a key.
            const mark = performance.getEntriesByName('coaxzo ready to type')[0];
            return mark ? mark.startTime : false;
        }
        if (which === '/xterm.html') {
            return window.readyAt || false;
        }
        return document.readyState === 'complete' ? performance.now() : false;
    }, {polling: 'raf', timeout: 60000}, path);
    const readyAt = await ready.jsonValue();
    const painted = await page.waitForFunction(() => {
        const paint = performance.getEntriesByName('first-contentful-paint')[0];
        return paint ? paint.startTime : false;
    }, {polling: 100, timeout: 60000});
    const visible = await painted.jsonValue();
    await context.close();
    return {visible, ready: path === '/pre.html' ? visible : readyAt};
}

const browser = await launch();
try {
    const figures = {};
    for (const slowdown of SLOWDOWNS) {
        for (const path of Object.keys(pages)) {
            figures[slowdown + path] = {visible: [], ready: []};
        }
        for (let run = 0; run < RUNS; run++) {
            for (const path of Object.keys(pages)) {
                const got = await open(browser, path, slowdown);
                figures[slowdown + path].visible.push(got.visible);
                figures[slowdown + path].ready.push(got.ready);
            }
        }
    }

    const echo = [];
    for (let round = 0; round < 5; round++) {
        const page = await browser.newPage();
        await page.goto(base + '/coaxzo.html');
        await page.waitForFunction(() => window.coaxzo && window.coaxzo.waiting === true,
            {polling: 'raf'});
        await page.click('#console');
        for (let k = 0; k < 10; k++) {
            await page.evaluate(() => {
                window.benchKeyAt = null;
                document.addEventListener('keydown', () => {
                    window.benchKeyAt = performance.now();
                }, {once: true, capture: true});
            });
            const before = await page.evaluate(() => window.coaxzo.screen().join('\n'));
            await page.keyboard.press('Digit' + (k % 10));
            const took = await page.evaluate((shown) => new Promise((done) => {
                const look = () => {
                    if (window.coaxzo.screen().join('\n') !== shown) {
                        done(performance.now() - window.benchKeyAt);
                    } else {
                        requestAnimationFrame(look);
                    }
                };
                look();
            }), before);
            echo.push(took);
        }
        await page.close();
    }

    console.log('Page coaxzo.html: %d bytes (%s KB)', statSync(html).size,
        (statSync(html).size / 1024).toFixed(0));
    console.log('First prompt, ms from opening (median of %d interleaved runs, headless ' +
        'Chromium, localhost):', RUNS);
    console.log('                                  %s', SLOWDOWNS.map((s) => (s + 'x CPU')
        .padStart(9)).join(''));
    const row = (label, path, what) => console.log('  %s%s', label.padEnd(32),
        SLOWDOWNS.map((s) => String(Math.round(median(figures[s + path][what])))
            .padStart(9)).join(''));
    row('visible: the page', '/coaxzo.html', 'visible');
    row('visible: a plain <pre>', '/pre.html', 'visible');
    row('visible: xterm.js alone', '/xterm.html', 'visible');
    row('ready to type: the page', '/coaxzo.html', 'ready');
    row('ready to type: xterm.js alone', '/xterm.html', 'ready');
    const ratio = (a, b, what) => (median(figures['4' + a][what]) /
        median(figures['4' + b][what])).toFixed(2);
    console.log('At 4x: visible %s x the <pre> (target at most 2), ready %s x xterm.js alone ' +
        '(target at most 1.6)', ratio('/coaxzo.html', '/pre.html', 'visible'),
    ratio('/coaxzo.html', '/xterm.html', 'ready'));
    console.log('Key press to its echo on the screen: median %s ms of %d, longest %s ms',
        median(echo).toFixed(1), echo.length, Math.max(...echo).toFixed(1));
} finally {
    await browser.close();
    server.close();
}
