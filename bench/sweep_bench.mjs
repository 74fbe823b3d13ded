// Benchmark of the sweep part in headless Chromium (a figure for the README,
// not a timed test): how long a shorted sweep of 100,000 points (and one of
// 10,001) takes from being chosen to being read, listed and plotted, at
// full speed and with the processor slowed down four times, as a phone.
// The sweep is a lossy shorted line's, written as an analyzer's program
// writes it ("# Hz S RI R 50", six decimals, CR LF). Each figure is the
// median of five openings, each in a fresh page.
//
// Usage: node bench/sweep_bench.mjs build/web/coaxzo.html
import {mkdtempSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';

import {launch} from '../tests/web/browser.mjs';

const html = resolve(process.argv[2] || 'build/web/coaxzo.html');
const RUNS = 5;
const SLOWDOWNS = [1, 4];
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

// A shorted line of 50 ohm, 0.6 dB each way at 20 MHz, its first half wave
// at 6.4 MHz, from 1 to 40 MHz; harmonic, from one step of 4 kHz to 40 MHz
// (a whole number of hertz, as the analyzer part sweeps), for the time
// view's low-pass.
function sweepFile(points, harmonic = false) {
    const lines = ['! a shorted line, for the benchmark', '# Hz S RI R 50'];
    for (let i = 0; i < points; i++) {
        const hz = harmonic ? 4000 * (i + 1) : 1e6 + (39e6 * i) / (points - 1);
        const loss = 0.07 * Math.sqrt(hz / 20e6);
        const turn = (2 * Math.PI * hz) / 6.4e6;
        const size = -Math.exp(-2 * loss);
        lines.push(Math.round(hz) + ' ' + (size * Math.cos(turn)).toFixed(6) + ' ' +
            (-size * Math.sin(turn)).toFixed(6));
    }
    return lines.join('\r\n') + '\r\n';
}

const folder = mkdtempSync(join(tmpdir(), 'coaxzo-sweep-bench-'));
const files = {};
for (const points of [10001, 100000]) {
    files[points] = join(folder, 'short_' + points + '.s1p');
    writeFileSync(files[points], sweepFile(points));
}
files.harmonic = join(folder, 'short_10001_harmonic.s1p');
writeFileSync(files.harmonic, sweepFile(10001, true));

// The time view's analysis as the page last said it took, once it has.
async function transformMs(page) {
    // As text: a figure of 0 would read as not yet there.
    return Number(await (await page.waitForFunction(() =>
        document.getElementById('time-view').dataset.transformMs || false,
    {polling: 100, timeout: 120000})).jsonValue());
}

// The window changed to another and back to the usual, for the analysis
// again on code the browser has run before: how long it took then.
async function again(page) {
    let ms = 0;
    for (const beta of ['13', '6']) {
        await page.evaluate((value) => {
            const view = document.getElementById('time-view');
            delete view.dataset.transformMs;
            const choice = document.getElementById('time-window');
            choice.value = value;
            choice.dispatchEvent(new Event('change', {bubbles: true}));
            choice.dispatchEvent(new Event('input', {bubbles: true}));
        }, beta);
        ms = await transformMs(page);
    }
    return ms;
}

// A length typed into the sweep part's box, keystroke by keystroke: how
// long the part takes to show everything again (the median of nine).
function typingMs(page) {
    return page.evaluate(async () => {
        const box = document.getElementById('sweep-feet');
        const times = [];
        for (let i = 0; i < 9; i++) {
            box.value = String(50 + i);
            const began = performance.now();
            box.dispatchEvent(new Event('input', {bubbles: true}));
            times.push(performance.now() - began);
            await new Promise((done) => setTimeout(done, 50));
        }
        return times.sort((a, b) => a - b)[4];
    });
}

// One opening: ms from choosing the file to its box saying what it holds
// and its plot drawn, how long the time view's analysis took, and how long
// it took again. The file is chosen once the page is idle (it readies the
// transform's code then) and half a second on, as a person would.
async function open(browser, points, slowdown, file = files[points]) {
    const page = await browser.newPage();
    page.on('pageerror', (error) => console.error(error.message));
    await page.goto(pathToFileURL(html).href);
    await page.waitForFunction(() => window.coaxzo && window.coaxzo.waiting === true,
        {polling: 100, timeout: 60000});
    await page.emulateCPUThrottling(slowdown);
    await page.waitForFunction(() => document.documentElement.dataset.timeWarmUpMs,
        {polling: 100, timeout: 60000});
    await new Promise((done) => setTimeout(done, 500));
    const input = await page.$('#sweep-shorted');
    await page.evaluate(() => {
        window.benchChosenAt = null;
        document.getElementById('sweep-shorted').addEventListener('change', () => {
            window.benchChosenAt = performance.now();
        }, {once: true, capture: true});
    });
    await input.uploadFile(file);
    const took = await page.waitForFunction((count) => {
        const said = document.getElementById('sweep-shorted-said').textContent;
        const drawn = document.querySelectorAll('#sweep-plot polyline').length >= 3;
        return said.includes(count + ' points') && drawn && window.benchChosenAt !== null ?
            performance.now() - window.benchChosenAt : false;
    }, {polling: 'raf', timeout: 120000}, points);
    const ms = await took.jsonValue();
    const transform = await transformMs(page);
    const repeated = await again(page);
    const typing = await typingMs(page);
    const warmUp = Number(await page.evaluate(() =>
        document.documentElement.dataset.timeWarmUpMs));
    await page.close();
    return {ms, typing, transform, repeated, warmUp};
}

const browser = await launch(['--allow-file-access-from-files']);
try {
    console.log('A shorted sweep opened, read, listed and plotted, ms (median of %d, ' +
        'headless Chromium):', RUNS);
    console.log('                    %s', SLOWDOWNS.map((s) => (s + 'x CPU').padStart(9)).join(''));
    const typed = {};
    for (const points of [10001, 100000]) {
        const row = [];
        typed[points] = [];
        for (const slowdown of SLOWDOWNS) {
            const openings = [];
            for (let run = 0; run < RUNS; run++) {
                openings.push(await open(browser, points, slowdown));
            }
            row.push(String(Math.round(median(openings.map((o) => o.ms)))).padStart(9));
            typed[points].push(median(openings.map((o) => o.typing)).toFixed(1).padStart(9));
        }
        console.log('  %s%s', (points + ' points').padEnd(18), row.join(''));
    }
    console.log('Then a length typed into its box, each keystroke shown, ms:');
    for (const points of [10001, 100000]) {
        console.log('  %s%s', (points + ' points').padEnd(18), typed[points].join(''));
    }
    console.log('The cable in time from it, the analysis alone, ms (first, then again):');
    const warmUps = {};
    for (const [name, points, file] of [['10001 low-pass', 10001, files.harmonic],
        ['10001 band-pass', 10001, files[10001]]]) {
        const row = [];
        for (const slowdown of SLOWDOWNS) {
            const openings = [];
            for (let run = 0; run < RUNS; run++) {
                openings.push(await open(browser, points, slowdown, file));
            }
            const of = (key) => median(openings.map((opening) => opening[key]));
            row.push((of('transform').toFixed(1) + ', ' + of('repeated').toFixed(1)).padStart(13));
            warmUps[slowdown] = of('warmUp');
        }
        console.log('  %s%s', name.padEnd(18), row.join(''));
    }
    console.log('The transform readied while the page is idle, ms: %s',
        SLOWDOWNS.map((s) => warmUps[s].toFixed(0) + ' at ' + s + 'x').join(', '));
} finally {
    await browser.close();
}
