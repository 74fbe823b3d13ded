// The analyzer's own sweep files: the cable shorted, open, and terminated in
// the resistor at its far end, as Touchstone files. This part reads them
// through the analysis module, lists the resonances, plots R and X, gives
// each answer a sweep can give with Type it, or all of them with Type all,
// and sets the open/short cross-check beside the program's results. The
// program still works out every result, from the answers as typed. Nothing
// here starts until a file is opened; the files stay loaded from one
// measurement to the next, what was typed from them does not.
import {
    clearSweep, format, loadSweep, sweepAt, sweepImpedances, sweepOpenShort, sweepResonances,
    whenReady,
} from './analysis_bridge.js';
import {csvText, typedNumber} from './formatting.js';
import {download} from './report.js';
import {focusConsole, typeAnswer} from './console_screen.js';
import {currentRun, waitingForLine} from './program_run.js';

const $ = (id) => document.getElementById(id);
const SLOTS = ['shorted', 'open', 'terminated'];
const SVG = 'http://www.w3.org/2000/svg';

const files = [null, null, null];  // per slot: {name, points, firstMhz, lastMhz}
let record = null;               // the run's record as the panel last read it
let typedAll = () => {};         // hands a list of answers to the page to type
let typed = [];                  // what was typed from the sweeps, for the report

// ---------------------------------------------------------------------------
// Reading the files
// ---------------------------------------------------------------------------

// How many ports a file's name says it has: .s2p two, else one.
const portsOf = (name) => Number((/\.s(\d)p$/i.exec(name) || [0, 1])[1]);

// Reads the file chosen for slot, and says what it holds or what is wrong.
async function open(slot, input) {
    const file = input.files[0];
    const said = $('sweep-' + SLOTS[slot] + '-said');
    if (!file) {
        return;
    }
    said.textContent = 'Reading ' + file.name + '…';
    const text = await file.text();
    whenReady(() => {
        const read = loadSweep(slot, text, portsOf(file.name));
        if (read.error !== '') {
            files[slot] = null;
            clearSweep(slot);
            said.textContent = file.name + ': ' + read.error;
            said.classList.add('warning');
        } else {
            files[slot] = {name: file.name, points: read.points, firstMhz: read.first_mhz,
                lastMhz: read.last_mhz};
            said.classList.remove('warning');
            said.textContent = file.name + ': ' + read.points + ' points, ' +
                format(read.first_mhz, 3) + ' to ' + format(read.last_mhz, 3) + ' MHz' +
                (read.points_above_one > 0 ? '; |S11| above 1 at ' + read.points_above_one +
                    ' points from line ' + read.first_line_above_one + ' on: the analyzer\'s ' +
                    'calibration is off there (kept as written)' : '') + '.';
        }
        refresh();
    });
}

// ---------------------------------------------------------------------------
// What the sweeps say
// ---------------------------------------------------------------------------

const feet = () => typedNumber($('sweep-feet').value);
const halfWaves = () => Math.round(typedNumber($('sweep-waves').value));
const f0 = () => (record !== null && record.known('f0') && record.values.f0 > 0 ?
    record.values.f0 : NaN);

// The shorted sweep's series resonances, lowest first.
function seriesResonances() {
    if (files[0] === null) {
        return [];
    }
    const length = feet();
    return sweepResonances(length > 0 ? length : 0).filter((r) => r.series === 1);
}

// Every answer the program will ask for, as typed at the keyboard (each
// pause after a number needs its own ENTER), each {answer, from} with from
// naming where it came from; null while f0, the length or a sweep is
// missing.
function plan() {
    const mhz = f0();
    const length = feet();
    const waves = halfWaves();
    const series = seriesResonances();
    const below = series.filter((r) => r.mhz < mhz).pop();
    const above = series.find((r) => r.mhz > mhz);
    if (!(mhz > 0) || !(length > 0) || !(waves >= 1 && waves <= 9) || !below || !above ||
        files[2] === null) {
        return null;
    }
    const fn = format(below.mhz, 5);
    const fnplus2 = format(above.mhz, 5);
    // The bridge frequencies as the program works them out.
    const flambda = 2 * (Number(fnplus2) - Number(fn));
    const f1 = mhz - flambda / 8;
    const f2 = flambda / 4 + f1;
    const bridge = [f1, f2].map((f) => sweepAt(2, f));
    if (!bridge.every((z) => z.inside === 1)) {
        return null;
    }
    // Ri where X is zero nearest the frequency the screen will name.
    const floss = waves * flambda / 2;
    const ri = series.reduce((best, r) => (Math.abs(r.mhz - floss) <
        Math.abs(best.mhz - floss) ? r : best));
    const a = (answer, from, plusMinus = '') => ({answer, from, plusMinus});
    const kHz = (spread) => format(spread * 1000, 3) + ' kHz';
    return [a(format(mhz, 3), 'f0'), a('', ''), a(fn, 'fn', kHz(below.plus_minus)),
        a(fnplus2, 'fn+2', kHz(above.plus_minus)), a('', ''), a('', ''), a('', ''), a('', ''),
        a(format(bridge[0].r, 3), 'bridge R at f1', format(bridge[0].r_plus_minus, 4) + ' ohm'),
        a(format(bridge[0].x * f1, 3), 'bridge dial at f1',
            format(bridge[0].x_plus_minus * f1, 4)),
        a(format(bridge[1].r, 3), 'bridge R at f2', format(bridge[1].r_plus_minus, 4) + ' ohm'),
        a(format(bridge[1].x * f2, 3), 'bridge dial at f2',
            format(bridge[1].x_plus_minus * f2, 4)),
        a('', ''), a(format(length, 3), 'length'), a('', ''), a(String(waves), 'half waves'),
        a(format(ri.r, 3), 'Ri')];
}

