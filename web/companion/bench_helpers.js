// The bench helpers: find a resonance from what the analyzer showed around
// it, cut a line to an electrical length, and name the cable. The
// arithmetic is the analysis module's; this part asks and shows. What is
// typed before the module is ready is worked out once it is.
import {cut, cutVelocity, find, format, identify, whenReady} from '../bridge/analysis_bridge.js';
import {focusConsole, keepConsoleInView, typeAnswer} from '../console/console_screen.js';
import {boxValue, readingLines, RULES} from './box_rules.js';
import {digitsFor, feetAndInches} from './formatting.js';
import {formatSpread} from './results_panel.js';
import {resolutions} from './settings.js';

const $ = (id) => document.getElementById(id);

const WAY_WORDS = {
    band_middle: 'the middle of the band of lowest R',
    x_crossing: 'where X changes sign',
    parabola: 'the vertex of a parabola through the R readings',
};
// Where the finder's way places the resonance it types.
const WAY_PLACEMENTS = {band_middle: 'band_middle', x_crossing: 'x_sign_change',
    parabola: 'parabola_vertex'};
const CUT_NAMES = {quarter_wave: 'λ/4', half_wave: 'λ/2'};
const COUNT_LABELS = {quarter_waves: 'n (quarter waves)', degrees: 'D (degrees)',
    wavelengths: 'N (wavelengths)'};

let state = null;

function freshState() {
    return {
        found: null,       // the frequency the finder would type, as typed
        foundBand: null,   // the width of the band it was found from, MHz
        asking: null,      // 'fn' or 'fn+2' while the console asks for it
        finder: [],        // what the finder typed, for the report
        typed: {},         // fn, fnplus2: the placement of what the finder typed
        bands: {},         // fn, fnplus2: the band's width, MHz, when typed from its edges
        foundSpread: null, // what the finder found from X or a parabola: {plusMinus, reach}, MHz
        spreads: {},       // fn, fnplus2: that, when it typed them so
        cut: null,
        identify: null,
        record: null,      // the run's record as the panel last read it
        close: null,
        canType: false,
    };
}
state = freshState();

const percent = (fraction) => format(Math.abs(fraction) * 100, 1) + ' %';

// ---------------------------------------------------------------------------
// Find the resonance
// ---------------------------------------------------------------------------

const chosenWay = () => document.querySelector('input[name="finder-how"]:checked').value;

// Shows the boxes of the way chosen, and only those.
function showWay() {
    const way = chosenWay();
    document.querySelectorAll('.finder-way').forEach((box) => {
        box.hidden = box.dataset.how !== way;
    });
}

// The readings typed for a way: {readings, points}, or null while a box is
// empty, or {why} with the words for what a box holds that cannot be used.
function finderReadings(way) {
    const read = (boxes) => {
        const got = boxes.map(([id, rule, label]) => boxValue($(id).value, {...RULES[rule],
            label}));
        const why = got.map((box) => box.why).filter((words) => words !== '').join(' ');
        if (why !== '') {
            return {why};
        }
        const readings = got.map((box) => box.value);
        return readings.every(Number.isFinite) ? {readings, points: []} : null;
    };
    if (way === 'band_middle') {
        return read([['band-low', 'frequency', 'Below the band'],
            ['band-high', 'frequency', 'Above the band']]);
    }
    if (way === 'x_crossing') {
        return read([['x-f1', 'frequency', 'Frequency below'], ['x-x1', 'reactance', 'X below'],
            ['x-f2', 'frequency', 'Frequency above'], ['x-x2', 'reactance', 'X above']]);
    }
    const {points, why} = readingLines($('r-points').value);
    if (why !== '') {
        return {why};
    }
    return points.length > 0 ? {readings: [], points} : null;
}

// The middle of two readings to as many places as it has, three at least:
// the middle of two readings 1 kHz apart lies on a half kHz, and rounding it
// to the kHz would move it by that.
function typedMiddle(mhz) {
    for (let places = 3; places < 6; places += 1) {
        if (Math.abs(Number(format(mhz, places)) - mhz) < 1e-9) {
            return format(mhz, places);
        }
    }
    return format(mhz, 6);
}

