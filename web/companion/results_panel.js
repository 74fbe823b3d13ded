// The results panel: the readings typed and the results the program
// printed, read from its record, each result with how close it is and what
// sets that, and the method's own biases as corrections. A field appears
// once the console has shown it.
import {closeness, format} from '../bridge/analysis_bridge.js';
import {disagreement} from './agreement.js';
import {spreadDecimals, stamp} from './formatting.js';
import {resolutions, words as resolutionWords} from './settings.js';

const $ = (id) => document.getElementById(id);

let announced = new Set();
let current = null;  // what the panel shows, see describe

// A plus-or-minus to two significant figures.
export function formatSpread(value) {
    if (!Number.isFinite(value)) {
        return '';
    }
    return value === 0 ? '0' : format(value, spreadDecimals(value));
}

const percent = (fraction) => format(Math.abs(fraction) * 100, 1) + ' %';

// The readings and the results with their spreads, as rows of words and
// figures.
function readingsAndResults({values, known, zoCannot, velfCannot, lossCannot}, close,
    placements = {}) {
    const readings = [];
    const results = [];
    const reading = (key, label, value, decimals, unit) => {
        if (known(key)) {
            readings.push({key, label, value: format(value, decimals), unit});
        }
    };
    reading('f0', 'Frequency of interest f0', values.f0, 3, 'MHz');
    reading('fn', 'Resonance below it, fn', values.fn, 3, 'MHz');
    reading('fnplus2', 'Resonance above it, fn+2', values.fnplus2, 3, 'MHz');
    reading('Rf1', 'Bridge R at ' + format(values.f1, 3) + ' MHz', values.Rf1, 3, 'ohm');
    reading('Xf1raw', 'Bridge dial at ' + format(values.f1, 3) + ' MHz', values.Xf1raw, 3, '');
    reading('Rf2', 'Bridge R at ' + format(values.f2, 3) + ' MHz', values.Rf2, 3, 'ohm');
    reading('Xf2raw', 'Bridge dial at ' + format(values.f2, 3) + ' MHz', values.Xf2raw, 3, '');
    reading('Feet', 'Length', values.Feet, 3, 'ft');
    if (known('icase') && values.icase > 0) {
        readings.push({key: 'icase', label: 'Half wavelengths for the loss',
            value: String(values.icase), unit: ''});
        reading('Ri', 'Ri of the shorted line', values.Ri, 3, 'ohm');
    }

    // Why a result has no ±: read at the first lowest R or |Z|, no reading
    // tells how far off it is; else the line's loss, which Zo tells, is
    // still to come.
    const first = placements.fn === 'first_lowest' || placements.fnplus2 === 'first_lowest';
    const unknownSpread = () => (first ? 'not known: fn and fn+2 read at ' +
        'the first lowest R or |Z|, which no correction holds for' : 'known once Zo is measured');
    const result = (key, label, value, decimals, unit) => {
        const spread = close.spreads[key];
        results.push({key, label, value: format(value, decimals), unit,
            plusMinus: formatSpread(spread.plusMinus),
            limitedBy: Number.isFinite(spread.plusMinus) ? spread.limitedBy :
                unknownSpread()});
    };
    const cannot = (key, label) => results.push({key, label, value: 'cannot be calculated',
        unit: '', plusMinus: '', limitedBy: ''});
    if (known('n') && values.flambda !== 0) {
        result('n', 'Quarter wavelengths at fn', values.n, 3, '');
        result('flambda', 'One wavelength long at', values.flambda, 3, 'MHz');
        result('length', 'Wavelengths at f0', values.length, 3, '');
        result('degrees', 'Degrees at f0', values.degrees, 3, '°');
    }
    if (zoCannot) {
        cannot('Zo', 'Zo');
    } else if (known('Ro')) {
        result('Ro', 'Zo, resistive part Ro', values.Ro, 3, 'ohm');
        result('Xo', 'Zo, reactive part Xo', values.Xo, 3, 'ohm');
    }
    if (velfCannot) {
        cannot('velf', 'Velocity factor');
    } else if (known('velf')) {
        result('velf', 'Velocity factor', values.velf, 4, '');
    }
    if (known('Ri') && values.icase > 0) {
        if (lossCannot) {
            cannot('loss', 'Loss');
        } else {
            result('loss', 'Loss at ' + format(values.floss, 3) + ' MHz', close.loss, 3,
                'dB per 100 ft');
        }
    }
    return {readings, results};
}

const PLACEMENT_WORDS = {
    x_sign_change: 'where X changes sign',
    band_middle: 'at the middle of the band of lowest R',
    impedance_middle: 'at the middle of the band of lowest |Z|',
    first_lowest: 'at the first lowest R or |Z| reading',
    parabola_vertex: 'at the vertex of a parabola through R readings',
};

