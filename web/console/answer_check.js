// What the program will make of an answer, said before the answer is sent
// when it is not a plain number or cannot be right. The program reads a
// number as its console does: blanks skipped, a sign, digits with at most
// one point, an exponent; it stops at the first character that does not
// belong, and a field with no digits keeps its value (zero in a new run).

// The number at the start of text as the program reads it: its value
// (null when there are no digits) and the rest of the line.
export function readNumber(text) {
    const found = /^[ \t\v\f\r\n]*([+-]?)((\d+)\.?(\d*)|\.(\d+))([eE][+-]?\d*)?/.exec(text);
    if (found === null) {
        return {value: null, rest: text.replace(/^[ \t\v\f\r\n]*[+-]?\.?/, '')};
    }
    let number = found[0].trim();
    // An exponent marker with no digits after it is read and ignored.
    number = number.replace(/[eE][+-]?$/, '');
    const value = Number(number.replace(/^([+-]?)\./, '$10.'));
    return {value, rest: text.slice(found[0].length)};
}

// The words for a number.
const shown = (value) => (Object.is(value, -0) ? '0' : String(value));

// What the prompt being answered expects: 'number' for most, 'length' for
// the line's length, 'resistance' for Ri, 'fn' and 'fnplus2' for the two
// resonances, which must lie either side of f0 (given, when it is known).
// Returns the warning to show, or '' when the answer is a plain number that
// can be right.
export function answerWarning(answer, expecting, f0 = NaN) {
    if (expecting === null || expecting === undefined || answer.trim() === '') {
        return '';
    }
    const {value, rest} = readNumber(answer);
    if (value === null) {
        return '“' + answer.trim() + '” is not a number: the program will leave this reading ' +
            'at 0.';
    }
    if (rest.trim() !== '') {
        return 'The program will read ' + shown(value) + ' and stop at “' + rest.trim() +
            '”' + (rest.trim()[0] === ',' ? ' (use a point for decimals).' : '.');
    }
    if (expecting === 'length' && !(value > 0)) {
        return 'A length of ' + shown(value) + ' ft cannot be right: the velocity factor will ' +
            'come out ' + (value < 0 ? 'negative' : 'zero') + '.';
    }
    const again = ': the program will say the entries are in error and start again from f0.';
    if (expecting === 'fn' && !(value > 0)) {
        return 'fn must be above zero' + again;
    }
    if (expecting === 'fn' && value >= f0) {
        return 'fn must lie below f0, ' + shown(f0) + ' MHz' + again;
    }
    if (expecting === 'fnplus2' && value <= f0) {
        return 'fn+2 must lie above f0, ' + shown(f0) + ' MHz' + again;
    }
    if (expecting === 'resistance' && value < 0) {
        return 'A resistance of ' + shown(value) + ' ohm cannot be right: the loss will come ' +
            'out negative.';
    }
    return '';
}
