// The analyzer's own sweep files: the cable shorted, open, and terminated in
// the resistor at its far end, as Touchstone files. This part reads them
// through the analysis module, lists the resonances, gives each answer a
// sweep can give with Type it, or all of them with Type all, sets the
// open/short cross-check beside the program's results, and plots the
// shorted sweep and the cross-check against frequency. The program still
// works out every result, from the answers as typed. Nothing
// here starts until a file is opened; the files stay loaded from one
// measurement to the next, what was typed from them does not.
import {
    format, loadSweep, readRecord, sweepAt, sweepFarEnd, sweepImpedances, sweepOpenShort,
    sweepImpedanceColumns, sweepOpenShortAt, sweepResonances, whenReady,
} from '../bridge/analysis_bridge.js';
import {
    askedNow, boxesFor, farEndWords, MOST_FILE_BYTES, portsOf, tooLargeWords,
} from './sweep_rules.js';
import {openShortDisagreements} from '../companion/agreement.js';
import {csvText, frequencySpread, typedNumber} from '../companion/formatting.js';
import {download} from '../companion/report.js';
import {focusConsole, sendAnswer} from '../console/console_screen.js';
import {currentRun, waitingForLine} from '../console/program_run.js';
import {formatSpread, zoWords} from '../companion/results_panel.js';
import {newPlot} from './sweep_plot.js';
import {
    findings as timeFindings, reset as resetTime, rows as timeRows, show as showTime,
} from './time_view.js';

const $ = (id) => document.getElementById(id);
const SLOTS = ['shorted', 'open', 'terminated'];

// per slot: {name, points, firstMhz, lastMhz, ..., text, fromAnalyzer}
const files = [null, null, null];
// The largest analyzer sweep kept with a measurement in this browser, in
// characters: a few thousand points; a longer one is offered to save only.
const MOST_KEPT_TEXT = 256 * 1024;
let record = null;               // the run's record as the panel last read it
let close = null;                // and the closeness worked out from it
// What the sweep's plot was last drawn from: a refresh comes with every
// answer and every box typed in, and drawing a sweep of 10,001 points
// again took 25 ms (at 4x, 70), so it is drawn only when it changes.
let sweepDrawn = {file: undefined, key: ''};
let typedAll = () => {};         // hands the page where to take answers from
let typed = [];                  // what was typed from the sweeps, for the report
let fromSweep = {};              // by field: {answer, halfWidth} of each answer typed from them
let plots = null;                // made when the first file is opened
let onTaken = () => {};          // told when a sweep from the analyzer is taken

// The shorted sweep's plot and the cross-check's.
function plotsMade() {
    if (plots === null) {
        plots = {sweep: newPlot($('sweep-plot'), $('sweep-readout')),
            check: newPlot($('sweep-check-plot'), $('sweep-check-readout'))};
    }
    return plots;
}

// ---------------------------------------------------------------------------
// Reading the files
// ---------------------------------------------------------------------------


// What slot's box says of the sweep it holds: its name, points and span,
// |S11| above one, and an open sweep in the shorted box or the like.
function heldWords(slot) {
    const file = files[slot];
    const end = farEndWords(SLOTS[slot], sweepFarEnd(slot));
    return file.name + ': ' + file.points + ' points, ' + format(file.firstMhz, 3) + ' to ' +
        format(file.lastMhz, 3) + ' MHz' + (file.aboveOne > 0 ? '; |S11| above 1 at ' +
        file.aboveOne + ' points from line ' + file.firstLineAboveOne + ' on: the analyzer\'s ' +
        'calibration is off there (kept as written)' : '') + '.' + (end ? ' ' + end : '');
}

// Says in slot's box what happened to a file that was not taken, and what
// the box still holds.
function refused(slot, name, why) {
    const said = $('sweep-' + SLOTS[slot] + '-said');
    said.classList.add('warning');
    said.textContent = name + ': ' + why + (files[slot] !== null ? ' Still in use: ' +
        heldWords(slot) : '');
}

