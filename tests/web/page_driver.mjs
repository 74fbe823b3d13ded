// Drives coaxzo.html in headless Chromium, as a person at the keyboard
// would, and reports what its console shows. Reads a list of scenarios as
// JSON on standard input and writes the results as JSON:
//
//   [{"name": ..., "steps": [step, ...]}, ...]
//   step: {"keys": "15\n"}        type (\n is ENTER, \x04 is Ctrl-D, \b is Backspace)
//         {"wait": "text"}        until the program has printed text since the last wait
//         {"quiet": 400}          milliseconds in which the program prints nothing
//         {"check": "name"}       the screen's 25 rows now
//         {"click": "#again"}     a control of the page
//         {"ended": true}         until the page says the run has ended
//         {"screenshot": "f.png"}
//         {"accessible": "text"}  until the screen reader's text of the
//                                 console holds text (it lags the screen)
//   result: {"name": ..., "checks": {name: [rows]}, "quiet": [true, ...],
//            "status": number|null, "statusText": ..., "requests": [url, ...],
//            "error": ...}
//
// Usage: node page_driver.mjs <coaxzo.html> < scenarios.json
// The browser is Debian's chromium (or $CHROMIUM); nothing is downloaded.
import {execFileSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {pathToFileURL} from 'node:url';
import {dirname, join, resolve} from 'node:path';

const here = dirname(new URL(import.meta.url).pathname);
const require = createRequire(join(here, '..', '..', 'web', 'package.json'));
const puppeteer = require('puppeteer-core');

function chromium() {
    if (process.env.CHROMIUM) {
        return process.env.CHROMIUM;
    }
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
        try {
            return execFileSync('sh', ['-c', 'command -v ' + name]).toString().trim();
        } catch (error) {
            // try the next name
        }
    }
    throw new Error('no chromium on PATH; set CHROMIUM');
}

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

// The program's output so far, and the screen once xterm has drawn it.
const log = (page) => page.evaluate(() => window.coaxzo.log || '');
async function screen(page) {
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
    return page.evaluate(() => window.coaxzo.screen());
}

async function runScenario(browser, url, scenario) {
    const page = await browser.newPage();
    const result = {name: scenario.name, checks: {}, quiet: [], status: null, requests: []};
    page.on('request', (request) => {
        if (!request.url().startsWith('data:')) {
            result.requests.push(request.url());
        }
    });
    try {
        if (scenario.viewport) {
            await page.setViewport(scenario.viewport);
        }
        await page.goto(url);
        await page.waitForFunction(() => window.coaxzo && typeof window.coaxzo.screen === 'function');
        await page.click('#console');
        let seen = 0;
        for (const step of scenario.steps) {
            if (step.keys !== undefined) {
                await typeKeys(page, step.keys);
            } else if (step.wait !== undefined) {
                const handle = await page.waitForFunction(
                    (text, from) => {
                        const at = (window.coaxzo.log || '').indexOf(text, from);
                        return at >= 0 ? at + text.length : false;
                    }, {timeout: 10000}, step.wait, seen);
                seen = await handle.jsonValue();
            } else if (step.quiet !== undefined) {
                const before = (await log(page)).length;
                await new Promise((done) => setTimeout(done, step.quiet));
                result.quiet.push((await log(page)).slice(Math.min(before, seen)).trim() === '');
            } else if (step.check !== undefined) {
                result.checks[step.check] = await screen(page);
            } else if (step.click !== undefined) {
                await page.click(step.click);
                seen = 0;
            } else if (step.ended) {
                await page.waitForFunction(() => typeof window.coaxzo.status === 'number' &&
                    document.getElementById('status').textContent !== '', {timeout: 10000});
                result.status = await page.evaluate(() => window.coaxzo.status);
                result.statusText = await page.$eval('#status', (e) => e.textContent);
                result.againShown = await page.$eval('#again', (e) => !e.hidden);
            } else if (step.accessible !== undefined) {
                await page.waitForFunction((text) => {
                    const tree = document.querySelector('.xterm-accessibility-tree');
                    return tree !== null && tree.textContent.includes(text);
                }, {timeout: 10000}, step.accessible);
                result.accessible = true;
            } else if (step.screenshot !== undefined) {
                await page.screenshot({path: step.screenshot});
            }
        }
    } catch (error) {
        result.error = String(error && error.stack || error);
    } finally {
        await page.close();
    }
    return result;
}

const [htmlPath] = process.argv.slice(2);
const scenarios = JSON.parse(readFileSync(0, 'utf8'));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--window-size=1000,800'];
if (process.getuid?.() === 0) {
    args.push('--no-sandbox');  // Chromium will not start as root with its sandbox
}
const browser = await puppeteer.launch({executablePath: chromium(), args,
    defaultViewport: {width: 1000, height: 800}});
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