// The answer the console waits for now, from the plan.
function nextAnswer() {
    const run = currentRun();
    const answers = plan();
    if (run === null || run.ended || answers === null) {
        return null;
    }
    return answers[run.answers.length] || null;
}

// ---------------------------------------------------------------------------
// Showing it
// ---------------------------------------------------------------------------

// The shorted sweep's R and X against frequency, the resonances marked,
// and f0 once typed.
function plot(points, series) {
    const svg = $('sweep-plot');
    svg.hidden = points.length === 0;
    svg.replaceChildren();
    if (points.length === 0) {
        return;
    }
    const width = 600;
    const height = 240;
    svg.setAttribute('viewBox', '0 0 ' + width + ' ' + height);
    svg.setAttribute('preserveAspectRatio', 'none');
    const low = points[0].mhz;
    const high = points[points.length - 1].mhz;
    const finite = points.filter((p) => Number.isFinite(p.r) && Number.isFinite(p.x));
    // The scale leaves out the tallest tenth (the parallel resonances'
    // peaks), which would flatten everything else; they are drawn clipped.
    const sizes = finite.map((p) => Math.max(Math.abs(p.r), Math.abs(p.x))).sort((a, b) => a - b);
    const reach = Math.max(sizes[Math.floor(sizes.length * 0.9)] || 0, 1e-9);
    const x = (mhz) => ((mhz - low) / (high - low || 1)) * width;
    const y = (ohm) => height / 2 - (Math.max(-reach, Math.min(reach, ohm)) / reach) *
        (height / 2 - 4);
    const element = (name, attributes) => {
        const made = document.createElementNS(SVG, name);
        for (const [key, value] of Object.entries(attributes)) {
            made.setAttribute(key, value);
        }
        svg.append(made);
        return made;
    };
    // On a log scale R (and |Z|) fill the height from their lowest to
    // their highest, X keeping its own scale about the middle.
    const logR = $('sweep-log').checked;
    const positive = finite.map((p) => Math.hypot(p.r, p.x)).concat(finite.map((p) => p.r))
        .filter((v) => v > 0);
    const top = Math.log10(Math.max(...positive, 1e-9));
    const bottom = Math.log10(Math.min(...positive, 1e9));
    const logY = (ohm) => height - 4 - ((Math.log10(Math.max(ohm, 10 ** bottom)) - bottom) /
        (top - bottom || 1)) * (height - 8);
    const ry = logR ? logY : y;
    element('line', {x1: 0, y1: height / 2, x2: width, y2: height / 2, class: 'axis'});
    const traces = [['trace-z', (p) => ry(Math.hypot(p.r, p.x))], ['trace-r', (p) => ry(p.r)],
        ['trace-x', (p) => y(p.x)]];
    for (const [name, place] of traces) {
        element('polyline', {class: name, points: finite.map((p) => x(p.mhz).toFixed(1) + ',' +
            place(p).toFixed(1)).join(' ')});
    }
    for (const r of series) {
        element('line', {x1: x(r.mhz), y1: 0, x2: x(r.mhz), y2: height, class: 'mark'});
    }
    if (f0() > low && f0() < high) {
        element('line', {x1: x(f0()), y1: 0, x2: x(f0()), y2: height, class: 'mark-f0'});
    }
}

// The open/short cross-check at the point nearest f0 that is not near a
// quarter-wave multiple, beside the program's own figures.
function crossCheck(series) {
    const line = $('sweep-open-short');
    line.textContent = '';
    const length = feet();
    const first = series.find((r) => r.half_waves > 0);
    if (files[0] === null || files[1] === null || !(length > 0) || !first) {
        return;
    }
    const points = sweepOpenShort(length, first.mhz / first.half_waves)
        .filter((p) => p.ill_conditioned === 0);
    const at = f0() > 0 ? f0() : (first.mhz);
    const near = points.reduce((best, p) => (best === null ||
        Math.abs(p.mhz - at) < Math.abs(best.mhz - at) ? p : best), null);
    if (near === null) {
        return;
    }
    let against = '';
    if (record !== null && record.known('Ro') && record.values.Ro > 0) {
        against = ' The bridge method gave Zo ' + format(record.values.Ro, 3) + ' ' +
            (record.values.Xo < 0 ? '−' : '+') + ' j' + format(Math.abs(record.values.Xo), 3) +
            ' ohm (' + format((near.ro / record.values.Ro - 1) * 100, 2) + ' % apart on Ro).';
    }
    line.textContent = 'Open/short at ' + format(near.mhz, 3) + ' MHz: Zo ' +
        format(near.ro, 3) + ' ' + (near.xo < 0 ? '−' : '+') + ' j' +
        format(Math.abs(near.xo), 3) + ' ohm, phase velocity factor ' +
        format(near.phase_velf, 4) + ', loss ' + format(near.db_per_100ft, 3) +
        ' dB per 100 ft.' + against;
}