// Reads file into slot, and says what it holds or what is wrong. A file
// refused, or one that cannot be read, leaves the box's earlier sweep in
// use under its own name; "Reading …" never stays.
async function open(slot, file) {
    const said = $('sweep-' + SLOTS[slot] + '-said');
    if (!file) {
        return;
    }
    if (file.size > MOST_FILE_BYTES) {
        refused(slot, file.name, tooLargeWords(file.size));
        return;
    }
    said.classList.remove('warning');
    said.textContent = 'Reading ' + file.name + '…';
    let text;
    try {
        text = await file.text();
    } catch (error) {
        refused(slot, file.name, 'the file could not be read (' + error.name + ').');
        return;
    }
    whenReady(() => take(slot, file.name, text));
}

// Takes a sweep's Touchstone text into slot under name, as a file opened
// there is taken; fromAnalyzer when the analyzer part swept it.
function take(slot, name, text, fromAnalyzer = false) {
    const said = $('sweep-' + SLOTS[slot] + '-said');
    try {
        const read = loadSweep(slot, text, portsOf(name));
        if (read.error !== '') {
            refused(slot, name, read.error);
        } else {
            files[slot] = {name, points: read.points, firstMhz: read.firstMhz,
                lastMhz: read.lastMhz, aboveOne: read.pointsAboveOne,
                firstLineAboveOne: read.firstLineAboveOne, text, fromAnalyzer};
            said.classList.remove('warning');
            said.textContent = heldWords(slot);
        }
    } catch (error) {
        refused(slot, name, 'the page could not read it (' + error.message + ').');
    }
    refresh();
}

// A sweep taken straight from the analyzer into slot (0 shorted, 1 open,
// 2 terminated), as a Touchstone file named name: from there on it is as
// if that file had been opened.
export function takeSweep(slot, name, text) {
    whenReady(() => {
        take(slot, name, text, true);
        onTaken();
    });
}

// Tells callback whenever a sweep from the analyzer has been taken.
export function onAnalyzerSweep(callback) {
    onTaken = callback;
}

// The analyzer's sweeps in the boxes, to keep with the measurement:
// [{box, name, text}]; those too long to keep are left out, and said.
export function analyzerSweeps() {
    const kept = [];
    files.forEach((file, slot) => {
        if (file !== null && file.fromAnalyzer && file.text.length <= MOST_KEPT_TEXT) {
            kept.push({box: SLOTS[slot], name: file.name, text: file.text});
        }
    });
    return kept;
}

// The Touchstone text a slot's sweep was read from, or null.
export const sweepText = (slot) => (files[slot] === null ? null : files[slot].text);

// ---------------------------------------------------------------------------
// What the sweeps say
// ---------------------------------------------------------------------------

const feet = () => typedNumber($('sweep-feet').value);
const halfWaves = () => Math.round(typedNumber($('sweep-waves').value));
const f0 = () => (record !== null && record.known('f0') && record.values.f0 > 0 ?
    record.values.f0 : NaN);

// The shorted sweep's series resonances, lowest first, the doubtful ones
// among them.
function seriesResonances() {
    if (files[0] === null) {
        return [];
    }
    const length = feet();
    return sweepResonances(length > 0 ? length : 0).filter((r) => r.series === 1);
}

// Those that can be typed: clear of the noise, and from a shorted sweep.
const typeable = () => (sweepFarEnd(0) === 'open' ? [] :
    seriesResonances().filter((r) => r.doubtful !== 1));

