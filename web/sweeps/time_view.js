// The cable seen in time: the shorted (or else the open) sweep's impulse
// and step responses against distance, the far end's delay beside the one
// the resonances give, and each reflection before it. The analysis works
// it all out; this part asks, shows, and says how far to trust it.
import {format, sweepTime, timeCurve, timeOver} from '../bridge/analysis_bridge.js';
import {spreadDecimals, typedNumber} from '../companion/formatting.js';
import {newPlot} from './sweep_plot.js';

const $ = (id) => document.getElementById(id);
const NS_PER_S = 1e9;

const state = {
    plot: null,   // made when first shown
    words: '',    // what the part last said, for the report
    shown: null,  // and how to ask for its curves again, for the CSV: {asked, lowPass, feetPerSecond}
    file: null,   // the sweep it was shown from
    key: '',      // and what it was asked
};

// The threshold box's number, or its reason for not being one.
function threshold() {
    const value = typedNumber($('time-threshold').value);
    const why = value > 0 && value < 1 ? '' :
        'Type a reflection coefficient above 0 and below 1, such as 0.05. Still using 0.05.';
    $('time-threshold-why').textContent = why;
    $('time-threshold-why').hidden = why === '';
    return why === '' ? value : 0.05;
}

// One-way delay in ns from a round-trip delay in seconds.
const oneWayNs = (seconds) => seconds * NS_PER_S / 2;

// How a distance was found, in words.
function distanceWords(by) {
    return by.feet > 0 ? 'by the length typed, ' + format(by.feet, 2) + ' ft' :
        'at a velocity factor of ' + format(by.velf, 4) + ' (' + by.velfFrom + ')';
}

// The far end against the resonances: the one-way delay each gives over
// the band the resonances span (a lossy cable's delay grows as the
// frequency falls, so the far end's is taken over that band too), and
// whether the two agree within their ± together.
function againstResonances(resonances) {
    if (resonances === null) {
        return '';
    }
    const over = timeOver(resonances.fromMhz, resonances.toMhz);
    const ns = oneWayNs(over.delayS);
    const plusMinus = oneWayNs(over.plusMinusS);
    const apart = ns - resonances.ns;
    const agree = Math.abs(apart) <= plusMinus + resonances.plusMinusNs;
    const band = format(resonances.fromMhz, 2) + ' to ' + format(resonances.toMhz, 2) + ' MHz';
    // To the ns's thousandth, the ± to two figures where it is finer.
    const spread = (value, spreadNs) => format(value, 3) + ' ± ' +
        format(spreadNs, Math.max(3, spreadDecimals(spreadNs)));
    return ' The resonances give ' + spread(resonances.ns, resonances.plusMinusNs) + ' ns from ' +
        band + ', where the far end\'s delay is ' + spread(ns, plusMinus) + ' ns: ' + (agree ?
        'they agree.' : format(Math.abs(apart), 3) + ' ns apart, more than both may be off. ' +
            'A cable or connector changing along its length does it.');
}

// A reflection before the end, in words.
function faultWords(fault, time, by) {
    const where = by.known ? format(fault.feet, 2) + ' ± ' + format(fault.plusMinusFeet, 2) +
        ' ft' : format(oneWayNs(fault.delayS), 2) + ' ns one way';
    if (time.lowPass !== 1) {
        return where + ': a reflection of ' + format(fault.rho, 3) + ' (band-pass: up or down ' +
            'in impedance is not told)';
    }
    const up = fault.rho > 0;
    return where + ': a reflection of ' + (up ? '+' : '') + format(fault.rho, 3) + ', a step ' +
        (up ? 'up' : 'down') + ' in impedance, about ' + format(fault.impedanceRatio, 2) +
        ' times the line\'s.';
}

// Draws the responses against distance (or one-way delay when no distance
// can be told).
function draw(curve, time, by) {
    if (state.plot === null) {
        state.plot = newPlot($('time-plot'), $('time-readout'));
    }
    const endAt = time.endS;
    const scale = by.known ? by.feetPerSecond : NS_PER_S / 2;
    // Plain arrays, from the analysis's typed ones.
    const x = Array.from(curve.delayS, (t) => t * scale);
    const impulse = Array.from(curve.impulse);
    const step = time.lowPass === 1 ? Array.from(curve.step) : null;
    // A loop, not a spread: a long sweep's curve has more points than a
    // call may take arguments.
    let low = 0;
    let high = 0;
    for (const values of step === null ? [impulse] : [impulse, step]) {
        for (const value of values) {
            low = Math.min(low, value);
            high = Math.max(high, value);
        }
    }
    const room = (high - low) * 0.08 || 0.1;
    state.plot.draw({
        x,
        xUnit: by.known ? 'ft' : 'ns',
        scales: {left: {low: low - room, high: high + room, unit: 'ρ'}},
        traces: [{className: 'trace-r', values: impulse},
            ...(step === null ? [] : [{className: 'trace-x', values: step}])],
        marks: [{x: endAt * scale, className: 'mark'}],
        readout: (i) => (by.known ? format(x[i], 2) + ' ft' : format(x[i], 2) + ' ns') +
            ': impulse ' + format(impulse[i], 3) + (step === null ? '' : ', step ' +
            format(step[i], 3)),
    });
    $('time-key').hidden = false;
    $('time-key-step').hidden = step === null;
}