// How each resonance was read: by the finder's way when it typed it, else
// as the settings say.
function placementWords(placements, typed) {
    const one = (label, key) => label + ' read ' + PLACEMENT_WORDS[placements[key]] +
        (typed[key] ? ' (typed by the finder)' : (typed.fromSweep || {})[key] ?
            ' (from the sweep)' : ' (as set)');
    return one('fn', 'fn') + '; ' + one('fn+2', 'fnplus2') + '.';
}

const plusMinus = (value, spread) => value + (spread ? ' ± ' + spread : '');

// Zo as the page writes it, 50.594 − j0.583 with each part's ± (already
// written) after it.
export const zoWords = (ro, xo, roSpread = '', xoSpread = '') =>
    plusMinus(format(ro, 3), roSpread) + ' ' + (xo < 0 ? '−' : '+') + ' j' +
    plusMinus(format(Math.abs(xo), 3), xoSpread);

// The method's own biases, as corrections to the results shown, and the
// phase velocity factor from the count of half waves.
function corrections(results, close, placements) {
    const have = (key) => results.some((row) => row.key === key);
    const said = [];
    const first = placements.fn === 'first_lowest' || placements.fnplus2 === 'first_lowest';
    if (have('velf') && close.correctionsFail) {
        said.push(first ?
            'fn and fn+2 read at the first lowest R (or |Z|): the velocity factor may read 5 to ' +
                '40 % low (about ' + percent(close.placementBias) + ' here, by how wide the ' +
                'band of lowest R is), and no correction of it holds. Read each again at the ' +
                'middle of the band where R (or |Z|) shows its lowest, or where X changes ' +
                'sign. The cut helper takes no velocity factor from these readings.' :
            'fn, the first resonance, read at its lowest R: that lies about 8 % below where X ' +
                'changes sign, by an amount not known closely enough to correct. Read it ' +
                'where X changes sign, or use a later resonance. The cut helper takes no ' +
                'velocity factor from these readings.');
    }
    // Readings that put n far from an even number do not fit a shorted
    // line's resonances: no phase figure rests on them (the count's words
    // below say why), and the cut helper takes nothing from them.
    const contradicts = close.count.doubt === 'not_near_even';
    if (have('velf') && have('Ro') && Number.isFinite(close.phaseVelf) && !contradicts) {
        said.push('For cutting a stub or a phasing line, the phase velocity factor at f0: ' +
            plusMinus(format(close.phaseVelf, 4), formatSpread(close.phaseVelfPlusMinus)) +
            ' (from the velocity factor shown, which is the group one, ' +
            percent(close.groupBias) + ' above it here' +
            (placements.fn === 'x_sign_change' && placements.fnplus2 === 'x_sign_change' ? '' :
                ', with the bias of where fn and fn+2 were read taken out') + ').');
    }
    if (have('velf') && close.count.doubt === 'sure') {
        said.push('From the count of half waves (fn is ' + close.count.halfWaves +
            ' half waves long, fn+2 ' + (close.count.halfWaves + 1) + '): the phase velocity ' +
            'factor is ' + plusMinus(format(close.count.atFn, 4),
            formatSpread(close.count.plusMinus)) + ' at fn and ' +
            plusMinus(format(close.count.atFnplus2, 4),
                formatSpread(close.count.plusMinusFnplus2)) + ' at fn+2, from the frequency ' +
            'itself rather than the spacing of two. Cut by this one.');
    } else if (have('velf') && close.count.why) {
        said.push('No velocity factor from the count of half waves: ' + close.count.why + '.');
    }
    // The spacing's phase velocity factor and the count's, both at f0.
    const apart = have('velf') && close.count.doubt === 'sure' && close.dispersionFromCount ?
        disagreement(close.phaseVelf, close.phaseVelfPlusMinus, close.phaseVelfAtF0,
            close.count.plusMinus) : null;
    if (apart !== null) {
        said.push('The two phase velocity factors at f0 disagree: ' +
            format(close.phaseVelf, 4) + ' from the spacing of fn and fn+2, ' +
            format(close.phaseVelfAtF0, 4) + ' from the count, ' + percent(apart.fraction) +
            ' apart, ' + format(apart.times, 1) + ' times what they may be off together. One ' +
            'of the readings or the length is off: check that fn and fn+2 were read ' +
            PLACEMENT_WORDS[placements.fn] + ', as the setting says, that no resonance ' +
            'was skipped between them, and the length.');
    }
    if (have('Ro') && Number.isFinite(close.xoCorrected)) {
        said.push('Zo with the resistor\'s mismatch and the line\'s loss taken out: ' +
            zoWords(close.roCorrected, close.xoCorrected, '',
                formatSpread(close.xoCorrectedPlusMinus)) + ' ohm (the cable\'s own, as a ' +
            'line model fitted to both bridge readings gives it).');
    }
    if (have('degrees') && have('Ro') && Number.isFinite(close.phaseDegrees) && !contradicts) {
        said.push('Electrical length at f0 by the phase velocity: ' +
            plusMinus(format(close.phaseDegrees, 1), formatSpread(close.phaseDegreesPlusMinus)) +
            '°.');
    }
    if (have('loss') && Number.isFinite(close.lossCorrected)) {
        said.push('The loss formula is a low-loss one and reads ' +
            percent(close.lossBias) + ' low here: ' +
            plusMinus(format(close.lossCorrected, 3), formatSpread(close.lossCorrectedPlusMinus)) +
            ' dB per 100 ft with that taken out, and with Zo as it is where Ri was read. The ' +
            'loss belongs to the frequency where ' +
            'you tuned X to zero and read Ri.');
    }
    return said;
}

