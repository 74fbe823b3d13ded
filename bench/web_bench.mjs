// Benchmark of the page in headless Chromium (figures for the README, not a
// timed test): the size of coaxzo.html, the time from opening it to the
// first prompt at full speed and with the processor slowed four times (as a
// low-end phone), and the time from a key press to its echo on the screen.
//
// Usage: node bench/web_bench.mjs build/web/coaxzo.html
import {statSync} from 'node:fs';
import {resolve} from 'node:path';
import {pathToFileURL} from 'node:url';

import {launch} from '../tests/web/browser.mjs';

const html = resolve(process.argv[2] || 'build/web/coaxzo.html');

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

const browser = await launch();
try {
    const opening = {1: [], 4: []};
    for (const slowdown of [1, 4]) {
        for (let round = 0; round < 5; round++) {
            const page = await browser.newPage();
            await page.emulateCPUThrottling(slowdown);
            const start = Date.now();
            await page.goto(pathToFileURL(html).href);
            await page.waitForFunction(() => (window.coaxzo.log || '').includes('(in MHz): '),
                {polling: 'raf'});
            opening[slowdown].push(Date.now() - start);
            await page.close();
        }
    }
    const echo = [];
    for (let round = 0; round < 5; round++) {
        const page = await browser.newPage();
        await page.goto(pathToFileURL(html).href);
        await page.waitForFunction(() => (window.coaxzo.log || '').includes('(in MHz): '),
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
    for (const slowdown of [1, 4]) {
        console.log('Opening the page to the first prompt, %dx CPU: median %d ms of %d ' +
            '(headless Chromium)', slowdown, median(opening[slowdown]), opening[slowdown].length);
    }
    console.log('Key press to its echo on the screen: median %s ms of %d, longest %s ms',
        median(echo).toFixed(1), echo.length, Math.max(...echo).toFixed(1));
} finally {
    await browser.close();
}