// Shows the resonances, the plot, the cross-check, and what Type it would
// type.
function refresh() {
    const series = seriesResonances();
    $('sweep-resonances').replaceChildren(...series.map((r) => {
        const item = document.createElement('li');
        item.textContent = format(r.mhz, 5) + ' MHz ± ' + format(r.plus_minus * 1000, 2) +
            ' kHz, R ' + format(r.r, 3) + ' ohm' + (r.half_waves > 0 ? ', ' + r.half_waves +
            (r.half_waves === 1 ? ' half wave' : ' half waves') + (r.counted_from_start === 1 ? ' (counted from the start)' : '') +
            (r.count_velf > 0 ? ', phase velocity factor ' + format(r.count_velf, 4) : '') :
            '');
        return item;
    }));
    plot(files[0] === null ? [] : sweepImpedances(0), series);
    crossCheck(series);
    const next = nextAnswer();
    const waiting = waitingForLine();
    $('sweep-next').textContent = next === null ? (files[0] !== null && f0() > 0 &&
        !(feet() > 0) ? 'Type the cable\'s length above for the answers from the sweeps.' : '') :
        'Next answer' + (next.from ? ' (' + next.from + ')' : '') + ': ' +
        (next.answer === '' ? 'ENTER' : next.answer) +
        (next.plusMinus ? ' ± ' + next.plusMinus : '');
    $('sweep-type').disabled = next === null || !waiting;
    $('sweep-type-all').disabled = plan() === null || currentRun() === null ||
        currentRun().ended;
}

// ---------------------------------------------------------------------------
// The part's face to the page
// ---------------------------------------------------------------------------

// The run's record as the panel read it.
export function update(shownRecord) {
    record = shownRecord;
    if (files.some((file) => file !== null)) {
        refresh();
    }
}

// Where Type all hands its answers: callback(list of answers).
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
    return [...loaded, ...(typed.length > 0 ? ['Typed from them: ' + typed.join(', ')] : []),
        ...($('sweep-open-short').textContent ? [$('sweep-open-short').textContent] : [])]
        .join('\n');
}

// Each loaded sweep as CSV, downloaded beside the report named base: the
// frequency, R, X and |Z| at each point, and for the shorted sweep with an
// open one, the open/short Zo, phase velocity factor and loss there.
export function saveSweeps(base) {
    const length = feet();
    const first = files[0] !== null ? seriesResonances().find((r) => r.half_waves > 0) : null;
    const checked = files[1] !== null && first && length > 0 ?
        sweepOpenShort(length, first.mhz / first.half_waves) : [];
    const byMhz = new Map(checked.map((p) => [p.mhz, p]));
    files.forEach((file, slot) => {
        if (file === null) {
            return;
        }
        const withCheck = slot === 0 && checked.length > 0;
        const rows = [['mhz', 'r_ohm', 'x_ohm', 'z_ohm',
            ...(withCheck ? ['zo_r_ohm', 'zo_x_ohm', 'phase_velf', 'db_per_100ft',
                'ill_conditioned'] : [])]];
        for (const p of sweepImpedances(slot)) {
            const check = byMhz.get(p.mhz);
            rows.push([format(p.mhz, 6), format(p.r, 4), format(p.x, 4),
                format(Math.hypot(p.r, p.x), 4), ...(withCheck ? (check ? [format(check.ro, 4),
                    format(check.xo, 4), format(check.phase_velf, 5),
                    format(check.db_per_100ft, 4), String(check.ill_conditioned)] :
                    ['', '', '', '', '']) : [])]);
        }
        download(base + '-' + SLOTS[slot] + '.csv', csvText(rows), 'text/csv');
    });
}

// A new run: nothing typed from the sweeps yet; the files stay.
export function reset() {
    record = null;
    typed = [];
    if (files.some((file) => file !== null)) {
        refresh();
    }
}

SLOTS.forEach((name, slot) => {
    $('sweep-' + name).addEventListener('change', (event) => open(slot, event.target));
});
$('sweep-form').addEventListener('input', () => whenReady(refresh));
$('sweep-form').addEventListener('submit', (event) => event.preventDefault());
$('sweep-type').addEventListener('click', () => {
    const next = nextAnswer();
    if (next === null || !waitingForLine()) {
        return;
    }
    if (next.from) {
        typed.push(next.from);
    }
    typeAnswer(next.answer);
    focusConsole();
});
$('sweep-type-all').addEventListener('click', () => {
    const run = currentRun();
    const answers = plan();
    if (run === null || answers === null) {
        return;
    }
    const rest = answers.slice(run.answers.length);
    typed.push(...rest.filter((a) => a.from).map((a) => a.from));
    typedAll(rest.map((a) => a.answer));
    focusConsole();
});
