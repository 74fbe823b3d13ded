// Earlier measurements, kept in this browser: each with its readings,
// results, closeness, report and answers, to open, save, print or type
// again. Nothing goes without a second word: a deletion can be undone
// until the next change, and a full storage is said, not worked around by
// dropping old measurements.
import {csvText, stamp} from './formatting.js';
import {download, finished, reportText, saveReport} from './report.js';

const STORAGE_KEY = 'coaxzo-history';
// The analyzer's sweeps of a measurement, each under its own key beside the
// list, so that reading the list does not read every sweep.
const SWEEPS_KEY = 'coaxzo-sweeps-';
const MOST_KEPT = 200;
const $ = (id) => document.getElementById(id);

let retype = () => {};
let undo = null;  // {entries, words, sweeps}: what the last deletion took

export function onRetype(callback) {
    retype = callback;
}

// The list kept under key, the items whole enough for use; [] when there
// is none or what is there is not a list (written by something else, or
// cut short).
function keptList(key, whole) {
    try {
        const kept = JSON.parse(localStorage.getItem(key) || '[]');
        return Array.isArray(kept) ? kept.filter((one) => one && whole(one)) : [];
    } catch {
        return [];
    }
}

const entries = () => keptList(STORAGE_KEY, (entry) => entry.id);

// Says why the browser kept less than asked, or nothing with null.
function sayProblem(words) {
    $('history-problem').textContent = words ?? '';
    $('history-problem').hidden = words === null;
}

// Writes text under key; false, with the problem said, when the browser
// would not keep it.
function written(key, text, problem) {
    try {
        localStorage.setItem(key, text);
        return true;
    } catch {
        sayProblem(problem);
        return false;
    }
}

// Writes the list; false, with the reason said, when the browser would not
// keep it.
function store(list) {
    const kept = written(STORAGE_KEY, JSON.stringify(list), 'This browser would not keep ' +
        'more: the newest measurement is not in the list. Save it, or export the list and ' +
        'delete older ones.');
    if (kept) {
        sayProblem(null);
    }
    show();
    return kept;
}

// The newest measurement kept whose run a reload or a closed tab cut short
// (never ended), with answers to go on from; null when there is none.
export function cutShort() {
    const list = entries();
    const newest = list[list.length - 1];
    return newest && !newest.ended && Array.isArray(newest.answers) &&
        newest.answers.length > 0 ? newest : null;
}

// Every kept measurement's answers, oldest first, for Up to recall.
export const keptAnswers = () => entries().flatMap((entry) =>
    (Array.isArray(entry.answers) ? entry.answers.map((a) => a.answer) : []));

// Keeps a measurement, or its newer state under the same id.
export function keep(entry) {
    const list = entries();
    const at = list.findIndex((kept) => kept.id === entry.id);
    if (at >= 0) {
        list[at] = entry;
    } else {
        if (list.length >= MOST_KEPT) {
            sayProblem('The list holds ' + MOST_KEPT + ' measurements: delete some to keep more.');
            return false;
        }
        list.push(entry);
    }
    return store(list);
}

// The analyzer's sweeps kept with the measurement id: [{box, name, text}].
const sweepsOf = (id) => keptList(SWEEPS_KEY + id, (sweep) => sweep.text);

// Keeps the analyzer's sweeps with the measurement id, written only when
// they changed; false, with the reason said, when the browser would not
// keep them (the measurement itself stays kept).
export function keepSweeps(id, sweeps) {
    const text = JSON.stringify(sweeps);
    if (sweeps.length === 0 || localStorage.getItem(SWEEPS_KEY + id) === text) {
        return true;
    }
    if (!written(SWEEPS_KEY + id, text, 'This browser would not keep the analyzer\'s sweeps ' +
        'with the measurement: save them from the sweep part, or delete older measurements.')) {
        return false;
    }
    show();
    return true;
}

// Removes the entries with these ids, their sweeps with them, and offers
// them back; what an earlier deletion took is gone then.
function remove(ids, words) {
    const list = entries();
    const taken = list.filter((entry) => ids.includes(entry.id));
    if (taken.length === 0) {
        return;
    }
    const sweeps = {};
    for (const id of ids) {
        const text = localStorage.getItem(SWEEPS_KEY + id);
        if (text !== null) {
            sweeps[id] = text;
        }
    }
    undo = {entries: taken, words, sweeps};
    if (store(list.filter((entry) => !ids.includes(entry.id)))) {
        Object.keys(sweeps).forEach((id) => localStorage.removeItem(SWEEPS_KEY + id));
    }
}