// The answer the sweeps give to what the program asks now (see askedNow),
// from the run's record as it stands: {answer, from, plusMinus}, or
// {answer: null, why} when the sweeps cannot give it. The bridge
// frequencies and the loss frequency are the ones the program worked out
// and shows, read from its record.
function answerFor(what, now) {
    // An answer from the sweeps: its text, what it was, its ± as shown and
    // as a number (with half its last digit, to which it is typed).
    const a = (answer, from = '', plusMinus = '', spread = 0, decimals = 3) => ({answer, from,
        plusMinus, field: what, halfWidth: spread > 0 ? spread + 0.5 * 10 ** -decimals : 0});
    const no = (why) => ({answer: null, why});
    const mhz = now !== null && now.known('f0') ? now.values.f0 : NaN;
    const series = typeable();
    if (what === null) {
        return no('');
    }
    if (what === 'pause') {
        return a('');
    }
    if (what === 'f0') {
        return no('Type f0 at the console, the frequency the cable is for.');
    }
    if (what === 'fn' || what === 'fnplus2') {
        const below = series.filter((r) => r.mhz < mhz).pop();
        const above = series.find((r) => r.mhz > mhz);
        const r = what === 'fn' ? below : above;
        if (sweepFarEnd(0) === 'open') {
            return no('The shorted sweep looks like an open cable\'s: its resonances give no fn.');
        }
        return r ? a(format(r.mhz, 6), what === 'fn' ? 'fn' : 'fn+2', frequencySpread(r.plusMinus),
            r.plusMinus, 6) :
            no('The shorted sweep has no clear series resonance ' + (what === 'fn' ? 'below' :
                'above') + ' f0.');
    }
    if (what === 'Feet') {
        return feet() > 0 ? a(format(feet(), 3), 'length') :
            no('Type the cable\'s length above for the answers from the sweeps.');
    }
    if (what === 'waves') {
        return halfWaves() >= 1 && halfWaves() <= 9 ? a(String(halfWaves()), 'half waves') :
            no('Type the half waves for the loss above, 1 to 9.');
    }
    if (what === 'Ri') {
        const floss = now !== null && now.known('floss') ? now.values.floss : NaN;
        const near = series.reduce((best, r) => (best === null ||
            Math.abs(r.mhz - floss) < Math.abs(best.mhz - floss) ? r : best), null);
        return near !== null && floss > 0 ? a(format(near.r, 3), 'Ri',
            near.rPlusMinus > 0 ? format(near.rPlusMinus, 4) + ' ohm' : '', near.rPlusMinus) :
            no('The shorted sweep has no series resonance for the loss.');
    }
    // The bridge's R and dial at f1 or f2, from the terminated sweep.
    const at = what === 'Rf1' || what === 'Xf1raw' ? 'f1' : 'f2';
    if (files[2] === null) {
        return no('Open the terminated sweep for the bridge readings.');
    }
    const f = now !== null && now.known(at) ? now.values[at] : NaN;
    const z = f > 0 ? sweepAt(2, f) : null;
    if (z === null || z.inside !== 1) {
        return no('The terminated sweep does not reach ' + at + (f > 0 ? ', ' + format(f, 3) +
            ' MHz' : '') + '.');
    }
    return what.startsWith('R') ? a(format(z.r, 3), 'bridge R at ' + at,
        format(z.rPlusMinus, 4) + ' ohm', z.rPlusMinus) :
        a(format(z.x * f, 3), 'bridge dial at ' + at, format(z.xPlusMinus * f, 4),
            z.xPlusMinus * f);
}

// The answer the console waits for now, or null with no run waiting.
function nextAnswer() {
    const run = currentRun();
    if (run === null || run.ended) {
        return null;
    }
    const now = readRecord(run.record, false);
    return answerFor(askedNow(run.prompt, now === null ? () => false : now.known), now);
}

// Whether Type all can start: the sweeps loaded, f0 typed, and what the
// part's boxes give.
const canTypeAll = () => files[0] !== null && files[2] !== null && f0() > 0 && feet() > 0 &&
    halfWaves() >= 1 && halfWaves() <= 9 && currentRun() !== null && !currentRun().ended &&
    currentRun().answers.length >= 1;

// ---------------------------------------------------------------------------
// Showing it
// ---------------------------------------------------------------------------

// Where the open/short method is ill-conditioned, as bands of frequency
// half a step either side of each run of such points.
function leftOutBands(points) {
    const bands = [];
    points.forEach((p, i) => {
        if (p.illConditioned !== 1) {
            return;
        }
        const half = ((points[Math.min(i + 1, points.length - 1)].mhz -
            points[Math.max(i - 1, 0)].mhz) / 4);
        const last = bands[bands.length - 1];
        if (last && i > 0 && points[i - 1].illConditioned === 1) {
            last[1] = p.mhz + half;
        } else {
            bands.push([p.mhz - half, p.mhz + half]);
        }
    });
    return bands;
}

