// The analyzer on the page's cable: Connect, then the cable swept shorted,
// open and terminated in the resistor, each on its own click with its
// progress and a Stop. Each whole sweep becomes a Touchstone file, taken
// into its box as if opened there and offered for download; a fault says
// what happened and leaves every sweep already taken as it was. A V2,
// whose stream is not calibrated, first sweeps a short, an open and a load
// on its port, and the cable's sweeps are corrected by them.
import {calibrated, format, timePlan, whenReady} from '../bridge/analysis_bridge.js';
import {download} from '../companion/report.js';
import {typedNumber} from '../companion/formatting.js';
import {takeSweep} from '../sweeps/sweep_files.js';
import {choosePort, hasSerial, isV2, linkOver, onUnplugged} from './analyzer_port.js';
import {Shell, sweepAll, touchstone} from './nanovna_shell.js';
import {V2} from './nanovna_v2.js';

const $ = (id) => document.getElementById(id);
const SLOTS = ['shorted', 'open', 'terminated'];
const WORDS = {shorted: 'shorted at its far end', open: 'open at its far end',
    terminated: 'terminated in the resistor at its far end'};
// The standards a V2's port is calibrated with, in the order swept.
const STANDARDS = ['short', 'open', 'load'];

const state = {
    port: null,     // the open port, while connected
    link: null,
    shell: null,    // the shell, or the V2: whatever sweeps a segment
    standards: {},  // name: {plan, values}, the port as swept, where it needs them
    most: 0,        // points the board scans at once
    board: '',      // what it says it is
    busy: false,    // a sweep under way
    stopAsked: false,
    f0: 0,          // MHz, the measurement's, once typed
    feet: 0,        // the cable's length, once typed in the sweep part
};

// The sweep's range in time is to reach this far past the cable's length,
// at the lowest velocity factor of the usual cables, so that its far end
// never folds back onto its near part.
const RANGE_MARGIN = 1.5;
const LOWEST_VF = 0.6;
const MOST_POINTS = 10001;

// Says what the part is doing or what went wrong.
function say(words, warning = false) {
    $('analyzer-said').textContent = words;
    $('analyzer-said').classList.toggle('warning', warning);
}

// The sweep the boxes ask for: {startHz, stopHz, points}, or a reason.
function plan() {
    const from = typedNumber($('analyzer-start').value);
    const to = typedNumber($('analyzer-stop').value);
    const points = Math.round(typedNumber($('analyzer-points').value));
    if (!(from > 0 && to > from && points >= 11 && points <= 10001)) {
        return {why: 'Type a start above 0 MHz, a stop above it, and 11 to 10,001 points.'};
    }
    return {startHz: from * 1e6, stopHz: to * 1e6, points};
}

// What the sweep in the boxes gives the time view, said before it is run
// (at a velocity factor of 0.66, solid polyethylene's, until one is
// measured).
function planWords() {
    const p = plan();
    if (p.why) {
        return p.why;
    }
    const step = (p.stopHz - p.startHz) / (p.points - 1);
    const time = timePlan(p.startHz, p.stopHz, p.points, 6, 0.66);
    const low = timePlan(p.startHz, p.stopHz, p.points, 6, LOWEST_VF).rangeFeet;
    const covered = state.feet > 0 ? (low >= RANGE_MARGIN * state.feet ?
        ' That covers the ' + format(state.feet, 0) + ' ft typed with half as much again, at ' +
            'any velocity factor from ' + LOWEST_VF + '.' :
        ' That does not reach ' + RANGE_MARGIN + ' times the ' + format(state.feet, 0) +
            ' ft typed at a velocity factor of ' + LOWEST_VF + ': a finer step would.') : '';
    return p.points + ' points, ' + format(step / 1e6, 4) + ' MHz apart. In time: ' +
        (time.lowPass === 1 ? 'low-pass (it starts one step above zero)' :
            'band-pass (start at one step for low-pass)') + '; reflections ' +
        format(time.resolutionFeet, 1) + ' ft apart told apart, up to ' +
        format(time.rangeFeet, 0) + ' ft away, at a velocity factor of 0.66.' + covered;
}

