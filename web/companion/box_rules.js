// What a helper's box holds, read as the console reads a number (a point
// for decimals, never a comma), and the words that say why it cannot be
// used: each helper shows them beside its boxes rather than going silent.

// A rule for one box: its label in the words, and the range its value
// must lie in (above: more than; from: at least; to: at most).
export const RULES = {
    velf: {label: 'Phase velocity factor', above: 0, to: 1,
        range: 'lies above 0 and at most 1'},
    mhz: {label: 'At', above: 0, range: 'must be above zero (MHz)'},
    count: {label: 'n, D or N', above: 0, range: 'must be above zero'},
    margin: {label: 'Cut long by', from: 0, range: 'cannot be below zero (%)'},
    frequency: {label: 'A frequency', above: 0, range: 'must be above zero (MHz)'},
    reactance: {label: 'X', range: ''},
    resistance: {label: 'R', from: 0, range: 'cannot be below zero (ohm)'},
};

// The number in text by rule (a RULES entry, its label perhaps changed):
// {value, why}, value NaN and why the words when it cannot be used; an
// empty box has no value and no words.
export function boxValue(text, rule) {
    const typed = String(text).trim();
    if (typed === '') {
        return {value: NaN, why: ''};
    }
    if (typed.includes(',')) {
        return {value: NaN, why: rule.label + ': use a point for decimals, as the console ' +
            'reads them (' + typed.replace(/,/g, '.') + ', not ' + typed + ').'};
    }
    const value = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(typed) ? Number(typed) : NaN;
    if (!Number.isFinite(value)) {
        return {value: NaN, why: rule.label + ': “' + typed + '” is not a number.'};
    }
    const inside = (rule.above === undefined || value > rule.above) &&
        (rule.from === undefined || value >= rule.from) &&
        (rule.to === undefined || value <= rule.to);
    return inside ? {value, why: ''} : {value: NaN, why: rule.label + ' ' + rule.range + '.'};
}

// The readings of a parabola's box, one "frequency R" a line: {points,
// why}, the lines that cannot be used said by their number.
export function readingLines(text) {
    const points = [];
    const said = [];
    String(text).split('\n').forEach((line, index) => {
        const words = line.trim().split(/[\s;]+/).filter((word) => word !== '');
        if (words.length === 0) {
            return;
        }
        const label = (what) => ({...RULES[what], label: 'Line ' + (index + 1) + ', ' +
            RULES[what].label.toLowerCase()});
        if (words.length !== 2) {
            said.push('Line ' + (index + 1) + ' wants two numbers, the frequency and R.');
            return;
        }
        const f = boxValue(words[0], label('frequency'));
        const r = boxValue(words[1], label('resistance'));
        if (f.why || r.why) {
            said.push(f.why || r.why);
            return;
        }
        points.push([f.value, r.value]);
    });
    return {points, why: said.join(' ')};
}
