// Numbers and dates as the page writes them, beside the figures the
// program formats itself.

// A number as typed in one of the page's boxes, a decimal comma taken as a
// point; not a number when empty.
export function typedNumber(text) {
    const trimmed = String(text).trim().replace(',', '.');
    return trimmed === '' ? NaN : Number(trimmed);
}

// A positive number typed in a box, or NaN with the words saying why not.
export function positiveNumber(text) {
    const value = typedNumber(text);
    if (String(text).trim() === '') {
        return {value: NaN, why: 'Type a number.'};
    }
    if (!Number.isFinite(value)) {
        return {value: NaN, why: 'Not a number: type digits, with a point for decimals.'};
    }
    if (!(value > 0)) {
        return {value: NaN, why: 'Must be above zero.'};
    }
    return {value, why: ''};
}

const EIGHTHS = ['', ' 1/8', ' 1/4', ' 3/8', ' 1/2', ' 5/8', ' 3/4', ' 7/8'];

// A length as the tape shows it: 8 ft 1 3/8 in.
export function feetAndInches(feet, inches, eighths) {
    return Math.abs(feet) + ' ft ' + Math.abs(inches) + EIGHTHS[Math.abs(eighths)] + ' in';
}

// How many decimals give a plus-or-minus two significant figures.
export function spreadDecimals(value) {
    return Math.min(12, Math.max(0, 1 - Math.floor(Math.log10(Math.abs(value)))));
}

// A spread of frequency given in MHz, as the page writes it: in Hz below a
// kHz, where a sweep places its resonances; rounded up, as a ± must not
// shrink in the writing.
export function frequencySpread(mhz) {
    const hz = mhz * 1e6;
    const up = (value) => Math.ceil(value * (1 - 1e-12));
    return hz <= 1000 ? Math.max(1, up(hz)) + ' Hz' : (up(hz / 10) / 100).toFixed(2) + ' kHz';
}

// Local date and time as the report and the file names write them:
// 2026-12-25 10:36.
export function stamp(date) {
    const pad = (n) => String(n).padStart(2, '0');
    return date.getFullYear() + '-' + pad(date.getMonth() + 1) + '-' + pad(date.getDate()) +
        ' ' + pad(date.getHours()) + ':' + pad(date.getMinutes());
}

// One CSV field, quoted when it holds a quote, a comma or a line end.
export function csvField(text) {
    const value = String(text);
    return /[",\r\n]/.test(value) ? '"' + value.replace(/"/g, '""') + '"' : value;
}

// Rows of fields as CSV, with the line ends spreadsheets expect.
export function csvText(rows) {
    return rows.map((row) => row.map(csvField).join(',')).join('\r\n') + '\r\n';
}

// How many decimals a frequency found to within plusMinus MHz is typed
// with: three at least, and enough that rounding moves it by no more than
// a quarter of its ±, six at most (the program's own digits).
export function digitsFor(plusMinus) {
    for (let decimals = 3; decimals < 6; decimals += 1) {
        if (0.5 * 10 ** -decimals <= plusMinus / 4) {
            return decimals;
        }
    }
    return 6;
}