// The frequency to type, from the readings in the boxes of the way chosen.
function findNow() {
    showWay();
    const way = chosenWay();
    const result = $('finder-result');
    state.found = null;
    state.foundBand = null;
    state.foundSpread = null;
    $('finder-type').disabled = true;
    const typed = finderReadings(way);
    if (typed === null || typed.why) {
        result.textContent = typed === null ? '' : typed.why;
        return;
    }
    const settings = resolutions();
    const found = find(way, typed.readings, typed.points, settings.rDisplayOhm,
        settings.frequencyKhz / 1000);
    if (found.refusal !== '') {
        result.textContent = found.refusal;
        return;
    }
    if (way === 'band_middle') {
        state.found = typedMiddle(found.mhz);
        state.foundBand = typed.readings[1] - typed.readings[0];
    } else {
        // To the digits its ± has: X's zero interpolated between two
        // readings 1 kHz apart lies well inside the kHz.
        state.found = format(found.mhz, digitsFor(found.plusMinus));
        state.foundSpread = {plusMinus: found.plusMinus, reach: found.reach};
    }
    result.textContent = 'Type ' + state.found + ' MHz (± ' + formatSpread(found.plusMinus) +
        ' MHz)';
    $('finder-type').disabled = !state.canType;
}

function findWhenReady() {
    showWay();
    const typed = finderReadings(chosenWay());
    if (typed !== null && !typed.why) {
        $('finder-result').textContent = 'Working it out…';
    }
    whenReady(findNow);
}

// Types the frequency found at the console's prompt, and brings the
// console into view to show it.
function typeIt() {
    if (state.found === null || !state.canType) {
        return;
    }
    state.finder.push((state.asking || 'answer') + ': ' +
        $('finder-result').textContent.replace(/^Type /, '') + ', ' + WAY_WORDS[chosenWay()]);
    if (state.asking !== null) {
        const key = state.asking === 'fn' ? 'fn' : 'fnplus2';
        state.typed[key] = WAY_PLACEMENTS[chosenWay()];
        // The band's width tells how far its middle leans above R's lowest.
        if (state.foundBand !== null) {
            state.bands[key] = state.foundBand;
        } else {
            delete state.bands[key];
        }
        // From X or a parabola, its own ± takes the display's place.
        if (state.foundSpread !== null) {
            state.spreads[key] = state.foundSpread;
        } else {
            delete state.spreads[key];
        }
    }
    typeAnswer(state.found);
    focusConsole();
    $('console-area').scrollIntoView({block: 'nearest'});
    requestAnimationFrame(keepConsoleInView);
}

// ---------------------------------------------------------------------------
// Cut a line
// ---------------------------------------------------------------------------

// The phase velocity factor the measurement gives at f0: the count's when
// it is sure, else the program's made the phase one; none when no
// correction holds.
function measuredVelf() {
    const close = state.close;
    const f0 = state.record === null ? NaN : state.record.values.f0;
    if (close === null || close.correctionsFail || !(f0 > 0)) {
        return {known: false, velf: NaN, plusMinus: NaN, moved: 0};
    }
    return cutVelocity(close, f0);
}

// Fills the cut helper's boxes from the measurement, unless the user has
// typed in them.
function prefillCut() {
    const record = state.record;
    if (record === null) {
        return;
    }
    const {values, known} = record;
    // A box the user is in is theirs, typed in or not yet.
    const velf = $('cut-velf');
    if (!velf.dataset.edited && document.activeElement !== velf) {
        const measured = measuredVelf();
        velf.value = measured.known && known('velf') && values.velf !== 0 &&
            values.Ro > 0 ? format(measured.velf, 4) : '';
    }
    const mhz = $('cut-mhz');
    if (!mhz.dataset.edited && document.activeElement !== mhz && known('f0') && values.f0 > 0) {
        mhz.value = format(values.f0, 3);
    }
}

// The velocity factor to cut by at mhz and its ±: what the box holds when
// typed in (no ±); when it holds the measurement's, the measurement's
// carried to mhz by the cable's dispersion (the analysis adds a share of
// the move to its ± for the model), with words saying so.
function cutVelf(typed, mhz) {
    const record = state.record;
    const f0 = record === null ? NaN : record.values.f0;
    if ($('cut-velf').dataset.edited || state.close === null || state.close.correctionsFail ||
        !(f0 > 0)) {
        return {velf: typed, plusMinus: NaN, words: ''};
    }
    const there = cutVelocity(state.close, mhz);
    if (!there.known) {
        return {velf: typed, plusMinus: NaN, words: ''};
    }
    if (Math.abs(mhz - f0) < 5e-4 || there.moved === 0) {
        return {velf: typed, plusMinus: there.plusMinus, words: ''};
    }
    const moved = there.moved;
    return {velf: Number(format(there.velf, 4)), plusMinus: there.plusMinus,
        words: 'The phase velocity factor at ' +
        format(mhz, 3) + ' MHz is ' + format(there.velf, 4) + ', ' + percent(moved) + ' ' +
        (moved < 0 ? 'below' : 'above') + ' the ' + $('cut-velf').value + ' measured at ' +
        format(f0, 3) + ' MHz: a lossy line\'s phase velocity rises with ' +
        'frequency, and the helper follows it (v = v∞ / (1 + a/√f), fitted to the ' +
        'measurement).'};
}

