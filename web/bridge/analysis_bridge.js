// The bridge to the analysis: a WebAssembly module of its own, compiled
// from the same C++ as the program's arithmetic, started once the first
// prompt is up so that it never delays the console. The page and the module
// meet on the contract the module writes (coaxzo_contract): every field,
// output and enumeration by name, nothing by a bare number.
//
// Whatever asks before the module is ready is answered once it is:
// whenReady(work) runs work then, or at once when it already is.

const $ = (id) => document.getElementById(id);

let module = null;
let contract = null;
let loading = null;
const waiting = [];  // work asked for before the module was ready
// The made-up sweep's points: as many as an analyzer's long sweep, so that
// the browser readies the faster form of the transform's code and the
// module's memory and twiddle tables are already as large as such a sweep
// needs. With 4,096, the first low-pass sweep of 10,001 points took about
// 25 ms at a phone's pace, against 12 to 18; each half of the warm-up
// (low-pass, band-pass) takes about 40 ms there, each in a task of its own.
const WARM_UP_POINTS = 10001;

export const isReady = () => module !== null;

// Runs work with the module ready; work asked for before then runs once,
// in the order asked, when it is.
export function whenReady(work) {
    if (module !== null) {
        work();
        return;
    }
    waiting.push(work);
    load();
}

// Runs work once the page has drawn what it has and is idle.
function whenSettled(work) {
    const later = () => setTimeout(work, 50);
    requestAnimationFrame(() => (window.requestIdleCallback ?
        window.requestIdleCallback(later, {timeout: 1000}) : later()));
}

// A contract name as the page's scripts name it, in one case:
// 'phase_velf.plus_minus' is phaseVelfPlusMinus; the first word keeps its
// own ('Ro_corrected' is RoCorrected).
export const jsName = (name) => name.replace(/[._]+([A-Za-z0-9])/g,
    (unused, letter) => letter.toUpperCase());

// Output arrays as objects by the contract's names, in the scripts' case.
function outputs(which, at) {
    const names = contract.outputs[which];
    const values = new Float64Array(module.HEAPF64.buffer, at, names.length);
    const named = {};
    names.forEach((name, i) => {
        named[jsName(name)] = values[i];
    });
    return named;
}

// An object with its own keys in the scripts' case.
const camelKeys = (object) => Object.fromEntries(Object.entries(object)
    .map(([key, value]) => [jsName(key), value]));

// Throws when two of a list's names would be one in the scripts' case.
function checkNames(kind, names) {
    const seen = new Map();
    for (const name of names) {
        const js = jsName(name);
        if (seen.has(js)) {
            throw new Error('the contract\'s ' + kind + ' names ' + seen.get(js) + ' and ' + name +
                ', which the page cannot tell apart');
        }
        seen.set(js, name);
    }
}

// Resolves once the whole page has been read, the module's text with it:
// the console starts before it is.
const pageRead = () => new Promise((done) => (document.readyState === 'loading' ?
    document.addEventListener('DOMContentLoaded', done, {once: true}) : done()));

// The module's script waits in the page as plain text, so that it costs
// nothing until it is wanted. A test may hold it back (window.coaxzoHold,
// a promise) to see the page before it is ready.
function load() {
    if (loading !== null) {
        return loading;
    }
    loading = Promise.all([new Promise((resolve) => whenSettled(resolve)), pageRead()])
        .then(() => window.coaxzoHold)
        .then(() => {
            if (typeof window.createCoaxzoAnalysis !== 'function') {
                const script = document.createElement('script');
                script.textContent = $('coaxzo-analysis').textContent;
                document.head.append(script);
            }
            return window.createCoaxzoAnalysis({});
        })
        .then((ready) => {
            // The contract's own keys and its enumerations' kinds in the
            // scripts' case; the names it lists stay as it writes them.
            const written = JSON.parse(ready.UTF8ToString(ready._coaxzo_contract()));
            contract = camelKeys(written);
            contract.enums = camelKeys(written.enums);
            for (const [kind, names] of [...Object.entries(contract.outputs),
                ...Object.entries(contract.sweepRows), ['closeness inputs', contract.closenessInputs]]) {
                checkNames(kind, names);
            }
            module = ready;
            for (const work of waiting.splice(0)) {
                work();
            }
            whenSettled(() => warmUp(true));
        });
    return loading;
}