// The low and high of values, a little room either side.
function rangeOf(values, symmetric = false) {
    if (symmetric) {
        // The tallest tenth (the parallel resonances' peaks) would flatten
        // everything else: they are drawn clipped. Found from at most
        // 20,000 of the values, evenly taken, which a plot's height cannot
        // tell from all of them.
        const every = Math.max(1, Math.floor(values.length / 20000));
        const sizes = [];
        for (let i = 0; i < values.length; i += every) {
            if (Number.isFinite(values[i])) {
                sizes.push(Math.abs(values[i]));
            }
        }
        if (sizes.length === 0) {
            return {low: 0, high: 1};
        }
        sizes.sort((a, b) => a - b);
        const reach = Math.max(sizes[Math.floor(sizes.length * 0.9)] || 0, 1e-9) * 1.05;
        return {low: -reach, high: reach};
    }
    let low = Infinity;
    let high = -Infinity;
    for (const value of values) {
        if (Number.isFinite(value)) {
            low = Math.min(low, value);
            high = Math.max(high, value);
        }
    }
    if (low > high) {
        return {low: 0, high: 1};
    }
    const room = (high - low) * 0.08 || Math.abs(high) * 0.01 || 1;
    return {low: low - room, high: high + room};
}

// The shorted sweep's R, |Z| and X against frequency, the resonances
// marked, and f0 once typed.
function drawSweep(columns, series) {
    const count = columns === null ? 0 : columns.mhz.length;
    $('sweep-key').hidden = count === 0;
    if (count === 0) {
        plotsMade().sweep.draw(null);
        return;
    }
    const {mhz, r, x} = columns;
    const z = r.map((value, i) => Math.hypot(value, x[i]));
    const log = $('sweep-log').checked;
    let low = Infinity;
    let high = 0;
    for (const value of [...r, ...z]) {
        if (value > 0) {
            low = Math.min(low, value);
            high = Math.max(high, value);
        }
    }
    plotsMade().sweep.draw({
        x: mhz,
        scales: log ? {left: {low, high, log: true, unit: 'ohm'},
            right: {...rangeOf(x, true), unit: 'X'}} :
            {left: {...rangeOf(r.concat(z, x), true), unit: 'ohm'}},
        traces: [{className: 'trace-z', values: z}, {className: 'trace-r', values: r},
            {className: 'trace-x', values: x, axis: log ? 'right' : 'left'}],
        marks: series.map((s) => ({x: s.mhz, className: 'mark'}))
            .concat(f0() > 0 ? [{x: f0(), className: 'mark-f0'}] : []),
        readout: (i) => format(mhz[i], 5) + ' MHz: R ' + format(r[i], 3) + ' ohm, X ' +
            format(x[i], 3) + ' ohm, |Z| ' + format(z[i], 3) + ' ohm',
    });
}

// The open/short figures against frequency: Zo's R and X, the phase
// velocity factor, or the loss, as chosen; the ill-conditioned points left
// out and shaded.
function drawCheck(points) {
    if (points.length === 0) {
        plotsMade().check.draw(null);
        $('sweep-check-controls').hidden = true;
        return;
    }
    $('sweep-check-controls').hidden = false;
    const kept = (value) => points.map((p) => (p.illConditioned === 1 ? null : value(p)));
    const show = $('sweep-check-show').value;
    const ro = kept((p) => p.ro);
    const xo = kept((p) => p.xo);
    const shown = {
        zo: {scales: {left: {...rangeOf(ro), unit: 'Ro'}, right: {...rangeOf(xo), unit: 'Xo'}},
            traces: [{className: 'trace-r', values: ro}, {className: 'trace-x', values: xo,
                axis: 'right'}]},
        velf: {scales: {left: {...rangeOf(kept((p) => p.phaseVelf)), unit: 'VF'}},
            traces: [{className: 'trace-r', values: kept((p) => p.phaseVelf)}]},
        loss: {scales: {left: {...rangeOf(kept((p) => p.dbPer100ft)), unit: 'dB'}},
            traces: [{className: 'trace-r', values: kept((p) => p.dbPer100ft)}]},
    }[show];
    plotsMade().check.draw({...shown, x: points.map((p) => p.mhz), bands: leftOutBands(points),
        marks: f0() > 0 ? [{x: f0(), className: 'mark-f0'}] : [],
        readout: (i) => format(points[i].mhz, 5) + ' MHz: ' + (points[i].illConditioned === 1 ?
            'near a quarter-wave multiple, left out' : 'Zo ' + zoWords(points[i].ro,
                points[i].xo) + ' ohm, phase velocity ' +
            'factor ' + format(points[i].phaseVelf, 4) + ', loss ' +
            format(points[i].dbPer100ft, 3) + ' dB per 100 ft')});
}