function cutNow() {
    const list = $('cut-result');
    state.cut = null;
    const kind = $('cut-kind').value;
    const counted = Object.hasOwn(COUNT_LABELS, kind);
    $('cut-count-label').textContent = COUNT_LABELS[kind] || 'n, D or N';
    $('cut-count').disabled = !counted;
    // Each box as the console would read it, and what is wrong with it.
    const boxes = {velf: boxValue($('cut-velf').value, RULES.velf),
        mhz: boxValue($('cut-mhz').value, RULES.mhz),
        count: counted ? boxValue($('cut-count').value, {...RULES.count,
            label: COUNT_LABELS[kind]}) : {value: 0, why: ''},
        margin: boxValue($('cut-margin').value, RULES.margin)};
    const why = Object.values(boxes).map((box) => box.why).filter((words) => words !== '');
    if (why.length > 0 || !Object.values(boxes).every((box) => Number.isFinite(box.value))) {
        const item = document.createElement('li');
        item.className = 'warning';
        item.textContent = why.join(' ');
        list.replaceChildren(...(why.length > 0 ? [item] : []));
        return;
    }
    const mhz = boxes.mhz.value;
    const count = boxes.count.value;
    const margin = boxes.margin.value;
    const {velf, plusMinus, words: moved} = cutVelf(boxes.velf.value, mhz);
    const values = state.record === null ? null : state.record.values;
    const feet = values !== null && values.Feet > 0 ? values.Feet : 0;
    const o = cut(velf, mhz, kind, counted ? count : 0, margin / 100, feet);
    const tape = (name) => feetAndInches(o[name + 'Feet'], o[name + 'Inches'], o[name + 'Eighths']);
    const name = CUT_NAMES[kind] || {quarter_waves: format(count, 3) + ' × λ/4',
        degrees: format(count, 3) + '°', wavelengths: format(count, 3) + ' λ'}[kind];
    const lines = [
        ...(moved ? [moved] : []),
        name + ' at ' + format(mhz, 3) + ' MHz (' + format(o.wavelengths, 4) +
            ' wavelengths, VF ' + format(velf, 4) +
            (Number.isFinite(plusMinus) ? ' ± ' + formatSpread(plusMinus) : '') + '): ' +
            format(o.metres, 3) + ' m (' + format(o.metres * 1000, 0) + ' mm), ' +
            tape('metres') + (Number.isFinite(plusMinus) ? ', ± ' +
            format(o.metres * 1000 * plusMinus / velf, 0) + ' mm from the measurement' : '') +
            '.',
        'Cut first to ' + format(o.cutFirstMetres, 3) + ' m (' +
            format(o.cutFirstMetres * 1000, 0) + ' mm), ' + tape('cutFirstMetres') + ', ' +
            format(margin, 1) + ' % long, then trim.',
        'Near that length each inch taken off raises the frequency by ' +
            format(o.mhzPerInch, 3) + ' MHz, each centimetre by ' + format(o.mhzPerCm, 3) +
            ' MHz.',
    ];
    if (feet > 0) {
        const remove = o.removeMetres;
        lines.push('The measured ' + format(feet, 3) + ' ft is ' + name + ' at ' +
            format(o.nowMhz, 3) + ' MHz now: ' + (remove >= 0 ?
            'take off ' + format(remove, 3) + ' m (' + format(remove * 1000, 0) + ' mm, ' +
                tape('removeMetres') + ') to bring it to ' + format(mhz, 3) + ' MHz.' :
            'it is ' + format(-remove, 3) + ' m (' + tape('removeMetres') +
                ') too short for ' + format(mhz, 3) + ' MHz.'));
    }
    list.replaceChildren(...lines.map((text) => {
        const item = document.createElement('li');
        item.textContent = text;
        return item;
    }));
    state.cut = lines.join('\n');
}

// ---------------------------------------------------------------------------
// Which cable is it?
// ---------------------------------------------------------------------------