// The browser compiles the module's code and the page's as they are first
// run, and their faster forms only once they have run a while: the cable
// in time is worked out on a made-up sweep while the page is idle, and
// read as a sweep's is, low-pass and then band-pass, each in a task of its
// own, so that the first real sweep waits for neither. The benchmark reads
// how long it took, and that it is done.
function warmUp(lowPass, took = 0) {
    const began = performance.now();
    const {time} = timeFrom(module._coaxzo_time_warm_up(WARM_UP_POINTS, lowPass ? 1 : 0));
    timeCurve(Math.floor(time.endS / time.binS));
    const ms = took + performance.now() - began;
    if (lowPass) {
        whenSettled(() => warmUp(false, ms));
    } else {
        document.documentElement.dataset.timeWarmUpMs = String(ms);
    }
}

export const startLoading = () => {
    load();
};

// The contract's enumerations by name: enumValue('placement', 'band_middle').
function enumValue(kind, name) {
    const value = contract.enums[kind][name];
    if (value === undefined) {
        throw new Error('no ' + kind + ' named ' + name);
    }
    return value;
}

// The run's record as it stands, by field name, and which fields the
// screens have shown; the record is copied into the analysis module for
// the questions that follow.
export function readRecord(record, ended) {
    if (record === null || module === null) {
        return null;
    }
    const buffer = record.buffer();
    const view = new DataView(buffer);
    const values = {};
    for (const {name, offset, kind} of contract.record.fields) {
        const at = record.address + offset;
        values[name] = kind === 'd' ? view.getFloat64(at, true) : view.getInt16(at, true);
    }
    const scratch = module._coaxzo_scratch_record();
    module.HEAPU8.set(new Uint8Array(buffer, record.address, contract.record.size), scratch);
    const progress = outputs('progress', module._coaxzo_progress(ended ? 1 : 0));
    const shown = new Set(contract.record.fields.map((field) => field.name)
        .filter((name) => progress[name] === 1));
    return {values, known: (name) => shown.has(name), zoCannot: progress.zoCannot === 1,
        velfCannot: progress.velfCannot === 1, lossCannot: progress.lossCannot === 1};
}

