// The resolutions of the user's instruments, which set every ±: kept in
// this browser, and refused with a word when a box does not hold a
// positive number.
import {positiveNumber} from './formatting.js';

const STORAGE_KEY = 'coaxzo-settings';
const DEFAULTS = Object.freeze({frequencyKhz: 1, rDisplayOhm: 1,
    placement: 'x_sign_change', bridgeROhm: 0.1, dial: 0.1, tapeFt: 0.1});
// The names the settings are kept under in this browser, as since the
// first version: the kept ones are read under them, and written so.
const KEPT_AS = Object.freeze({frequencyKhz: 'frequency_khz', rDisplayOhm: 'r_display_ohm',
    placement: 'placement', bridgeROhm: 'bridge_r_ohm', dial: 'dial', tapeFt: 'tape_ft'});
const PLACEMENT_WORDS = {
    x_sign_change: 'where X changes sign',
    band_middle: 'middle of the band of lowest R',
    impedance_middle: 'middle of the band of lowest |Z|',
    first_lowest: 'first lowest R or |Z| reading',
};
const STEPS = Object.keys(DEFAULTS).filter((name) => name !== 'placement');

const form = document.getElementById('settings-form');
let changed = () => {};

function load() {
    let kept = {};
    try {
        kept = JSON.parse(localStorage.getItem(STORAGE_KEY) || '{}') || {};
    } catch {
        kept = {};
    }
    const settings = {...DEFAULTS};
    for (const name of STEPS) {
        const value = Number(kept[KEPT_AS[name]]);
        if (Number.isFinite(value) && value > 0) {
            settings[name] = value;
        }
    }
    if (Object.hasOwn(PLACEMENT_WORDS, kept.placement)) {
        settings.placement = kept.placement;
    }
    return settings;
}

let settings = load();

export const resolutions = () => settings;

export function onChange(callback) {
    changed = callback;
}

// The resolutions in words, for the report.
export function words() {
    return 'analyzer frequency step ' + settings.frequencyKhz + ' kHz, R and X display step ' +
        settings.rDisplayOhm + ' ohm, bridge R step ' + settings.bridgeROhm +
        ' ohm, dial step ' + settings.dial + ', tape step ' + settings.tapeFt + ' ft';
}

// Fills the boxes with the settings in force.
export function show() {
    for (const [name, value] of Object.entries(settings)) {
        form.elements[name].value = String(value);
    }
}

// Says beside a box why its value is not taken; '' clears it.
function refuse(box, why) {
    const note = document.getElementById(box.id + '-why');
    note.textContent = why;
    note.hidden = why === '';
    if (why === '') {
        box.removeAttribute('aria-invalid');
    } else {
        box.setAttribute('aria-invalid', 'true');
    }
}

form.addEventListener('input', (event) => {
    const box = event.target;
    if (box.name === 'placement') {
        settings = {...settings, placement: box.value};
    } else if (STEPS.includes(box.name)) {
        const {value, why} = positiveNumber(box.value);
        refuse(box, why === '' ? '' : why + ' Still using ' + settings[box.name] + '.');
        if (why !== '') {
            return;
        }
        settings = {...settings, [box.name]: value};
    }
    try {
        localStorage.setItem(STORAGE_KEY, JSON.stringify(Object.fromEntries(
            Object.entries(settings).map(([name, value]) => [KEPT_AS[name], value]))));
    } catch {
        // storage may be full or refused; the settings still apply now
    }
    changed();
});
form.addEventListener('submit', (event) => event.preventDefault());