// Everything the panel shows for the record as it stands, and what the
// report and the history keep of it. typed says which resonances the
// finder typed, and by which placement (with bands, the widths of the bands
// it was given), and fromSweep the ± of each answer typed from the sweeps.
export function describe(record, target, typed = {}) {
    const settings = resolutions();
    // A resonance typed from a sweep is X's zero, whatever the setting says.
    const fromSweep = typed.fromSweep || {};
    const placed = (field) => typed[field] || (fromSweep[field] ? 'x_sign_change' :
        settings.placement);
    const placements = {fn: placed('fn'), fnplus2: placed('fnplus2')};
    const close = closeness(settings, placements, typed.bands, fromSweep, typed.found);
    const {readings, results} = readingsAndResults(record, close, placements);
    const said = corrections(results, close, placements);
    if (record.known('fn')) {
        said.unshift(placementWords(placements, typed));
    }
    return {readings, results, corrections: said, close, placements, values: record.values,
        settings: resolutionWords(), session: target.session, started: target.started};
}

function fillTable(table, rows, withSpread) {
    table.hidden = rows.length === 0;
    table.tBodies[0].replaceChildren(...rows.map((row) => {
        const tr = document.createElement('tr');
        tr.dataset.key = row.key;
        const th = document.createElement('th');
        th.scope = 'row';
        th.textContent = row.label;
        tr.append(th);
        const value = document.createElement('td');
        value.className = 'value';
        value.textContent = row.value + (withSpread && row.plusMinus ? ' ± ' + row.plusMinus :
            '') + (row.unit ? ' ' + row.unit : '');
        tr.append(value);
        if (withSpread) {
            const limit = document.createElement('td');
            limit.className = 'limit';
            if (row.limitedBy) {
                // The column's heading, said again where a phone has no
                // room for the heading row.
                const label = document.createElement('span');
                label.className = 'limit-label';
                label.textContent = 'Set by ';
                limit.append(label, row.limitedBy);
            }
            tr.append(limit);
        }
        return tr;
    }));
}

// Shows what describe gave.
export function show(shown, version) {
    current = shown;
    fillTable($('readings-table'), shown.readings, false);
    fillTable($('results-table'), shown.results, true);
    const list = $('corrections');
    list.replaceChildren(...shown.corrections.map((text) => {
        const item = document.createElement('li');
        item.textContent = text;
        return item;
    }));
    list.hidden = shown.corrections.length === 0;
    $('results-empty').hidden = shown.readings.length > 0;
    $('plus-minus-note').hidden = shown.results.length === 0;
    $('save').disabled = shown.readings.length === 0;
    $('print').disabled = shown.readings.length === 0;
    $('report-when').textContent = 'Measured ' + stamp(shown.started) +
        ' with coaxzo ' + version + '.';
    const news = shown.results.filter((row) => !announced.has(row.key));
    if (news.length > 0) {
        news.forEach((row) => announced.add(row.key));
        $('announce').textContent = news.map((row) => row.label + ' ' + row.value +
            (row.plusMinus ? ', plus or minus ' + row.plusMinus : '')).join('. ');
    }
}

// The print-only lines under the results: the resonances found, and the
// resolutions the ± comes from.
export function showExtras(extras) {
    const items = [];
    if (extras.finder) {
        items.push('Resonances found: ' + extras.finder.replace(/\n/g, '; ') + '.');
    }
    if (current !== null) {
        items.push('Resolutions: ' + current.settings + '.');
    }
    $('report-extras').replaceChildren(...items.map((text) => {
        const item = document.createElement('p');
        item.textContent = text;
        return item;
    }));
}

export const shownNow = () => current;

// A new run: an empty panel.
export function reset() {
    announced = new Set();
    current = null;
    $('readings-table').hidden = true;
    $('results-table').hidden = true;
    $('corrections').hidden = true;
    $('plus-minus-note').hidden = true;
    $('results-empty').hidden = false;
    $('save').disabled = true;
    $('print').disabled = true;
    $('announce').textContent = '';
    $('report-extras').replaceChildren();
}