function undoRemove() {
    if (undo === null) {
        return;
    }
    const list = entries().concat(undo.entries);
    list.sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0));
    const {sweeps} = undo;
    undo = null;
    for (const [id, text] of Object.entries(sweeps)) {
        try {
            localStorage.setItem(SWEEPS_KEY + id, text);
        } catch {
            // Said below: store() names a full storage.
        }
    }
    store(list);
}

// A line of words for an entry: when, f0, Zo, VF, loss.
function summary(entry) {
    const parts = ['f0 ' + entry.f0 + ' MHz'];
    const result = (key) => (entry.results || []).find((row) => row.key === key);
    const ro = result('Ro');
    const xo = result('Xo');
    const velf = result('velf');
    const loss = result('loss');
    if (ro && xo) {
        parts.push('Zo ' + ro.value + ' +j ' + xo.value + ' ohm');
    }
    if (velf) {
        parts.push('VF ' + velf.value + (velf.plusMinus ? ' ± ' + velf.plusMinus : ''));
    }
    if (loss) {
        parts.push(loss.value + ' dB per 100 ft');
    }
    return stamp(new Date(entry.date)) + ': ' + parts.join(', ') +
        (finished(entry) ? '' : ' (not finished)');
}

function button(text, label, action) {
    const element = document.createElement('button');
    element.type = 'button';
    element.textContent = text;
    element.setAttribute('aria-label', label);
    element.addEventListener('click', action);
    return element;
}

// Prints one entry's report alone.
function printEntry(entry) {
    $('print-entry').textContent = reportText(entry);
    document.body.classList.add('printing-entry');
    const done = () => {
        document.body.classList.remove('printing-entry');
        window.removeEventListener('afterprint', done);
    };
    window.addEventListener('afterprint', done);
    window.print();
}

function item(entry) {
    const li = document.createElement('li');
    const when = stamp(new Date(entry.date));
    const text = document.createElement('span');
    text.className = 'history-summary';
    text.textContent = summary(entry);
    const report = document.createElement('pre');
    report.className = 'history-report';
    report.hidden = true;
    const actions = document.createElement('div');
    actions.className = 'buttons';
    const open = button('Open', 'Open the report of ' + when, () => {
        report.textContent = reportText(entry);
        report.hidden = !report.hidden;
        open.setAttribute('aria-expanded', String(!report.hidden));
    });
    open.setAttribute('aria-expanded', 'false');
    actions.append(open,
        button('Save', 'Save the report of ' + when, () => saveReport(entry)),
        button('Print', 'Print the report of ' + when, () => printEntry(entry)),
        button('Retype', 'Retype the answers of ' + when, () => retype(entry)),
        ...sweepsOf(entry.id).map((sweep) => button('Save ' + sweep.box + ' sweep',
            'Save the ' + sweep.box + ' sweep of ' + when + ', ' + sweep.name,
            () => download(sweep.name, sweep.text, 'application/octet-stream'))),
        button('Delete', 'Delete the measurement of ' + when,
            () => remove([entry.id], 'the measurement of ' + when)));
    li.append(text, actions, report);
    return li;
}

export function show() {
    const list = entries();
    $('history-empty').hidden = list.length > 0;
    $('export-all').disabled = list.length === 0;
    $('delete-all').disabled = list.length === 0;
    $('history-list').replaceChildren(...list.slice().reverse().map(item));
    $('history-undo').hidden = undo === null;
    $('history-undo-words').textContent = undo === null ? '' : 'Deleted ' + undo.words + '.';
}

function csv() {
    const keys = ['n', 'flambda', 'length', 'degrees', 'Ro', 'Xo', 'velf', 'loss'];
    const rows = [['date', 'f0_MHz'].concat(...keys.map((k) => [k, k + '_plus_minus']))];
    for (const entry of entries()) {
        const result = (key) => (entry.results || []).find((row) => row.key === key);
        rows.push([entry.date, entry.f0].concat(...keys.map((k) => result(k) ?
            [result(k).value, result(k).plusMinus] : ['', ''])));
    }
    return csvText(rows);
}

$('export-all').addEventListener('click', () => download('coaxzo-history.csv', csv(), 'text/csv'));
$('delete-all').addEventListener('click', () => {
    const list = entries();
    remove(list.map((entry) => entry.id), 'all ' + list.length + ' measurement' +
        (list.length === 1 ? '' : 's'));
});
$('history-undo-button').addEventListener('click', undoRemove);
window.addEventListener('storage', show);