// How close each result of the copied record is, for the resolutions and
// where each resonance was read ({fn, fnplus2}: placement names; bands, the
// width in MHz of the band the finder was given for each it placed;
// fromSweep, the ± of each answer typed from the sweep files, by field
// name; found, for each the finder found from X or as a parabola's vertex,
// {plusMinus, reach}: its own ± and its readings' reach, MHz). The inputs go by the contract's names: one it names that is not
// given here is a fault, said at once.
export function closeness(resolutions, placements, bands = {}, fromSweep = {}, found = {}) {
    const given = {
        frequencyMhz: resolutions.frequencyKhz / 1000,
        rDisplayOhm: resolutions.rDisplayOhm,
        fnPlacement: enumValue('placement', placements.fn),
        fnplus2Placement: enumValue('placement', placements.fnplus2),
        fnBandMhz: bands.fn || 0,
        fnplus2BandMhz: bands.fnplus2 || 0,
        fnFoundMhz: (found.fn || {}).plusMinus || 0,
        fnplus2FoundMhz: (found.fnplus2 || {}).plusMinus || 0,
        fnFoundReachMhz: (found.fn || {}).reach || 0,
        fnplus2FoundReachMhz: (found.fnplus2 || {}).reach || 0,
        bridgeROhm: resolutions.bridgeROhm,
        dial: resolutions.dial,
        tapeFt: resolutions.tapeFt,
    };
    for (const field of ['fn', 'fnplus2', 'Rf1', 'Xf1raw', 'Rf2', 'Xf2raw', 'Ri']) {
        given[field + 'FromSweep'] = fromSweep[field] || 0;
    }
    const at = module._coaxzo_closeness_inputs() / 8;
    contract.closenessInputs.forEach((name, i) => {
        if (!(jsName(name) in given)) {
            throw new Error('the closeness asks for ' + name + ', which the page does not give');
        }
        module.HEAPF64[at + i] = given[jsName(name)];
    });
    // What was asked, to ask again of the cut helper's velocity factor.
    const record = module._coaxzo_scratch_record();
    const asked = {record: module.HEAPU8.slice(record, record + contract.record.size),
        inputs: module.HEAPF64.slice(at, at + contract.closenessInputs.length)};
    const out = outputs('closeness', module._coaxzo_closeness());
    const spreads = {};
    for (const name of ['n', 'flambda', 'length', 'degrees', 'Ro', 'Xo', 'velf', 'loss']) {
        spreads[name] = {plusMinus: out[name + 'PlusMinus'],
            limitedBy: contract.limitWords[out[name + 'LimitedBy']]};
    }
    const doubtNames = Object.keys(contract.enums.countDoubt);
    return {spreads, placementBias: out.placementBias, groupBias: out.groupBias,
        lossBias: out.lossBias, phaseVelf: out.phaseVelf,
        phaseVelfPlusMinus: out.phaseVelfPlusMinus, phaseDegrees: out.phaseDegrees,
        phaseDegreesPlusMinus: out.phaseDegreesPlusMinus,
        lossCorrected: out.lossCorrected, lossCorrectedPlusMinus: out.lossCorrectedPlusMinus,
        roCorrected: out.RoCorrected, xoCorrected: out.XoCorrected,
        xoCorrectedPlusMinus: out.XoCorrectedPlusMinus,
        correctionsFail: out.correctionsFail === 1,
        count: {doubt: doubtNames[out.countDoubt],
            why: contract.countDoubtWords[out.countDoubt],
            halfWaves: out.countHalfWaves, atFn: out.countAtFn,
            atFnplus2: out.countAtFnplus2, plusMinus: out.countPlusMinus,
            plusMinusFnplus2: out.countPlusMinusFnplus2},
        dispersionKnown: out.dispersionKnown === 1,
        dispersionFromCount: out.dispersionFromCount === 1,
        phaseVelfAtF0: out.phaseVelfAtF0,
        loss: out.loss, resonance: out.resonance, band: out.band, asked};
}

// The velocity factor to cut by at mhz, for the record and inputs close (a
// closeness) was worked out from: {known, velf, plusMinus, moved (from
// f0's, as a fraction)}.
export function cutVelocity(close, mhz) {
    module.HEAPU8.set(close.asked.record, module._coaxzo_scratch_record());
    module.HEAPF64.set(close.asked.inputs, module._coaxzo_closeness_inputs() / 8);
    const out = outputs('cut_velocity', module._coaxzo_cut_velocity(mhz));
    return {known: out.known === 1, velf: out.velf, plusMinus: out.plusMinus,
        moved: out.moved};
}

// A value as the screens print it, rounded by the C library.
export function format(value, decimals) {
    return module.UTF8ToString(module._coaxzo_format(value, decimals));
}

// A resonance by one of the finder's ways, from its readings: a, b (and
// c, d), or points, a list of [MHz, ohm] pairs. Gives {mhz, plusMinus,
// refusal}, the refusal in words ('' when none).
export function find(way, readings, points, displayStep, frequencyStep) {
    const at = module._coaxzo_points() / 8;
    const most = contract.mostPoints;
    points.slice(0, most).forEach(([f, r], i) => {
        module.HEAPF64[at + i] = f;
        module.HEAPF64[at + most + i] = r;
    });
    const [a, b, c, d] = readings.concat([0, 0, 0, 0]);
    const out = outputs('find', module._coaxzo_find(enumValue('finderWay', way), a, b, c, d,
        Math.min(points.length, most), displayStep, frequencyStep));
    return {mhz: out.mhz, plusMinus: out.plusMinus, reach: out.reach,
        refusal: contract.refusalWords[out.refusal]};
}

