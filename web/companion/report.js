// The report of one measurement, as text and as CSV, and saving it: the
// same for the measurement on the page and for one from the history.
import {csvText, stamp} from './formatting.js';

// Characters of the session's text kept with a measurement.
export const SESSION_KEPT = 32768;

// What is kept of a measurement: everything its report is made from, and
// its answers, to type them again.
export function entryOf(id, shown, findings, answers, ended, version, status = null) {
    const session = shown.session.length > SESSION_KEPT ?
        shown.session.slice(0, SESSION_KEPT) + '\n[the rest of the session is not kept]\n' :
        shown.session;
    const rows = (list) => list.map(({key, label, value, unit, plusMinus, limitedBy}) =>
        ({key, label, value, unit, plusMinus: plusMinus || '', limitedBy: limitedBy || ''}));
    return {id, date: shown.started.toISOString(), version, ended, status,
        f0: (shown.readings.find((row) => row.key === 'f0') || {value: ''}).value,
        readings: rows(shown.readings), results: rows(shown.results),
        corrections: shown.corrections.slice(), settings: shown.settings, session,
        findings: {...findings}, answers: answers.map((a) => ({...a}))};
}

// Whether a kept run went through to its end (status 0); one kept before
// the status was, ended, counts as finished.
export const finished = (entry) => entry.ended && (entry.status === 0 ||
    entry.status === null || entry.status === undefined);

export function reportText(entry) {
    const lines = ['coaxzo measurement report', '',
        'Date: ' + stamp(new Date(entry.date)), 'Program: coaxzo ' + entry.version];
    if (!entry.ended) {
        lines.push('Not finished: the run had not ended when this was kept.');
    } else if (!finished(entry)) {
        lines.push('Not finished: the input ended, or a result could not be calculated (status ' +
            entry.status + ').');
    }
    lines.push('', 'Readings');
    for (const row of entry.readings) {
        lines.push('  ' + row.label + ': ' + row.value + (row.unit ? ' ' + row.unit : ''));
    }
    lines.push('', 'Results');
    for (const row of entry.results) {
        lines.push('  ' + row.label + ': ' + row.value + (row.unit ? ' ' + row.unit : '') +
            (row.plusMinus ? ' ± ' + row.plusMinus + ' (set by ' + row.limitedBy + ')' : ''));
    }
    if (entry.corrections.length > 0) {
        lines.push('', 'Corrections');
        for (const text of entry.corrections) {
            lines.push('  ' + text);
        }
    }
    for (const [title, text] of [['Resonance found', entry.findings.finder],
        ['Sweep files', entry.findings.sweeps], ['Cut', entry.findings.cut],
        ['Cable', entry.findings.identify]]) {
        if (text) {
            lines.push('', title, ...text.split('\n').map((line) => '  ' + line));
        }
    }
    lines.push('', 'Resolutions: ' + entry.settings, '', 'Session', entry.session);
    return lines.join('\n') + '\n';
}

export function resultsCsv(entry) {
    const rows = [['quantity', 'value', 'unit', 'plus_minus', 'set_by']];
    for (const row of entry.readings) {
        rows.push([row.label, row.value, row.unit, '', '']);
    }
    for (const row of entry.results) {
        rows.push([row.label, row.value, row.unit, row.plusMinus, row.limitedBy]);
    }
    return csvText(rows);
}

// The name both files of a report take.
export const fileName = (entry) => 'coaxzo-' + stamp(new Date(entry.date)).replace(/[ :]/g, '-');

export function download(name, text, type) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], {type}));
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// Saves the report and its CSV: two downloads.
export function saveReport(entry) {
    download(fileName(entry) + '.txt', reportText(entry), 'text/plain');
    download(fileName(entry) + '.csv', resultsCsv(entry), 'text/csv');
}
