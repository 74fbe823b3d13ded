// The resolutions of the user's instruments, which set every ±: kept in
// this browser, and refused with a word when a box does not hold a
// positive number.
import {positiveNumber} from './formatting.js';

const STORAGE_KEY = 'coaxzo-settings';
const DEFAULTS = Object.freeze({frequency_khz: 1, r_display_ohm: 1,
    placement: 'x_sign_change', bridge_r_ohm: 0.1, dial: 0.1, tape_ft: 0.1});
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
        const value = Number(kept[name]);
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
    return 'analyzer frequency step ' + settings.frequency_khz + ' kHz, R and X display step ' +
        settings.r_display_ohm + ' ohm, bridge R step ' + settings.bridge_r_ohm +
        ' ohm, dial step ' + settings.dial + ', tape step ' + settings.tape_ft + ' ft';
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
        localStorage.setItem(STORAGE_KEY, JSON.stringify(settings));
    } catch {
        // storage may be full or refused; the settings still apply now
    }
    changed();
});
form.addEventListener('submit', (event) => event.preventDefault());