// The suggested sweep: {khz, points}, from one step to past fn+2 (two and a
// half times f0 reaches it at any resonance) on a harmonic grid of 401
// points, its step a whole number of kHz so that every frequency is one;
// without f0, 0.5 to 200.5 MHz. With the cable's length typed, the step is
// made finer, and the points more, until the range in time covers the
// length with its margin.
function suggested() {
    let khz = state.f0 > 0 ? Math.ceil(2.5 * state.f0 * 1000 / 401) : 500;
    let points = 401;
    if (state.feet > 0) {
        const range = timePlan(khz * 1e3, points * khz * 1e3, points, 6, LOWEST_VF).rangeFeet;
        if (range < RANGE_MARGIN * state.feet) {
            // The range goes as one over the step.
            const finer = Math.max(1, Math.floor(khz * range / (RANGE_MARGIN * state.feet)));
            points = Math.min(MOST_POINTS, Math.ceil(points * khz / finer));
            khz = finer;
        }
    }
    return {khz, points};
}

// Fills the boxes with the suggested sweep, unless the user has changed
// them.
function fill() {
    if ($('analyzer-points').dataset.edited) {
        return;
    }
    whenReady(() => {
        const {khz, points} = suggested();
        $('analyzer-start').value = String(khz / 1000);
        $('analyzer-stop').value = String(points * khz / 1000);
        $('analyzer-points').value = String(points);
        $('analyzer-plan').textContent = planWords();
    });
}

// A sweep for the measurement at f0 (MHz; 0 before it is typed).
export function suggest(f0) {
    if (f0 !== state.f0) {
        state.f0 = f0;
        fill();
    }
}

// A sweep whose range in time covers a cable of feet (0 for not typed).
export function cover(feet) {
    const length = feet > 0 ? feet : 0;
    if (length !== state.feet) {
        state.feet = length;
        fill();
    }
}

// Connects to the analyzer: the browser's port chooser, then the shell
// found and the board named.
async function connect() {
    if (state.port !== null) {
        say('The analyzer is already connected (' + state.board + '). Sweep, or unplug it to ' +
            'connect another.');
        return;
    }
    let port;
    try {
        port = await choosePort();
    } catch (error) {
        say(error.name === 'NotFoundError' ? 'No analyzer was chosen.' :
            'The analyzer\'s port could not be opened (' + error.message + ').', true);
        return;
    }
    state.port = port;
    state.link = linkOver(port, isV2(port));
    state.shell = isV2(port) ? new V2(state.link) : new Shell(state.link);
    state.standards = {};
    try {
        state.board = await state.shell.connect();
        const calibrate = state.shell.needsStandards;
        say('Connected: ' + state.board + '. ' + (calibrate ? 'It sends its sweeps ' +
            'uncalibrated: put the short, the open and the load on port 1 in turn and sweep ' +
            'each, then the cable\'s near end there, and sweep it each way below.' :
            'Connect the cable\'s near end to port 1, the analyzer calibrated at that plane, ' +
            'and sweep it each way below.'));
        $('analyzer-calibrate').hidden = !calibrate;
        $('analyzer-sweep').hidden = false;
        $('analyzer-connect').textContent = 'Connected';
    } catch (error) {
        await forget(error.message + ' Is it a NanoVNA-class analyzer, and is no other program ' +
            'using it?');
    }
}

// Lets the port go, saying why; the sweeps already taken stay.
async function forget(why) {
    const link = state.link;
    state.port = state.link = state.shell = null;
    state.most = 0;
    state.busy = false;
    $('analyzer-connect').textContent = 'Connect analyzer';
    showBusy(false);
    if (link !== null) {
        await link.close();
    }
    say(why + ' Every sweep already taken is kept.', true);
}

function showBusy(busy) {
    $('analyzer-progress').hidden = !busy;
    $('analyzer-stop-sweep').hidden = !busy;
    for (const name of SLOTS.concat(STANDARDS.map((s) => 'standard-' + s))) {
        $('analyzer-' + name).disabled = busy;
    }
}

// The plan as a key: the standards hold only for the sweep they were
// swept over.
const planKey = (p) => p.startHz + ' ' + p.stopHz + ' ' + p.points;

// The standards not yet swept over plan p.
const standardsLeft = (p) => STANDARDS.filter((name) => !state.standards[name] ||
    state.standards[name].plan !== planKey(p));

// Standards named as a list: "the short, the open and the load".
const listed = (names) => 'the ' + names.join(', the ').replace(/, the (\w+)$/, ' and the $1');

// Pairs re, im of points.
const pairs = (points) => points.flatMap((point) => [point.re, point.im]);

// A sweep with the port's errors taken out by the standards; throws,
// in words, where they cannot correct it.
function corrected(points) {
    const [s, o, l] = STANDARDS.map((name) => state.standards[name].values);
    const out = calibrated(s, o, l, pairs(points));
    if (out.failedAt) {
        throw new Error('The standards cannot correct point ' + out.failedAt + ' (the short and ' +
            'the open swept alike there?): sweep them again.');
    }
    return points.map((point, i) => ({hz: point.hz, re: out.reflections[2 * i],
        im: out.reflections[2 * i + 1]}));
}

