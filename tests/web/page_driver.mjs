// Drives coaxzo.html in headless Chromium, as a person at the keyboard
// would, and reports what its console shows. Reads a list of scenarios as
// JSON on standard input and writes the results as JSON:
//
//   [{"name": ..., "steps": [step, ...]}, ...]
//   step: {"keys": "15\n"}        type (\n is ENTER, \x04 is Ctrl-D, \b is Backspace)
//         {"past warning": true}  ENTER again, once the page has said what the
//                                 program will make of an answer (a terminal
//                                 has no such warning: its tests skip this)
//         {"wait": "text"}        until the program has printed text since the last wait
//         {"quiet": 400}          milliseconds in which the program prints nothing
//         {"check": "name"}       the screen's 25 rows now
//         {"click": "#again"}     a control of the page
//         {"tap": "#id", "across": 0.45}  a finger on it, that far across
//         {"ended": true}         until the page says the run has ended
//         {"screenshot": "f.png", "element": "#id"}  of the window, or of one element
//         {"accessible": "text"}  until the screen reader's text of the
//                                 console holds text (it lags the screen)
//         {"viewport": {...}}     the window's size now (a phone turned, or
//                                 its keyboard opened)
//         {"press": ["ArrowLeft", "Control+KeyU", ...]}  keys by name, a held
//                                 modifier joined with +
//         {"visible": "text", "as": name}  where the console row holding
//                                 text lies, its font size, the visible area
//         {"controls": name}      where the status and the controls lie
//         {"panel": name}         the results panel's rows and corrections
//         {"save": name}          click Save; the downloaded files' contents,
//                                 once "files" of them (2 unless given) are in
//         {"history": name}       the history list's entries
//         {"print": name}         the page's visible text as printed
//         {"axe": name}           axe-core's serious and critical findings
//         {"reload": true}        reload the page (at "url", if given)
//         {"fill": {"#id": "text"}}  type into the page's boxes, in place
//                                 of what they held
//         {"select": {"#id": "value"}}  choose in a list
//         {"upload": {"#id": "path"}}  open a file in a file box
//         {"sweeps": name}        what the sweep files' part shows
//         {"helpers": name}       what the bench helpers show
//         {"idle": true}          until the program waits for a line
//         {"offline": true}       the network off
//         {"serviceWorker": name} until a service worker controls the page;
//                                 the caches and what they hold
//         {"firstScreen": name}   the first screen shown before the terminal
//         {"releasePage": true}   start the page's scripts (after "holdPage")
//         {"release": true}       start the analysis (after "hold")
//         {"until": "#id", "text": ...}  until an element shows the text
//         {"untilTrue": "expression"}  until it holds (a bar that moves)
//         {"evaluate": "expression", "as": name}  its value now
//         {"scheme": "dark"}      the browser's colour scheme
//   scenario: {"name": ..., "steps": [...], "viewport": {...}, "url": ...,
//              "hold": true (the analysis waits for "release"),
//              "holdPage": true (the page's scripts wait for "releasePage"),
//              "beforeLoad": a script run before the page's own (a fake
//              analyzer standing in for navigator.serial)}
//   result: {"name": ..., "checks": {name: [rows]}, "quiet": [true, ...],
//            "status": number|null, "statusText": ..., "requests": [url, ...],
//            "probes": {name: ...}, "error": ...}
//
// Usage: node page_driver.mjs <coaxzo.html> < scenarios.json
// The browser: see browser.mjs.
import {mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {pathToFileURL} from 'node:url';
import {join, resolve} from 'node:path';

import {launch, nodeModules} from './browser.mjs';

async function typeKeys(page, keys) {
    for (const character of keys) {
        if (character === '\n') {
            await page.keyboard.press('Enter');
        } else if (character === '\b') {
            await page.keyboard.press('Backspace');
        } else if (character === '\x04') {
            await page.keyboard.down('Control');
            await page.keyboard.press('KeyD');
            await page.keyboard.up('Control');
        } else {
            await page.keyboard.type(character);
        }
    }
}

// The program's output so far, and the screen once xterm has taken all of
// it and drawn it.
const log = (page) => page.evaluate(() => window.coaxzo.log || '');
// The figures a picture shows: every number of the visible text inside the
// picture's rectangle (the element's, or the window's), in the page's order,
// with clock times and dates left out since they change from run to run.
// A picture whose figures differ from today's page's is stale.
function figuresShown(page, selector) {
    return page.evaluate((shot) => {
        const box = shot ? document.querySelector(shot).getBoundingClientRect()
            : {left: 0, top: 0, right: innerWidth, bottom: innerHeight};
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        const range = document.createRange();
        const figures = [];
        for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
            // The screen reader's copy of the console lags the screen.
            if (node.parentElement.closest('.xterm-accessibility') !== null ||
                !node.parentElement.checkVisibility({visibilityProperty: true})) {
                continue;
            }
            range.selectNodeContents(node);
            const r = range.getBoundingClientRect();
            if (r.width === 0 || r.height === 0 || r.right <= box.left || r.left >= box.right ||
                r.bottom <= box.top || r.top >= box.bottom) {
                continue;
            }
            const text = node.textContent.replace(/\d{4}-\d\d-\d\d|\d{1,2}:\d\d(:\d\d)?/g, ' ');
            for (const figure of text.match(/[-+\u2212]?\d+(?:\.\d+)?/g) ?? []) {
                figures.push(figure.replace('\u2212', '-'));
            }
        }
        return figures;
    }, selector);
}