// What the open/short cross-check takes: the length typed and the
// frequency at which the cable is one half wave long, by the shorted
// sweep's count; null without both sweeps, the length or a counted
// resonance.
function openShortLine(series) {
    const length = feet();
    const first = series.find((r) => r.halfWaves > 0);
    return files[0] !== null && files[1] !== null && length > 0 && first ?
        {length, halfWave: first.mhz / first.halfWaves, first: first.mhz} : null;
}

// The open/short cross-check at every point of both sweeps.
function openShortPoints(series) {
    const line = openShortLine(series);
    return line === null ? [] : sweepOpenShort(line.length, line.halfWave);
}

// The cross-check at f0 (or, before it is typed, near the first half
// wave), from a line through the well-conditioned points near it, beside
// the program's own figures.
function crossCheck(series) {
    $('sweep-open-short').textContent = '';
    const line = openShortLine(series);
    if (line === null) {
        return;
    }
    const at = f0() > 0 ? f0() : line.first;
    const fitAt = (mhz) => sweepOpenShortAt(line.length, line.halfWave, mhz);
    const near = fitAt(at);
    if (near.found !== 1) {
        return;
    }
    // A ± below the last digit shown is left out: the figure holds to it.
    const shownSpread = (plusMinus, decimals) => (plusMinus >= 0.5 * 10 ** -decimals ?
        formatSpread(plusMinus) : '');
    const spread = (value, plusMinus, decimals) => {
        const shown = shownSpread(plusMinus, decimals);
        return format(value, decimals) + (shown ? ' ± ' + shown : '');
    };
    const apart = (value, against) => {
        const percent = (value / against - 1) * 100;
        return format(Math.abs(percent) < 0.005 ? 0 : percent, 2) + ' % apart';
    };
    let against = '';
    if (record !== null && record.known('Ro') && record.values.Ro > 0) {
        against = ' The bridge method gave Zo ' + zoWords(record.values.Ro, record.values.Xo) +
            ' ohm (' +
            apart(near.ro, record.values.Ro) + ' on Ro).';
    }
    // The panel's corrected figures are the ones that stand for the cable
    // itself, as the open/short figures do.
    if (close !== null && Number.isFinite(close.roCorrected) && close.roCorrected > 0) {
        against += ' With its corrections, Zo ' + zoWords(close.roCorrected, close.xoCorrected) +
            ' ohm (' +
            apart(near.ro, close.roCorrected) + ' on Ro, ' +
            format(near.xo - close.xoCorrected, 3) + ' ohm on Xo).';
    }
    if (close !== null && Number.isFinite(close.phaseVelf) && close.phaseVelf > 0) {
        against += ' The phase velocity factor at f0, ' + format(close.phaseVelf, 4) + ' (' +
            apart(near.phaseVelf, close.phaseVelf) + ').';
    }
    // Two estimates of one figure that lie further apart than both may be
    // off: one of the readings behind them is off.
    if (close !== null) {
        const words = {xo: ['Xo', 'ohm', 3], phaseVelf: ['the phase velocity factor', '', 4]};
        for (const {figure, apart: by, times} of openShortDisagreements({
            xo: [close.xoCorrected, close.xoCorrectedPlusMinus, near.xo, near.xoPlusMinus],
            phaseVelf: [close.phaseVelf, close.phaseVelfPlusMinus, near.phaseVelf,
                near.velfPlusMinus]})) {
            const [name, unit, decimals] = words[figure];
            against += ' The open/short\'s ' + name + ' and the corrected one disagree: ' +
                format(Math.abs(by), decimals) + (unit ? ' ' + unit : '') + ' apart, ' +
                format(times, 1) + ' times what they may be off together. Check the ' +
                'resistor and its connection, the bridge\'s dial, the length typed, and that ' +
                'every sweep is of this cable.';
        }
    }
    const floss = record !== null && record.known('floss') ? record.values.floss : NaN;
    const atLoss = floss > 0 ? fitAt(floss) : null;
    if (close !== null && Number.isFinite(close.lossCorrected) && close.lossCorrected > 0 &&
        atLoss !== null && atLoss.found === 1) {
        against += ' The loss at ' + format(floss, 3) + ' MHz, ' +
            format(close.lossCorrected, 3) + ' dB per 100 ft with its correction, against ' +
            spread(atLoss.dbPer100ft, atLoss.dbPlusMinus, 3) + ' from the open/short (' +
            apart(atLoss.dbPer100ft, close.lossCorrected) + ').';
    }
    $('sweep-open-short').textContent = 'Open/short at ' + format(at, 3) +
        ' MHz (a line through ' + near.points + (near.points === 1 ? ' point' : ' points') +
        ', ' + format(near.fromMhz, 3) + ' to ' + format(near.toMhz, 3) + ' MHz): Zo ' +
        zoWords(near.ro, near.xo, shownSpread(near.roPlusMinus, 3),
            shownSpread(near.xoPlusMinus, 3)) + ' ohm, phase velocity factor ' +
        spread(near.phaseVelf, near.velfPlusMinus, 4) + ', loss ' +
        spread(near.dbPer100ft, near.dbPlusMinus, 3) + ' dB per 100 ft.' + against;
}