// Sweeps what is on the analyzer's port, by plan p, with its progress.
function sweptNow(p) {
    return sweepAll(state.shell, p, state.most, (done, of) => {
        $('analyzer-progress').value = done / of;
    }, () => state.stopAsked);
}

// Sweeps a V2's standard, kept for the plan it was swept over.
function sweepStandard(name) {
    const p = plan();
    run(p, 'Sweeping the ' + name + ' on port 1…', async () => {
        state.standards[name] = {plan: planKey(p), values: pairs(await sweptNow(p))};
        const left = standardsLeft(p);
        say('Swept the ' + name + ' on port 1. ' + (left.length > 0 ? 'Still to sweep: ' +
            listed(left) + '.' : 'Port 1 is calibrated for this sweep: connect the ' +
            'cable\'s near end there and sweep it each way below.'));
    });
}

// Sweeps the cable as slot says, into that box.
function sweep(slot) {
    const p = plan();
    const name = SLOTS[slot];
    if (state.shell !== null && state.shell.needsStandards && !p.why &&
        standardsLeft(p).length > 0) {
        say('Calibrate port 1 for this sweep first: sweep ' + listed(standardsLeft(p)) + ' on it.',
            true);
        return;
    }
    run(p, 'Sweeping the cable ' + name + '…', async () => {
        const calibrate = state.shell.needsStandards;
        const swept = await sweptNow(p);
        const points = calibrate ? corrected(swept) : swept;
        const file = 'analyzer ' + name + '.s1p';
        const text = touchstone(points, 'Swept by coaxzo from ' + state.board + ': the cable ' +
            WORDS[name] + (calibrate ? ', corrected by the short, open and load swept on port 1' :
            ''));
        takeSweep(slot, file, text);
        $('analyzer-save-' + name).hidden = false;
        $('analyzer-save-' + name).onclick = () => download(file, text, 'text/plain');
        say('Swept ' + name + ': ' + points.length + ' points, taken into its box below.');
    });
}

// Runs one sweep by plan p, saying doing first: its progress and Stop
// shown meanwhile, and any fault said, the port let go where it is gone.
async function run(p, doing, work) {
    if (state.shell === null) {
        say('Connect the analyzer first: it was let go, and every sweep taken is kept.', true);
        return;
    }
    if (state.busy) {
        return;
    }
    if (p.why) {
        say(p.why, true);
        return;
    }
    state.busy = true;
    state.stopAsked = false;
    showBusy(true);
    $('analyzer-progress').value = 0;
    say(doing);
    try {
        if (state.most === 0) {
            state.most = await state.shell.pointsAtOnce(p.startHz,
                (p.stopHz - p.startHz) / (p.points - 1));
        }
        await work();
    } catch (error) {
        if (state.stopAsked) {
            say(error.message, true);
        } else if (/unplugged|ended|did not answer/.test(error.message)) {
            await forget(error.message);
        } else {
            say(error.message + ' The sweep is not used.', true);
        }
    } finally {
        state.busy = false;
        showBusy(false);
    }
}

// Binds the part to the page: where the browser has no Web Serial, one
// line says so and the files still work.
export function start(f0) {
    if (!hasSerial()) {
        $('analyzer-connect').hidden = true;
        say('This browser cannot reach a USB analyzer (no Web Serial): open its sweeps as ' +
            'files below, or use Chrome, Edge or Chromium on a computer.');
        return;
    }
    say('A NanoVNA-class analyzer on USB can sweep the cable here.');
    $('analyzer-connect').addEventListener('click', connect);
    SLOTS.forEach((name, slot) => {
        $('analyzer-' + name).addEventListener('click', () => sweep(slot));
    });
    for (const name of STANDARDS) {
        $('analyzer-standard-' + name).addEventListener('click', () => sweepStandard(name));
    }
    $('analyzer-stop-sweep').addEventListener('click', () => {
        state.stopAsked = true;
    });
    $('analyzer-form').addEventListener('input', (event) => {
        if (event.target.id !== 'analyzer-plan') {
            $('analyzer-points').dataset.edited = 'yes';
        }
        whenReady(() => {
            $('analyzer-plan').textContent = planWords();
        });
    });
    $('analyzer-form').addEventListener('submit', (event) => event.preventDefault());
    onUnplugged((port) => {
        if (port === state.port && !state.busy) {
            forget('The analyzer was unplugged.');
        }
    });
    state.f0 = f0;
    fill();
}