async function screen(page) {
    await page.evaluate(() => window.coaxzo.drawn());
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
    return page.evaluate(() => window.coaxzo.screen());
}

const settle = (page) => page.evaluate(() => new Promise((done) =>
    requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 50)))));

// Where the console's row that holds text lies, against the visible area.
function whereVisible(page, text) {
    return page.evaluate((wanted) => {
        const rows = Array.from(document.querySelectorAll('.xterm-rows > div'));
        const row = rows.find((r) => r.textContent.includes(wanted));
        const view = window.visualViewport;
        const area = {top: 0, height: view ? view.height : window.innerHeight,
            width: view ? view.width : window.innerWidth};
        if (!row) {
            return {found: false, rows: rows.map((r) => r.textContent), area};
        }
        const box = row.getBoundingClientRect();
        return {found: true, top: box.top, bottom: box.bottom, left: box.left, right: box.right,
            fontSize: parseFloat(getComputedStyle(row).fontSize) ||
                parseFloat(getComputedStyle(row.parentElement).fontSize),
            text: row.textContent, area, rows: window.coaxzo.screen()};
    }, text);
}

function whereControls(page) {
    return page.evaluate(() => {
        const place = (id) => {
            const element = document.getElementById(id);
            const box = element.getBoundingClientRect();
            return {hidden: element.hidden, top: box.top, bottom: box.bottom,
                text: element.textContent};
        };
        const view = window.visualViewport;
        return {status: place('status'), again: place('again'), endInput: place('end-input'),
            height: view ? view.height : window.innerHeight};
    });
}

function panelContents(page) {
    return page.evaluate(() => {
        const rows = (id) => Array.from(document.querySelectorAll('#' + id + ' tbody tr'))
            .map((tr) => ({key: tr.dataset.key, cells: Array.from(tr.children)
                .map((cell) => cell.textContent)}));
        return {readings: rows('readings-table'), results: rows('results-table'),
            corrections: Array.from(document.querySelectorAll('#corrections li'))
                .map((li) => li.textContent),
            announced: document.getElementById('announce').textContent};
    });
}

async function saved(page, folder, button, count) {
    await page.click(button);
    for (let tries = 0; tries < 100 * SLOWDOWN; tries++) {
        const names = readdirSync(folder).filter((name) => !name.endsWith('.crdownload'));
        if (names.length >= count) {
            const files = {};
            for (const name of names) {
                files[name] = readFileSync(join(folder, name), 'utf8');
            }
            return files;
        }
        await new Promise((done) => setTimeout(done, 100));
    }
    throw new Error('Save gave fewer than ' + count + ' files');
}

async function axeFindings(page) {
    await page.addScriptTag({path: join(nodeModules, 'axe-core', 'axe.min.js')});
    return page.evaluate(async () => {
        const found = await window.axe.run(document, {resultTypes: ['violations']});
        return found.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
            .map((v) => ({id: v.id, impact: v.impact, help: v.help,
                nodes: v.nodes.map((node) => node.html.slice(0, 200))}));
    });
}

async function serviceWorkerState(page) {
    await page.waitForFunction(() => navigator.serviceWorker &&
        navigator.serviceWorker.controller !== null, {timeout: 15000});
    return page.evaluate(async () => {
        const caches = {};
        for (const name of await window.caches.keys()) {
            const cache = await window.caches.open(name);
            caches[name] = (await cache.keys()).map((request) => new URL(request.url).pathname);
        }
        return {caches};
    });
}