// Shows the resonances, the plots, the cross-check, and what Type it would
// type.
function refresh() {
    const series = seriesResonances();
    $('sweep-resonances').replaceChildren(...series.map((r) => {
        const item = document.createElement('li');
        item.textContent = format(r.mhz, 6) + ' MHz ± ' + frequencySpread(r.plusMinus) +
            ', R ' + format(r.r, 3) + ' ohm' + (r.halfWaves > 0 ? ', ' + r.halfWaves +
            (r.halfWaves === 1 ? ' half wave' : ' half waves') +
            (r.countedFromStart === 1 ? ' (counted from the start)' : '') +
            (r.countVelf > 0 ? ', phase velocity factor ' + format(r.countVelf, 4) : '') : '') +
            (r.doubtful === 1 ? ' (doubtful: the noise leaves it unclear; not typed)' : '');
        return item;
    }));
    const key = series.map((s) => s.mhz).join(' ') + ' ' + f0() + ' ' + $('sweep-log').checked;
    if (sweepDrawn.file !== files[0] || sweepDrawn.key !== key) {
        sweepDrawn = {file: files[0], key};
        drawSweep(files[0] === null ? null : sweepImpedanceColumns(0), series);
    }
    const points = openShortPoints(series);
    drawCheck(points);
    crossCheck(series);
    showTimeView(series);
    const next = nextAnswer();
    const waiting = waitingForLine();
    $('sweep-next').textContent = next === null || files[0] === null ? '' :
        (next.answer === null ? next.why : 'Next answer' + (next.from ? ' (' + next.from + ')' :
            '') + ': ' + (next.answer === '' ? 'ENTER' : next.answer) +
            (next.plusMinus ? ' ± ' + next.plusMinus : ''));
    $('sweep-type').disabled = next === null || next.answer === null || !waiting;
    $('sweep-type-all').disabled = !canTypeAll();
}

// The velocity factor distances in time are told by when no length is
// typed, and where it came from: the phase one measured on this cable, or
// the program's.
function velocityForDistances() {
    if (close !== null && close.phaseVelf > 0) {
        return {velf: close.phaseVelf, velfFrom: 'the phase velocity factor measured on this cable'};
    }
    if (record !== null && record.known('velf') && record.values.velf > 0) {
        return {velf: record.values.velf, velfFrom: 'the program\'s velocity factor'};
    }
    return {velf: 0, velfFrom: ''};
}