// The nearest common cables to the measured Zo, velocity factor and loss.
function identifyNow() {
    state.identify = null;
    const record = state.record;
    const {values, known} = record || {values: {}, known: () => false};
    const zoKnown = known('Ro') && values.Ro > 0;
    const velfKnown = known('velf') && values.velf > 0;
    $('identify').hidden = !(zoKnown && velfKnown);
    if ($('identify').hidden) {
        return;
    }
    const loss = state.close.loss;
    const lossKnown = known('Ri') && values.icase > 0 && Number.isFinite(loss) && loss > 0;
    // No sign on a difference that rounds to nothing ("Zo 0.0 %", not "−0.0 %").
    const signed = (fraction) => (percent(fraction) === percent(0) ? '' :
        fraction < 0 ? '−' : '+') + percent(fraction);
    // A window or ladder line by what it measures, not only by its name.
    const label = (match) => (match.figures.measuredZo > 0 ? match.name + ': measures about ' +
        format(match.figures.measuredZo, 0) + ' ohm' : match.name);
    const items = identify(values.Ro, values.velf, lossKnown ? loss : 0,
        lossKnown ? values.floss : 0).map((match) => ({name: label(match), close: match.close,
        steel: match.figures.copperCladSteel === 1,
        text: label(match) + ': Zo ' + signed(match.zoOff) + ' against ' +
            format(match.figures.zo, 0) + ' ohm, VF ' + signed(match.velfOff) + ' against ' +
            format(match.figures.velf, 3) + (lossKnown ? ', loss ' + signed(match.lossOff) +
            ' against ' + format(match.figures.loss, 2) + ' dB per 100 ft at ' +
            format(values.floss, 3) + ' MHz' : '') + (match.close ? ': close.' :
            ': not within.') + ' (' + match.source + ')'}));
    // Nearest first: the first close one is the best match.
    const best = items.find((item) => item.close);
    $('identify-verdict').textContent = (best ? 'Most like ' + best.name + '.' :
        'No close match among the common lines.') +
        (lossKnown && values.floss < 5 && items.some((item) => item.steel) ?
            ' Below 5 MHz a cable with a copper-clad steel centre conductor, such as ' +
            items.find((item) => item.steel).name + ', loses more than its 10 MHz figure ' +
            'suggests (about 4 times as much at 1.8 MHz): its loss here says little.' : '');
    $('identify-list').replaceChildren(...items.map((item) => {
        const li = document.createElement('li');
        li.textContent = item.text;
        return li;
    }));
    state.identify = $('identify-verdict').textContent + '\n' +
        items.map((item) => item.text).join('\n');
}

// ---------------------------------------------------------------------------
// The part's face to the page
// ---------------------------------------------------------------------------

// The run's record and closeness as the panel read them; ended runs take
// no more answers.
export function update(record, close, ended) {
    state.record = record;
    state.close = close;
    const {known} = record;
    state.asking = ended || known('fnplus2') ? null : known('fn') ? 'fn+2' :
        known('f0') ? 'fn' : null;
    state.canType = !ended;
    $('finder').hidden = ended || known('fnplus2');
    $('finder-heading').textContent = 'Find the resonance' +
        (state.asking === null ? '' : ': ' + state.asking);
    findNow();
    prefillCut();
    cutNow();
    identifyNow();
}

// Which resonances the finder typed, by the placement of its way.
export const typedBy = () => ({...state.typed, bands: {...state.bands},
    found: {...state.spreads}});

// What the helpers found, for the report and the history.
export function findings() {
    return {finder: state.finder.join('\n'), cut: state.cut, identify: state.identify};
}

// A new run: every box that came from the last one is emptied.
export function reset() {
    state = freshState();
    state.canType = true;
    for (const id of ['band-low', 'band-high', 'x-f1', 'x-x1', 'x-f2', 'x-x2', 'r-points',
        'cut-velf', 'cut-mhz']) {
        $(id).value = '';
        delete $(id).dataset.edited;
    }
    $('finder-result').textContent = '';
    $('finder-type').disabled = true;
    $('finder').hidden = false;
    $('finder-heading').textContent = 'Find the resonance';
    $('cut-result').replaceChildren();
    $('identify').hidden = true;
    $('identify-list').replaceChildren();
    $('identify-verdict').textContent = '';
}

$('finder').addEventListener('input', findWhenReady);
$('finder-type').addEventListener('click', typeIt);
$('cut-form').addEventListener('input', (event) => {
    event.target.dataset.edited = 'yes';
    whenReady(cutNow);
});
$('cut-form').addEventListener('submit', (event) => event.preventDefault());
// A box left untyped takes the measurement's figure it was kept from.
$('cut-form').addEventListener('focusout', () => setTimeout(() => whenReady(() => {
    prefillCut();
    cutNow();
}), 0));
showWay();