// How long a step may wait for what a person waits for: long enough for a
// busy machine, or a slowed-down processor (COAXZO_CPU_SLOWDOWN).
const SLOWDOWN = Number(process.env.COAXZO_CPU_SLOWDOWN || 1);
const PATIENCE = 15000 * SLOWDOWN;

// The page's visible text (for checking what a person sees), and what the
// helpers show.
function helpersShown(page) {
    return page.evaluate(() => {
        const visible = (id) => {
            const element = document.getElementById(id);
            return element.offsetParent !== null && element.getBoundingClientRect().height > 0;
        };
        return {
            finder: document.getElementById('finder-result').textContent,
            finderHidden: document.getElementById('finder').hidden,
            finderHeading: document.getElementById('finder-heading').textContent,
            finderBoxesShown: ['band-low', 'x-f1', 'r-points'].filter(visible),
            typeEnabled: !document.getElementById('finder-type').disabled,
            cutVelf: document.getElementById('cut-velf').value,
            cutMhz: document.getElementById('cut-mhz').value,
            cut: Array.from(document.querySelectorAll('#cut-result li'))
                .map((li) => li.textContent),
            verdict: document.getElementById('identify-verdict').textContent,
            identify: Array.from(document.querySelectorAll('#identify-list li'))
                .map((li) => li.textContent),
        };
    });
}