// The one-way delay the shorted sweep's counted resonances give, in ns
// with its ±: half the inverse of their spacing per half wave, the group
// delay taken evenly over the band from the first to the last (MHz).
function resonanceDelay(series) {
    const counted = series.filter((r) => r.halfWaves > 0 && r.doubtful !== 1);
    if (counted.length < 2) {
        return null;
    }
    const first = counted[0];
    const last = counted[counted.length - 1];
    const across = last.mhz - first.mhz;
    const spacing = across / (last.halfWaves - first.halfWaves);
    const ns = 1000 / (2 * spacing);
    return {ns, plusMinusNs: ns * Math.hypot(first.plusMinus, last.plusMinus) / across,
        fromMhz: first.mhz, toMhz: last.mhz};
}

// The cable in time, from the shorted sweep or else the open one.
function showTimeView(series) {
    const slot = files[0] !== null ? 0 : files[1] !== null ? 1 : null;
    if (slot === null) {
        resetTime();
        return;
    }
    showTime({slot, file: files[slot], feet: feet(), ...velocityForDistances(),
        resonances: slot === 0 ? resonanceDelay(series) : null});
}

// ---------------------------------------------------------------------------
// The part's face to the page
// ---------------------------------------------------------------------------

// The run's record as the panel read it, and the closeness worked out
// from it.
export function update(shownRecord, shownClose) {
    record = shownRecord;
    close = shownClose;
    if (files.some((file) => file !== null)) {
        refresh();
    }
}

// Where Type all hands its answers: callback(next), next() giving the
// answer to type once the program waits, or null when the sweeps can give
// no more.
export function onTypeAll(callback) {
    typedAll = callback;
}

// What came from the sweeps, for the report.
export function findings() {
    const loaded = files.map((file, slot) => (file === null ? null : SLOTS[slot] + ': ' +
        file.name + ', ' + file.points + ' points, ' + format(file.firstMhz, 3) + ' to ' +
        format(file.lastMhz, 3) + ' MHz')).filter((text) => text !== null);
    if (loaded.length === 0) {
        return '';
    }
    const listed = Array.from(document.querySelectorAll('#sweep-resonances li'),
        (item) => '  ' + item.textContent);
    return [...loaded, ...(listed.length > 0 ? ['Resonances of the shorted sweep:', ...listed] :
        []), ...(typed.length > 0 ? ['Typed from them: ' + typed.join(', ')] : []),
        ...($('sweep-open-short').textContent ? [$('sweep-open-short').textContent] : []),
        ...(timeFindings() ? [timeFindings()] : [])]
        .join('\n');
}

// Each loaded sweep as CSV, downloaded beside the report named base: the
// frequency, R, X, |Z|, S11, return loss and SWR at each point, and for
// the shorted sweep with an open one, the open/short Zo, phase velocity
// factor and loss there; and the shorted sweep's resonances.
export function saveSweeps(base) {
    const checked = openShortPoints(seriesResonances());
    const byMhz = new Map(checked.map((p) => [p.mhz, p]));
    files.forEach((file, slot) => {
        if (file === null) {
            return;
        }
        const withCheck = slot === 0 && checked.length > 0;
        const rows = [['mhz', 'r_ohm', 'x_ohm', 'z_ohm', 's11_re', 's11_im', 'return_loss_db',
            'swr', ...(withCheck ? ['zo_r_ohm', 'zo_x_ohm', 'phase_velf', 'db_per_100ft',
                'ill_conditioned'] : [])]];
        // A figure that is not finite (the SWR of |S11| at 1 or above) is
        // left empty.
        const finite = (value, decimals) => (Number.isFinite(value) ? format(value, decimals) : '');
        for (const p of sweepImpedances(slot)) {
            const check = byMhz.get(p.mhz);
            rows.push([format(p.mhz, 6), format(p.r, 4), format(p.x, 4),
                format(Math.hypot(p.r, p.x), 4), format(p.s11Re, 6), format(p.s11Im, 6),
                finite(p.returnLossDb, 3), finite(p.swr, 4),
                ...(withCheck ? (check ? [format(check.ro, 4),
                    format(check.xo, 4), format(check.phaseVelf, 5),
                    format(check.dbPer100ft, 4), String(check.illConditioned)] :
                    ['', '', '', '', '']) : [])]);
        }
        download(base + '-' + SLOTS[slot] + '.csv', csvText(rows), 'text/csv');
    });
    const series = seriesResonances();
    if (series.length > 0) {
        download(base + '-resonances.csv', csvText([['mhz', 'plus_minus_mhz', 'r_ohm',
            'r_plus_minus_ohm', 'half_waves', 'doubtful', 'count_velf'],
        ...series.map((r) => [format(r.mhz, 6), format(r.plusMinus, 6), format(r.r, 3),
            format(r.rPlusMinus, 4), String(r.halfWaves), String(r.doubtful),
            r.countVelf > 0 ? format(r.countVelf, 5) : ''])]), 'text/csv');
    }
    const time = timeRows();
    if (time !== null) {
        download(base + '-time.csv', csvText(time), 'text/csv');
    }
}