// Shows the cable in time from slot's sweep: feet the length typed (0 for
// none), velf and velfFrom a velocity factor for distances without it and
// where it came from, and the resonances' one-way delay ({ns, plusMinusNs}
// or null).
export function show({slot, file, feet, velf, velfFrom, resonances}) {
    $('time-view').hidden = false;
    const beta = Number($('time-window').value);
    const asked = [slot, beta, threshold(), feet > 0 ? feet : 0, velf > 0 ? velf : 0, 0];
    // Shown already from the same sweep and the same boxes: a refresh comes
    // with every answer typed at the console too.
    const key = JSON.stringify([asked, velfFrom, resonances]);
    if (state.shown !== null && state.file === file && state.key === key) {
        return;
    }
    state.file = file;
    state.key = key;
    const began = performance.now();
    const {time, faults, error} = sweepTime(...asked);
    // The curves up to half as far again as the far end, within the range:
    // what is plotted.
    const curve = error !== '' ? null : timeCurve(Math.min(time.points,
        Math.floor(Math.min(1.5 * time.endS, time.rangeS) / time.binS) + 1));
    // How long the analysis took, for the benchmark.
    $('time-view').dataset.transformMs = String(performance.now() - began);
    if (error !== '') {
        blank();
        $('time-said').textContent = error;
        return;
    }
    const known = feet > 0 || velf > 0;
    // Feet per second of round-trip delay, from the far end's distance as
    // the analysis works it out.
    const by = {known, feet, velf, velfFrom,
        feetPerSecond: (feet > 0 ? feet : time.endFeet) / time.endS};
    const perFoot = (seconds) => (known ? format(seconds * by.feetPerSecond, 2) + ' ft' :
        format(oneWayNs(seconds), 2) + ' ns');
    $('time-said').textContent = (time.lowPass === 1 ?
        'Low-pass (the sweep starts one step above zero): the response\'s sign is kept, so ' +
        'an open is told from a short and a step up from a step down. ' :
        'Band-pass (the sweep does not start one step above zero): the resolution is half ' +
        'and the sign is lost. Sweep from one step to a multiple of it for low-pass. ') +
        'Two reflections closer than ' + perFoot(time.resolutionS) + ' are not told apart; ' +
        'beyond ' + perFoot(time.rangeS) + ' they fold back' + (known ? ' (' +
        distanceWords(by) + ')' : '') + '.';
    const sign = time.endSign > 0 ? 'open' : time.endSign < 0 ? 'shorted' : '';
    $('time-end').textContent = 'The far end' + (sign ? ' (' + sign + ')' : '') + ': ' +
        format(oneWayNs(time.endS), 3) + ' ± ' + format(oneWayNs(time.endPlusMinusS), 3) +
        ' ns one way' + (feet > 0 ? '' : velf > 0 ? ', ' + format(time.endFeet, 2) + ' ± ' +
            format(time.endPlusMinusFeet, 2) + ' ft ' + distanceWords(by) : '') + '.' +
        againstResonances(resonances);
    $('time-faults').replaceChildren(...faults.map((fault) => {
        const item = document.createElement('li');
        item.textContent = faultWords(fault, time, by);
        return item;
    }));
    $('time-faults-said').textContent = faults.length === 0 ? 'No reflection of ' +
        format(threshold(), 3) + ' or more before the far end.' : 'Before the far end' +
        (time.lossTakenOut === 1 ? ', each as large as it is there: the cable\'s loss to it ' +
            'and back, from the far end\'s own, taken out, so larger than the impulse shows' :
            '') + ':';
    draw(curve, time, by);
    state.shown = {asked, lowPass: time.lowPass === 1, feetPerSecond: known ? by.feetPerSecond :
        NaN};
    state.words = ['The cable in time: ' + $('time-end').textContent,
        ...(faults.length > 0 ? ['  ' + $('time-faults-said').textContent] : []),
        ...faults.map((fault) => '  ' + faultWords(fault, time, by))].join('\n');
}

// Takes away every figure and curve shown, so that none from a sweep
// before stands beside words about this one.
function blank() {
    $('time-end').textContent = '';
    $('time-faults-said').textContent = '';
    $('time-faults').replaceChildren();
    $('time-key').hidden = true;
    if (state.plot !== null) {
        state.plot.draw(null);
    }
    state.words = '';
    state.shown = null;
}

// Nothing to show: no sweep of the cable shorted or open.
export function reset() {
    blank();
    $('time-view').hidden = true;
    state.file = null;
}

// What the part showed, for the report.
export const findings = () => state.words;

// The responses as CSV rows over the whole range, a header first; null
// when none is shown. Worked out again when asked for, not kept at every
// change of the sweeps.
export function rows() {
    if (state.shown === null) {
        return null;
    }
    const {asked, lowPass, feetPerSecond} = state.shown;
    sweepTime(...asked);
    const curve = timeCurve();
    return [['round_trip_ns', 'one_way_ns', 'feet', 'impulse', 'step'],
        ...Array.from(curve.delayS, (t, i) => [format(t * NS_PER_S, 4), format(oneWayNs(t), 4),
            Number.isFinite(feetPerSecond) ? format(t * feetPerSecond, 3) : '',
            format(curve.impulse[i], 5), lowPass ? format(curve.step[i], 5) : ''])];
}