// One handler for each kind of step: (context, step) => work. The context
// holds the page, the result and how far the program's output was waited
// for.
const STEPS = {
    keys: ({page}, step) => typeKeys(page, step.keys),
    'past warning': async ({page}) => {
        await page.waitForFunction(() => !document.getElementById('answer-warning').hidden,
            {timeout: PATIENCE});
        await page.keyboard.press('Enter');
    },
    wait: async (context, step) => {
        const handle = await context.page.waitForFunction(
            (text, from) => {
                const at = (window.coaxzo.log || '').indexOf(text, from);
                return at >= 0 ? at + text.length : false;
            }, {timeout: PATIENCE}, step.wait, context.seen);
        context.seen = await handle.jsonValue();
    },
    quiet: async ({page, result, ...context}, step) => {
        const before = (await log(page)).length;
        await new Promise((done) => setTimeout(done, step.quiet));
        result.quiet.push((await log(page)).slice(Math.min(before, context.seen)).trim() === '');
    },
    check: async ({page, result}, step) => {
        result.checks[step.check] = await screen(page);
    },
    tap: async ({page}, step) => {
        await page.$eval(step.tap, (element) => element.scrollIntoView({block: 'center'}));
        const box = await (await page.$(step.tap)).boundingBox();
        await page.touchscreen.tap(box.x + box.width * step.across, box.y + box.height / 2);
        await settle(page);
    },
    click: async (context, step) => {
        await context.page.click(step.click);
        context.seen = 0;
    },
    ended: async ({page, result}) => {
        await page.waitForFunction(() => typeof window.coaxzo.status === 'number' &&
            document.getElementById('status').textContent !== '', {timeout: PATIENCE});
        result.status = await page.evaluate(() => window.coaxzo.status);
        result.statusText = await page.$eval('#status', (e) => e.textContent);
        result.againShown = await page.$eval('#again', (e) => !e.hidden);
        result.endInputShown = await page.$eval('#end-input', (e) => !e.hidden);
    },
    accessible: async ({page, result}, step) => {
        await page.waitForFunction((text) => {
            const tree = document.querySelector('.xterm-accessibility-tree');
            return tree !== null && tree.textContent.includes(text);
        }, {timeout: PATIENCE}, step.accessible);
        result.accessible = true;
    },
    screenshot: async ({page}, step) => {
        await settle(page);
        if (step.element) {
            await (await page.$(step.element)).screenshot({path: step.screenshot});
        } else {
            await page.screenshot({path: step.screenshot});
        }
        writeFileSync(step.screenshot + '.figures.json',
                      JSON.stringify(await figuresShown(page, step.element)));
    },
    viewport: async ({page}, step) => {
        await page.setViewport(step.viewport);
        await settle(page);
    },
    // Keys by name, a held modifier joined with +: "Control+KeyJ".
    press: async ({page}, step) => {
        for (const name of step.press) {
            const keys = name.split('+');
            const key = keys.pop();
            for (const modifier of keys) {
                await page.keyboard.down(modifier);
            }
            await page.keyboard.press(key);
            for (const modifier of keys.reverse()) {
                await page.keyboard.up(modifier);
            }
        }
    },
    visible: async ({page, result}, step) => {
        await settle(page);
        result.probes[step.as] = await whereVisible(page, step.visible);
    },
    controls: async ({page, result}, step) => {
        await settle(page);
        result.probes[step.controls] = await whereControls(page);
    },
    panel: async ({page, result}, step) => {
        await settle(page);
        result.probes[step.panel] = await panelContents(page);
    },
    save: async ({page, result, folder}, step) => {
        result.probes[step.save] = await saved(page, folder, step.button || '#save',
            step.files || 2);
    },
    history: async ({page, result}, step) => {
        await settle(page);
        result.probes[step.history] = await page.$$eval('#history-list li',
            (items) => items.map((item) => item.querySelector('.history-summary').textContent));
    },
    print: async ({page, result}, step) => {
        await page.emulateMediaType('print');
        result.probes[step.print] = await page.evaluate(() => document.body.innerText);
        await page.emulateMediaType(null);
    },
    axe: async ({page, result}, step) => {
        result.probes[step.axe] = await axeFindings(page);
    },
    scheme: ({page}, step) => page.emulateMediaFeatures([
        {name: 'prefers-color-scheme', value: step.scheme}]),
    reload: async (context) => {
        await context.page.reload();
        await context.open();
        context.seen = 0;
    },
    fill: async ({page}, step) => {
        // In the box first, as a person is, so that the page leaves it to
        // them; then what it held is replaced.
        for (const [selector, text] of Object.entries(step.fill)) {
            await page.focus(selector);
            await page.$eval(selector, (element) => {
                element.value = '';
            });
            await page.type(selector, text);
        }
        await settle(page);
    },
    upload: async ({page}, step) => {
        for (const [selector, path] of Object.entries(step.upload)) {
            const box = await page.$(selector);
            await box.uploadFile(path);
        }
    },
    sweeps: async ({page, result}, step) => {
        await settle(page);
        result.probes[step.sweeps] = await page.evaluate(() => {
            const text = (id) => document.getElementById(id).textContent;
            return {said: ['shorted', 'open', 'terminated'].map((n) => text('sweep-' + n + '-said')),
                resonances: Array.from(document.querySelectorAll('#sweep-resonances li'))
                    .map((li) => li.textContent),
                next: text('sweep-next'), openShort: text('sweep-open-short'),
                plotShown: !document.getElementById('sweep-plot').hasAttribute('hidden'),
                traces: Array.from(document.querySelectorAll('#sweep-plot polyline'))
                    .map((line) => line.getAttribute('points')),
                ticks: Array.from(document.querySelectorAll('#sweep-plot text'))
                    .map((label) => label.textContent),
                readout: text('sweep-readout'),
                checkShown: !document.getElementById('sweep-check-plot').hasAttribute('hidden'),
                checkTraces: document.querySelectorAll('#sweep-check-plot polyline').length,
                checkLeftOut: document.querySelectorAll('#sweep-check-plot .left-out').length,
                checkReadout: text('sweep-check-readout'),
                typeAll: !document.getElementById('sweep-type-all').disabled};
        });
    },
    select: async ({page}, step) => {
        for (const [selector, value] of Object.entries(step.select)) {
            await page.select(selector, value);
        }
        await settle(page);
    },
    helpers: async ({page, result}, step) => {
        await settle(page);
        result.probes[step.helpers] = await helpersShown(page);
    },
    // Until a helper shows what it has worked out: the text is in the
    // element, or the element says anything at all.
    until: async ({page}, step) => {
        await page.waitForFunction((selector, text) => {
            const element = document.querySelector(selector);
            return element !== null && (text ? element.textContent.includes(text) :
                element.textContent.trim() !== '');
        }, {timeout: PATIENCE}, step.until, step.text || '');
    },
    untilTrue: ({page}, step) => page.waitForFunction(step.untilTrue, {timeout: PATIENCE}),
    idle: ({page}) => page.waitForFunction(() => window.coaxzo.waiting === true,
        {timeout: PATIENCE}),
    offline: ({page}) => page.setOfflineMode(true),
    serviceWorker: async ({page, result}, step) => {
        result.probes[step.serviceWorker] = await serviceWorkerState(page);
    },
    // Lets the analysis module start, after a scenario held it back with
    // "hold": true.
    release: ({page}) => page.evaluate(() => window.coaxzoRelease()),
    // Lets the page's scripts start, after "holdPage": true; then waits
    // until the page is there.
    releasePage: async ({page}) => {
        await page.evaluate(() => window.coaxzoReleasePage());
        await page.waitForFunction(() => window.coaxzo &&
            typeof window.coaxzo.screen === 'function', {timeout: PATIENCE});
    },
    firstScreen: async ({page, result}, step) => {
        result.probes[step.firstScreen] = await page.$eval('#first-screen',
            (element) => ({rows: element.textContent.split('\n'),
                fontSize: parseFloat(getComputedStyle(element).fontSize),
                box: element.getBoundingClientRect().toJSON()}));
    },
    evaluate: async ({page, result}, step) => {
        result.probes[step.as] = await page.evaluate(step.evaluate);
    },
};