// The ± of each answer the record holds as it was typed from the sweeps,
// by field name; one typed again by hand since is left out.
export function spreadsFromSweeps(shownRecord) {
    const spreads = {};
    for (const [field, {answer, halfWidth}] of Object.entries(fromSweep)) {
        if (shownRecord !== null && shownRecord.values[field] === Number(answer)) {
            spreads[field] = halfWidth;
        }
    }
    return spreads;
}

// A new run: nothing typed from the sweeps yet; the files stay.
export function reset() {
    record = null;
    close = null;
    typed = [];
    fromSweep = {};
    if (files.some((file) => file !== null)) {
        refresh();
    }
}

SLOTS.forEach((name, slot) => {
    $('sweep-' + name).addEventListener('change', (event) => open(slot, event.target.files[0]));
});
// Files dropped anywhere on the part: onto a box, into it; elsewhere, each
// where its name says, or into the empty boxes in order.
$('sweeps').addEventListener('dragover', (event) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
});
$('sweeps').addEventListener('drop', (event) => {
    event.preventDefault();
    const dropped = [...(event.dataTransfer.files || [])];
    const onto = SLOTS.findIndex((name) => [$('sweep-' + name), $('sweep-' + name + '-said'),
        document.querySelector('label[for="sweep-' + name + '"]')].includes(event.target));
    const boxes = onto >= 0 && dropped.length === 1 ? [onto] :
        boxesFor(dropped.map((file) => file.name), files.map((file) => file !== null));
    dropped.forEach((file, i) => open(boxes[i], file));
});
$('sweep-form').addEventListener('input', () => whenReady(refresh));
$('sweep-form').addEventListener('submit', (event) => event.preventDefault());
// Notes what an answer typed from the sweeps was, and its ±, for the
// closeness and the report.
function noteTyped(next) {
    if (next.from) {
        typed.push(next.from);
    }
    if (next.halfWidth > 0) {
        fromSweep[next.field] = {answer: next.answer, halfWidth: next.halfWidth};
    }
}

$('sweep-type').addEventListener('click', () => {
    const next = nextAnswer();
    if (next === null || next.answer === null || !waitingForLine()) {
        return;
    }
    noteTyped(next);
    sendAnswer(next.answer);
    focusConsole();
});
$('sweep-type-all').addEventListener('click', () => {
    if (!canTypeAll()) {
        return;
    }
    // Each answer is worked out once the program waits for it, from the
    // record as the answers before it left it.
    typedAll(() => {
        const next = nextAnswer();
        if (next === null || next.answer === null) {
            return null;
        }
        noteTyped(next);
        return next.answer;
    });
    focusConsole();
});
$('sweep-log').addEventListener('change', () => whenReady(refresh));
$('sweep-check-show').addEventListener('change', () => whenReady(refresh));
$('time-form').addEventListener('input', () => whenReady(refresh));
$('time-form').addEventListener('submit', (event) => event.preventDefault());