// A cut, as the "cut" outputs by name.
export function cut(phaseVelf, mhz, kind, count, margin, feet) {
    return outputs('cut', module._coaxzo_cut(phaseVelf, mhz, enumValue('cutKind', kind), count,
        margin, feet));
}

// The cables nearest the figures, nearest first: their name, source,
// figures at mhz, the differences as fractions, and whether all are within
// the tolerances.
export function identify(zo, velf, lossDb, lossMhz) {
    const out = outputs('identify', module._coaxzo_identify(zo, velf, lossDb, lossMhz));
    const matches = [];
    for (let i = 0; i < out.count; i++) {
        const match = (name) => out[jsName('match' + i + '.' + name)];
        const row = match('row');
        matches.push({
            name: module.UTF8ToString(module._coaxzo_cable_text(row, 0)),
            source: module.UTF8ToString(module._coaxzo_cable_text(row, 1)),
            figures: outputs('cable', module._coaxzo_cable_figures(row, lossMhz > 0 ? lossMhz :
                10)),
            zoOff: match('zoOff'), velfOff: match('velfOff'), lossOff: match('lossOff'),
            close: match('close') === 1,
        });
    }
    return matches;
}

// ---------------------------------------------------------------------------
// Sweep files
// ---------------------------------------------------------------------------

// The values the module handed back at at: rows of one kind, each its
// items in the contract's order, and how many.
function sweepValues(kind, at) {
    const names = contract.sweepRows[kind];
    const count = module._coaxzo_sweep_rows();
    return {names, count, values: new Float64Array(module.HEAPF64.buffer, at, names.length * count)};
}

// Rows of one kind, by the contract's names, from a pointer the module
// handed back and its count of rows.
function sweepRows(kind, at) {
    const {names, count, values} = sweepValues(kind, at);
    return Array.from({length: count}, (unused, row) => Object.fromEntries(
        names.map((name, i) => [jsName(name), values[row * names.length + i]])));
}

// Reads a sweep file's text into slot (0 shorted, 1 open, 2 terminated):
// its points, span and |S11| check, and what is wrong with it ('' when
// nothing is). A file refused leaves the slot's earlier sweep in place.
// The module's memory may grow as it makes room, so its view is taken
// after.
export function loadSweep(slot, text, ports) {
    const bytes = new TextEncoder().encode(text);
    const at = module._coaxzo_sweep_text(bytes.length);
    module.HEAPU8.set(bytes, at);
    const [read] = sweepRows('read', module._coaxzo_sweep_read(slot, ports));
    return {...read, error: module.UTF8ToString(module._coaxzo_sweep_error(slot))};
}

// What a slot's sweep says of the cable's far end: 'shorted', 'open',
// 'flat' (its |Z| hardly swings, as a terminated line's), or '' when it
// does not tell.
export const sweepFarEnd = (slot) => ['', 'shorted', 'open', 'flat'][
    module._coaxzo_sweep_far_end(slot)];

export const clearSweep = (slot) => module._coaxzo_sweep_clear(slot);

// Rows of one kind as columns: {name: [values]}, for sweeps too long to
// hand over a point at a time.
function sweepColumns(kind, at) {
    const {names, count, values} = sweepValues(kind, at);
    const columns = {};
    names.forEach((name, i) => {
        const column = new Array(count);
        for (let row = 0; row < count; row++) {
            column[row] = values[row * names.length + i];
        }
        columns[jsName(name)] = column;
    });
    return columns;
}

// Items the module lays out as columns, one after another, as typed
// arrays by the contract's names: each a copy, as the module's memory may
// move.
function laidOutColumns(kind, at) {
    const {names, count, values} = sweepValues(kind, at);
    return Object.fromEntries(names.map((name, i) => [jsName(name),
        values.slice(i * count, (i + 1) * count)]));
}