// Steps that reach into the companion, which is laid out once the first
// prompt is up.
const COMPANION_STEPS = ['click', 'fill', 'select', 'helpers', 'history', 'panel', 'save',
    'axe', 'upload', 'sweeps', 'tap'];

async function runScenario(browser, url, scenario) {
    const page = await browser.newPage();
    const result = {name: scenario.name, checks: {}, quiet: [], status: null, requests: [],
        probes: {}};
    const folder = mkdtempSync(join(tmpdir(), 'coaxzo-downloads-'));
    page.on('request', (request) => {
        if (!request.url().startsWith('data:') && !request.url().startsWith('blob:')) {
            result.requests.push(request.url());
        }
    });
    page.on('dialog', (dialog) => dialog.accept());
    const context = {page, result, folder, seen: 0};
    try {
        if (scenario.viewport) {
            await page.setViewport(scenario.viewport);
        }
        const client = await page.createCDPSession();
        await client.send('Browser.setDownloadBehavior', {behavior: 'allow',
            downloadPath: folder});
        if (SLOWDOWN > 1) {
            await page.emulateCPUThrottling(SLOWDOWN);
        }
        if (scenario.beforeLoad) {
            // Played hardware, in place before the page's scripts run.
            await page.evaluateOnNewDocument(scenario.beforeLoad);
        }
        if (scenario.hold) {
            // The analysis module waits for this promise before it starts.
            await page.evaluateOnNewDocument(() => {
                window.coaxzoHold = new Promise((release) => {
                    window.coaxzoRelease = release;
                });
            });
        }
        if (scenario.holdPage) {
            // So do the terminal, the program and the companion: only the
            // first screen is there.
            await page.evaluateOnNewDocument(() => {
                window.coaxzoHoldPage = new Promise((release) => {
                    window.coaxzoReleasePage = release;
                });
            });
        }
        context.open = async () => {
            if (scenario.holdPage) {
                await page.waitForSelector('#first-screen:not([hidden])', {timeout: PATIENCE});
                return;
            }
            await page.waitForFunction(() => window.coaxzo &&
                typeof window.coaxzo.screen === 'function', {timeout: PATIENCE});
            await page.click('#console');
        };
        await page.goto(scenario.url || url);
        await context.open();
        for (const [index, step] of scenario.steps.entries()) {
            result.step = index + ': ' + JSON.stringify(step);
            const kind = Object.keys(step).find((name) => Object.hasOwn(STEPS, name));
            if (kind === undefined) {
                throw new Error('no such step');
            }
            if (COMPANION_STEPS.includes(kind)) {
                await page.evaluate(() => window.coaxzo.companionShown);
            }
            await STEPS[kind](context, step);
        }
    } catch (error) {
        result.error = 'at step ' + result.step + ': ' + String(error && error.stack || error);
    } finally {
        await page.close();
        rmSync(folder, {recursive: true, force: true});
    }
    return result;
}

const [htmlPath] = process.argv.slice(2);
const scenarios = JSON.parse(readFileSync(0, 'utf8'));
const browser = await launch(['--window-size=1000,800'],
    {defaultViewport: {width: 1000, height: 800}});
try {
    const url = pathToFileURL(resolve(htmlPath)).href;
    const results = [];
    for (const scenario of scenarios) {
        results.push(await runScenario(browser, url, scenario));
    }
    process.stdout.write(JSON.stringify(results) + '\n');
} finally {
    await browser.close();
}