// A slot's impedances as columns: {mhz: [...], r: [...], x: [...], ...}.
export const sweepImpedanceColumns = (slot) => sweepColumns('impedance',
    module._coaxzo_sweep_impedances(slot));

// A slot's impedances: [{mhz, r, x, s11Re, s11Im, returnLossDb, swr}].
export const sweepImpedances = (slot) => sweepRows('impedance',
    module._coaxzo_sweep_impedances(slot));

// The shorted sweep's resonances, with the count's velocity factor on a
// cable of feet.
export const sweepResonances = (feet) => sweepRows('resonance',
    module._coaxzo_sweep_resonances(feet));

// A slot's impedance at mhz: {inside, r, x, rPlusMinus, xPlusMinus}.
export const sweepAt = (slot, mhz) => sweepRows('at', module._coaxzo_sweep_at(slot, mhz))[0];

// The open/short cross-check at each frequency of both sweeps.
export const sweepOpenShort = (feet, halfWaveMhz) => sweepRows('open_short',
    module._coaxzo_sweep_open_short(feet, halfWaveMhz));

// The open/short figures at mhz from a line through the well-conditioned
// points near it, with their ±: {found, points, fromMhz, toMhz, ro, xo,
// dbPer100ft, phaseVelf, and each one's PlusMinus}.
export const sweepOpenShortAt = (feet, halfWaveMhz, mhz) => sweepRows('open_short_at',
    module._coaxzo_sweep_open_short_at(feet, halfWaveMhz, mhz))[0];

// The cable seen in time from slot's sweep, the window's beta and the
// threshold for listing reflections; distances by the length typed (feet),
// else by velf and its ± (0 for none): {time (the "time" row), faults,
// error}. Its curves follow from timeCurve.
export const sweepTime = (slot, beta, threshold, feet, velf, velfPlusMinus) => timeFrom(
    module._coaxzo_sweep_time(slot, beta, threshold, feet, velf, velfPlusMinus));

// A time response the module has just worked out, from its "time" row at
// at: {time, faults, error}.
function timeFrom(at) {
    const [time] = sweepRows('time', at);
    const error = module.UTF8ToString(module._coaxzo_sweep_time_error());
    const faults = sweepRows('time_fault', module._coaxzo_sweep_time_faults());
    return {time, faults, error};
}

// The last time response's curves from the first delay, up to points of
// them (all with no number): {delayS, impulse, step} as typed arrays.
export const timeCurve = (points = 2 ** 31 - 1) => laidOutColumns('time_curve',
    module._coaxzo_sweep_time_curve(Math.min(points, 2 ** 31 - 1)));

// The last time response's far end as a group delay (round trip) taken
// evenly from fromMhz to toMhz, as counted resonances take it: {delayS,
// plusMinusS}.
export const timeOver = (fromMhz, toMhz) => sweepRows('time_over',
    module._coaxzo_sweep_time_over(fromMhz, toMhz))[0];

// An analyzer's sweep with its port's own errors taken out, by the short,
// the open and the load swept there at the same frequencies: each sweep a
// list of re, im pairs. Gives {reflections} the same way, or {failedAt},
// the first point (from 1) that the standards could not correct.
export function calibrated(shortSwept, openSwept, loadSwept, measured) {
    const points = measured.length / 2;
    const at = module._coaxzo_calibration_room(points) / 8;
    [shortSwept, openSwept, loadSwept, measured].forEach((sweep, k) => {
        module.HEAPF64.set(sweep, at + 2 * points * k);
    });
    const failedAt = module._coaxzo_calibrate(points);
    return failedAt > 0 ? {failedAt} : {reflections: Array.from(module.HEAPF64.subarray(
        at + 6 * points, at + 8 * points))};
}

// What a sweep from firstHz to lastHz in points points will show in time,
// at a velocity factor of velf: {lowPass, resolutionFeet, rangeFeet, ...}.
export const timePlan = (firstHz, lastHz, points, beta, velf) => sweepRows('time_plan',
    module._coaxzo_time_plan(firstHz, lastHz, points, beta, velf))[0];
