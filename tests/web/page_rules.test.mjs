// The page's pure rules under node's test runner: how the program's lines
// wrap, which keys the line editor takes, what the program makes of an
// answer, how figures and dates are written, and how the parts are linked.
import assert from 'node:assert/strict';
import {mkdirSync, mkdtempSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {describe, test} from 'node:test';

import {disagreement, openShortDisagreements} from '../../web/companion/agreement.js';
import {answerWarning, readNumber} from '../../web/console/answer_check.js';
import {boxValue, readingLines, RULES} from '../../web/companion/box_rules.js';
import {chooseSize, screenOf} from '../../web/console/console_fit.js';
import {
    csvText, digitsFor, feetAndInches, frequencySpread, positiveNumber, spreadDecimals, stamp,
    typedNumber,
}
    from '../../web/companion/formatting.js';
import {CONTROL, escapeLength, splitKeys} from '../../web/console/keys.js';
import {editKey, erase, insert, newEditor, setAnswer, take} from '../../web/console/line_editor.js';
import {rowsText} from '../../web/console/line_wrap.js';
import {firstChoice, keysFor, retypeLabel} from '../../web/console/retype_list.js';
import {
    nextKeys, reset as resetRetyping, retyping, typeAllFrom, typeAsKept,
} from '../../web/console/retyping.js';
import {linkModules} from '../../web/build_scripts/link_modules.mjs';
import {drawnPoints, niceTicks, tickLabel} from '../../web/sweeps/sweep_plot.js';
import {
    askedNow, boxesFor, farEndWords, MOST_FILE_BYTES, portsOf, tooLargeWords,
} from '../../web/sweeps/sweep_rules.js';

describe('wrapping the program\'s lines', () => {
    const zo = 'Zf1=49.576 +j -0.377     Zf2=50.388 +j -0.782';
    test('a row never ends with "+j", nor starts with the blanks of a break', () => {
        for (const width of [20, 25, 30, 33, 40, 44, 45]) {
            for (const row of rowsText(zo, width)) {
                assert.ok(row.length <= width, row);
                assert.ok(!/\+j$/.test(row), 'ends with +j at ' + width + ': ' + row);
                // Nor between an impedance's resistance and its "+j".
                assert.ok(!/^\+j/.test(row), 'starts with +j at ' + width + ': ' + row);
                assert.ok(!row.startsWith(' '), 'starts with a blank at ' + width + ': ' + row);
            }
        }
        assert.deepEqual(rowsText(zo, 33).map((row) => row.trimEnd()),
            ['Zf1=49.576 +j -0.377', 'Zf2=50.388 +j -0.782']);
    });
    test('words are kept whole, and only a word longer than a row is cut', () => {
        assert.deepEqual(rowsText('Please press ENTER to go on', 12),
            ['Please press', 'ENTER to go', 'on']);
        assert.deepEqual(rowsText('-'.repeat(25), 10), ['-'.repeat(10), '-'.repeat(10),
            '-'.repeat(5)]);
        assert.deepEqual(rowsText('', 10), ['']);
    });
});

describe('the console\'s size', () => {
    // DejaVu Sans Mono: 0.602 of the font size wide, 1.17 high.
    const measures = {ratio: 0.602, lineHeight: (font) => Math.ceil(font * 1.17), controls: 48};
    test('80 columns at the largest font that fits, never below 14 px', () => {
        assert.deepEqual(chooseSize({...measures, room: 1400, height: 900}),
            {font: 18, columns: 80, rows: 25});
        assert.deepEqual(chooseSize({...measures, room: 700, height: 900}),
            {font: 14, columns: 80, rows: 25});
        // A phone: fewer columns at 14 px, and the rows above the keyboard.
        assert.deepEqual(chooseSize({...measures, room: 336, height: 420}),
            {font: 14, columns: 39, rows: 20});
        assert.deepEqual(chooseSize({...measures, room: 100, height: 50}),
            {font: 14, columns: 20, rows: 4});
    });
    test('the first screen as a console of that size shows it', () => {
        const text = '\n\n* A title that is long *\n-----\n\nAnswer (in MHz): ';
        assert.deepEqual(screenOf(text, 80, 4), ['* A title that is long *', '-----', '',
            'Answer (in MHz): ']);
        // The line being written leaves the cursor's column free: its 17
        // characters take one row of 18 columns, and wrap on 17.
        assert.deepEqual(screenOf(text, 18, 2), ['', 'Answer (in MHz): ']);
        assert.deepEqual(screenOf(text, 17, 2), ['Answer (in MHz):', '']);
    });
});

describe('keys', () => {
    test('escape sequences run to their end and are taken whole', () => {
        const cases = [['\x1b[Dx', 3], ['\x1bODx', 3], ['\x1b[3~x', 4], ['\x1b[15~x', 5],
            ['\x1b[1;5Cx', 6], ['\x1bbx', 2], ['\x1b', 1], ['\x1b[', 2], ['\x1bO', 2]];
        for (const [data, length] of cases) {
            assert.equal(escapeLength(data, 0), length, JSON.stringify(data));
        }
    });
    test('editing keys by name, every other sequence dropped, Alt+key too', () => {
        assert.deepEqual(splitKeys('1\x1b[D\x1bb\x1b[15~2'), [{character: '1'}, {name: 'left'},
            {name: null}, {name: null}, {character: '2'}]);
        assert.deepEqual(splitKeys('\x1bOH\x1b[4~\x1b[3~\x1b[A\x1b[B\x1b[C').map((k) => k.name),
            ['home', 'end', 'delete', 'up', 'down', 'right']);
        assert.equal(CONTROL.END_OF_INPUT, '\x04');
    });
});

describe('the line editor', () => {
    const typed = (editor, text) => {
        for (const character of text) {
            insert(editor, character);
        }
    };
    test('Left, Right, Home, End, Delete and Backspace edit where the cursor is', () => {
        const editor = newEditor();
        typed(editor, '20');
        editKey(editor, 'left');
        editKey(editor, 'left');
        editKey(editor, 'right');
        typed(editor, '1');
        assert.equal(editor.text.join(''), '210');
        editKey(editor, 'home');
        editKey(editor, 'delete');
        editKey(editor, 'end');
        assert.equal(erase(editor), true);
        assert.equal(editor.text.join(''), '1');
        editKey(editor, 'home');
        assert.equal(erase(editor), false);
    });
    test('Up recalls earlier answers, of earlier runs too, and Down the draft', () => {
        const kept = [];
        const first = newEditor(kept);
        typed(first, '7.287');
        assert.equal(take(first), '7.287');
        assert.equal(take(first), '');
        const second = newEditor(kept);
        typed(second, '15');
        take(second);
        typed(second, '1');
        editKey(second, 'up');
        assert.equal(second.text.join(''), '15');
        editKey(second, 'up');
        assert.equal(second.text.join(''), '7.287');
        assert.equal(editKey(second, 'up'), false);
        editKey(second, 'down');
        editKey(second, 'down');
        assert.equal(second.text.join(''), '1');
        setAnswer(second, '');
        assert.equal(second.cursor, 0);
    });
    test('the same answer twice running is kept once for Up', () => {
        const kept = [];
        const editor = newEditor(kept);
        for (const answer of ['20', '20', '19.308', '20']) {
            typed(editor, answer);
            take(editor);
        }
        assert.deepEqual(kept, ['20', '19.308', '20']);
    });
});

describe('what the program makes of an answer', () => {
    test('a number read as the console reads it', () => {
        const cases = [['20', 20, ''], ['  -6.924', -6.924, ''], ['2O', 2, 'O'],
            ['19,308', 19, ',308'], ['.5', 0.5, ''], ['5.', 5, ''], ['1e3x', 1000, 'x'],
            ['1e', 1, ''], ['+-1', null, '-1'], ['fifty', null, 'fifty'], ['', null, '']];
        for (const [text, value, rest] of cases) {
            assert.deepEqual(readNumber(text), {value, rest}, text);
        }
    });
    test('a warning for what is not a plain number or cannot be right', () => {
        const cases = [
            ['fifty', 'length', /not a number/], ['2O', 'number', /read 2 and stop at “O”/],
            ['19,308', 'number', /use a point for decimals/],
            ['-50', 'length', /cannot be right.*negative/], ['0', 'length', /zero/],
            ['-1', 'resistance', /cannot be right/],
            ['50', 'length', /^$/], ['0', 'resistance', /^$/], ['-6.924', 'number', /^$/],
            ['', 'length', /^$/], ['anything', null, /^$/]];
        for (const [answer, expecting, words] of cases) {
            assert.match(answerWarning(answer, expecting), words, answer);
        }
    });
    test('fn below f0 and fn+2 above it, said before they are sent', () => {
        const cases = [['19.308', 'fn', /^$/], ['20', 'fn', /fn must lie below f0, 20 MHz/],
            ['21', 'fn', /below f0/], ['0', 'fn', /above zero/], ['-3', 'fn', /above zero/],
            ['25.841', 'fnplus2', /^$/], ['18.5', 'fnplus2', /fn\+2 must lie above f0, 20 MHz/],
            ['20', 'fnplus2', /above f0/]];
        for (const [answer, expecting, words] of cases) {
            assert.match(answerWarning(answer, expecting, 20), words, answer + ' as ' + expecting);
        }
        // Before f0 is known, nothing is said of the order.
        assert.equal(answerWarning('18.5', 'fnplus2'), '');
    });
});

describe('figures and dates', () => {
    test('a tape\'s feet and inches, a length short by them too', () => {
        assert.equal(feetAndInches(8, 1, 3), '8 ft 1 3/8 in');
        assert.equal(feetAndInches(-58, -3, -4), '58 ft 3 1/2 in');
        assert.equal(feetAndInches(0, 0, 0), '0 ft 0 in');
    });
    test('a found frequency typed to the digits its ± has', () => {
        assert.deepEqual([0.02, 0.0021, 0.0019, 0.0004, 0.00004, 1e-6].map(digitsFor),
            [3, 3, 4, 4, 5, 6]);
    });
        test('two significant figures of a spread', () => {
        assert.deepEqual([0.0031, 0.17, 2.5, 0.059, 12].map(spreadDecimals), [4, 2, 1, 3, 0]);
    });
    test('a date as the report writes it: the month as people count it', () => {
        assert.equal(stamp(new Date(2026, 11, 25, 9, 5)), '2026-12-25 09:05');
    });
    test('boxes: a decimal comma, and a resolution that is not positive', () => {
        assert.equal(typedNumber(' 19,3 '), 19.3);
        assert.ok(Number.isNaN(typedNumber('')));
        assert.equal(positiveNumber('0.5').value, 0.5);
        assert.match(positiveNumber('-5').why, /above zero/);
        assert.match(positiveNumber('abc').why, /Not a number/);
        assert.match(positiveNumber('').why, /Type a number/);
    });
    test('CSV quotes what needs it and ends lines with CR LF', () => {
        assert.equal(csvText([['a', 'b,c'], ['say "x"', '']]), 'a,"b,c"\r\n"say ""x""",\r\n');
    });
});

describe('the sweep plots\' scales', () => {
    test('ticks of 1, 2 or 5 times a power of ten, labelled to their step', () => {
        const cases = [
            [1, 40, 6, [5, 10, 15, 20, 25, 30, 35, 40], '5'],
            [-210, 210, 4, [-200, -100, 0, 100, 200], '−200'],
            [0.6461, 0.6549, 4, [0.648, 0.650, 0.652, 0.654], '0.648'],
            [1.9, 2.05, 3, [1.9, 1.95, 2.0, 2.05], '1.90'],
        ];
        for (const [low, high, count, ticks, first] of cases) {
            const got = niceTicks(low, high, count);
            assert.equal(got.length, ticks.length, String(got));
            got.forEach((tick, i) => assert.ok(Math.abs(tick - ticks[i]) < 1e-12, String(got)));
            assert.equal(tickLabel(got[0], got[1] - got[0]), first);
        }
    });

    test('a resonance\'s spread in Hz below a kHz, rounded up', () => {
        for (const [mhz, written] of [[0.0000042, '5 Hz'], [0.000004, '4 Hz'],
            [0.00000001, '1 Hz'], [0.0009996, '1000 Hz'], [0.00315, '3.15 kHz'],
            [0.003151, '3.16 kHz']]) {
            assert.equal(frequencySpread(mhz), written, String(mhz));
        }
    });
});

describe('linking the parts', () => {
    const folder = mkdtempSync(join(tmpdir(), 'coaxzo-link-'));
    const write = (name, text) => writeFileSync(join(folder, name), text);
    test('each module once, in the order of its imports, in a scope of its own', () => {
        write('a.js', 'export const one = 1;\nexport function two() { return 2; }\n');
        write('b.js', 'import {one, two as deux} from \'./a.js\';\nexport const three = one + ' +
            'deux();\n');
        write('main.js', 'import {one} from \'./a.js\';\nimport {three} from \'./b.js\';\n' +
            'globalThis.linked = [one, three];\n');
        const script = linkModules(folder, 'main.js');
        assert.equal(script.match(/^\/\/ a\.js$/gm).length, 1);
        new Function(script)();
        assert.deepEqual(globalThis.linked, [1, 3]);
    });
    test('an import of what is not exported, a cycle, or an unknown form is refused', () => {
        write('c.js', 'import {four} from \'./a.js\';\n');
        assert.throws(() => linkModules(folder, 'c.js'), /imports four that a\.js does not/);
        write('d.js', 'import {e} from \'./e.js\';\nexport const d = 1;\n');
        write('e.js', 'import {d} from \'./d.js\';\nexport const e = 1;\n');
        assert.throws(() => linkModules(folder, 'd.js'), /import each other/);
        write('f.js', 'export default 1;\n');
        assert.throws(() => linkModules(folder, 'f.js'), /does not understand/);
        write('g.js', 'import {x} from \'../outside.js\';\n');
        assert.throws(() => linkModules(folder, 'g.js'), /outside the page's folder/);
    });
    test('modules in folders by part, each found by its path from the one importing it', () => {
        mkdirSync(join(folder, 'part'), {recursive: true});
        mkdirSync(join(folder, 'other'), {recursive: true});
        write('part/keys.js', 'export const key = \'part\';\n');
        write('other/keys.js', 'import {key as theirs} from \'../part/keys.js\';\n' +
            'export const key = theirs + \'+other\';\n');
        write('start.js', 'import {key} from \'./other/keys.js\';\n' +
            'import {key as first} from \'./part/keys.js\';\nglobalThis.keys = [key, first];\n');
        const script = linkModules(folder, 'start.js');
        assert.equal(script.match(/^\/\/ part\/keys\.js$/gm).length, 1);
        new Function(script)();
        assert.deepEqual(globalThis.keys, ['part+other', 'part']);
    });
});

describe('the sweep part\'s rules', () => {
    test('the answer asked for is told by the prompt, and the bridge\'s by the record', () => {
        const none = () => false;
        const rf1 = (name) => name === 'Rf1';
        const xf1 = (name) => ['Rf1', 'Xf1raw'].includes(name);
        const cases = [
            ['Enter the nominal frequency of interest for the cable (in MHz): ', none, 'f0'],
            ['                     Please press ENTER ', none, 'pause'],
            ['Enter that frequency, fn (in MHz):  ', none, 'fn'],
            ['Enter that frequency, fn+2 (in MHz):  ', none, 'fnplus2'],
            ['Enter the Resistance portion of the measurement in ohms:  ', none, 'Rf1'],
            ['(Note that the program will do the division by 18.906 Mhz)   ', rf1, 'Xf1raw'],
            ['Enter the Resistance portion of the measurement in ohms:  ', xf1, 'Rf2'],
            ['(Note that the program will do the division by 21.094 Mhz)    ',
                (name) => name !== 'Xf2raw', 'Xf2raw'],
            ['Enter the length of the line (in feet) to calculate VF:   ', none, 'Feet'],
            ['Enter a number 1 through 9 or enter Q to Quit    ', none, 'waves'],
            ['Enter the measured R in ohms   ', none, 'Ri'],
            ['', none, null],
        ];
        for (const [prompt, known, asked] of cases) {
            assert.equal(askedNow(prompt, known), asked, prompt);
        }
    });
    test('a file\'s ports by its name, in any case', () => {
        assert.equal(portsOf('cable.s2p'), 2);
        assert.equal(portsOf('CABLE.S2P'), 2);
        assert.equal(portsOf('cable.s1p'), 1);
        assert.equal(portsOf('cable.ts'), 1);
        assert.equal(portsOf('cable.txt'), 1);
    });
    test('a file too large is refused in words, before it is read', () => {
        assert.match(tooLargeWords(50 * 1048576), /^the file is 50\.0 MB; .* up to 32 MB/);
        assert.ok(MOST_FILE_BYTES >= 100000 * 150);
    });
    test('a sweep in the wrong box is named as what it looks like', () => {
        assert.match(farEndWords('shorted', 'open'), /odd quarter waves.*open sweep/);
        assert.match(farEndWords('open', 'shorted'), /whole half waves.*shorted sweep/);
        assert.match(farEndWords('shorted', 'flat'), /terminated sweep/);
        assert.match(farEndWords('terminated', 'open'), /resistor/);
        assert.equal(farEndWords('shorted', 'shorted'), '');
        assert.equal(farEndWords('open', 'open'), '');
        assert.equal(farEndWords('terminated', 'flat'), '');
    });
    test('files dropped on the part go where their names say, else into the empty boxes', () => {
        assert.deepEqual(boxesFor(['rg58 open.s1p', 'rg58 short.s1p', 'rg58 load.s1p'],
            [false, false, false]), [1, 0, 2]);
        assert.deepEqual(boxesFor(['a.s1p', 'b.s1p'], [true, false, false]), [1, 2]);
        assert.deepEqual(boxesFor(['cable_SC.s1p', 'cable_OC.s1p'], [false, false, false]), [0, 1]);
        assert.deepEqual(boxesFor(['x.s1p'], [true, true, true]), [0]);
    });
    test('a long trace keeps each pixel\'s first, lowest, highest and last, and its breaks', () => {
        const count = 100000;
        const across = Array.from({length: count}, (v, i) => (i / count) * 500);
        const values = across.map((x, i) => (i === 31234 ? 1e6 : Math.sin(i)));
        values[50000] = null;
        const kept = drawnPoints(across, values);
        assert.ok(kept.length <= 4 * 501 + 10, kept.length);
        assert.ok(kept.includes(31234));
        assert.ok(kept.includes(50000));
        assert.deepEqual(kept, [...kept].sort((a, b) => a - b));
        assert.equal(drawnPoints([0, 1, 2], [1, null, 3]).length, 3);
    });
});

describe('the helpers\' boxes', () => {
    test('every box refuses what it cannot use, in words', () => {
        const refused = [['abc', /“abc” is not a number/], ['0,66', /use a point for decimals/],
            ['1..2', /not a number/], ['0x10', /not a number/]];
        for (const rule of Object.values(RULES)) {
            for (const [text, words] of refused) {
                const got = boxValue(text, rule);
                assert.ok(Number.isNaN(got.value), rule.label + ' ' + text);
                assert.match(got.why, words, rule.label + ' ' + text);
                assert.ok(got.why.startsWith(rule.label), got.why);
            }
        }
        // Zero and below, by what each box is.
        const cases = [['velf', '0', false], ['velf', '-5', false], ['velf', '1.5', false],
            ['velf', '1', true], ['velf', '0.66', true], ['mhz', '0', false],
            ['mhz', '-5', false], ['count', '0', false], ['margin', '-5', false],
            ['margin', '0', true], ['frequency', '0', false], ['reactance', '-5', true],
            ['reactance', '0', true], ['resistance', '-5', false], ['resistance', '0', true]];
        for (const [rule, text, taken] of cases) {
            const got = boxValue(text, RULES[rule]);
            assert.equal(Number.isFinite(got.value), taken, rule + ' ' + text);
            assert.equal(got.why === '', taken, rule + ' ' + text + ': ' + got.why);
        }
        assert.deepEqual(boxValue('  ', RULES.mhz), {value: NaN, why: ''});
        assert.deepEqual(boxValue(' 14.2 ', RULES.mhz), {value: 14.2, why: ''});
    });
    test('a parabola\'s readings, a line that cannot be used named by its number', () => {
        assert.deepEqual(readingLines('18.6 5.958\n\n18.9 5.679\n'),
            {points: [[18.6, 5.958], [18.9, 5.679]], why: ''});
        assert.match(readingLines('18.6 5,958\n18.9 5.679').why,
            /^Line 1, r: use a point for decimals/);
        assert.match(readingLines('18.6 5.958\n18.9').why, /^Line 2 wants two numbers/);
        assert.match(readingLines('18.6 -1').why, /^Line 1, r cannot be below zero/);
    });
});

describe('two estimates of one figure', () => {
    test('said to disagree only beyond their combined ±', () => {
        // The README's example: 0.6601 ± 0.00063 and 0.6544 ± 0.00062.
        const apart = disagreement(0.6601, 0.00063, 0.6544, 0.00062);
        assert.ok(Math.abs(apart.times - 0.0057 / Math.hypot(0.00063, 0.00062)) < 1e-9);
        assert.ok(Math.abs(apart.fraction - 0.0057 / 0.6601) < 1e-9);
        assert.equal(disagreement(0.6601, 0.00063, 0.6595, 0.00062), null);
        assert.equal(disagreement(0.6601, NaN, 0.6544, 0.00062), null);
        assert.equal(disagreement(0.6601, 0, 0.6601, 0), null);
    });
    test('the open/short against the corrected figures: each pair judged by its own ±', () => {
        // The example sweeps: Xo -0.583 ± 0.006 against -0.571 ± 0.0021
        // agree within 0.0064; a bridge dial read 5 off moves Xo by 0.25.
        assert.deepEqual(openShortDisagreements({
            xo: [-0.571, 0.0021, -0.575, 0.006], phaseVelf: [0.6522, 0.0006, 0.6525, 0.0004],
        }), []);
        const found = openShortDisagreements({
            xo: [-0.821, 0.0021, -0.575, 0.006], phaseVelf: [0.6522, 0.0006, NaN, 0.0004],
        });
        assert.equal(found.length, 1);
        assert.equal(found[0].figure, 'xo');
        assert.ok(Math.abs(found[0].apart - 0.246) < 1e-9);
        assert.ok(Math.abs(found[0].times - 0.246 / Math.hypot(0.0021, 0.006)) < 1e-9);
    });
});

describe('the list of answers to type again', () => {
    test('each entry shows its answer first, then its question from a word\'s start', () => {
        const cases = [
            [1, {prompt: 'Enter that frequency, fn (in MHz):  ', answer: '19.308', end: '\r'},
                '2. 19.308 · Enter that frequency, fn (in MHz):'],
            [4, {prompt: 'Enter the nominal frequency of interest for the cable (in MHz): ',
                answer: '20', end: '\r'}, '5. 20 · …of interest for the cable (in MHz):'],
            [2, {prompt: '\n\n                     Please press ENTER ', answer: '', end: '\r'},
                '3. (ENTER) · Please press ENTER'],
            [9, {prompt: 'Enter the Reactance Dial reading (uncorrected and with sign): \n' +
                '(Note that the program will do the division by 18.367 Mhz)   ',
            answer: '', end: ''}, '10. (end of input) · …reading (uncorrected and with sign):'],
        ];
        for (const [index, typed, label] of cases) {
            assert.equal(retypeLabel(index, typed), label);
            assert.ok(label.length <= 60, label);
        }
    });
    test('each answer typed again as it ended: ENTER, or the end of input', () => {
        assert.equal(keysFor({answer: '19.308', end: '\n'}), '19.308' + CONTROL.ENTER);
        assert.equal(keysFor({answer: '5', end: ''}), '5' + CONTROL.END_OF_INPUT);
        assert.equal(keysFor({answer: '', end: ''}), CONTROL.END_OF_INPUT);
    });
    test('all but the last answer is chosen at first', () => {
        assert.deepEqual([0, 1, 2, 11].map(firstChoice), [0, 0, 0, 9]);
    });
});

describe('typing kept answers again', () => {
    // Everything nextKeys gives until it has nothing more, each typed as a
    // kept answer, with whether the answer's warning would be held back.
    const typeAll = () => {
        const typed = [];
        for (let keys = nextKeys(); keys !== null; keys = nextKeys()) {
            typeAsKept((k) => typed.push([k, retyping()]), keys);
        }
        return typed;
    };
    test('a run\'s answers in turn as they ended, then Type all\'s until its first null', () => {
        resetRetyping([{answer: '20', end: '\n'}, {answer: '5', end: ''}]);
        const sweep = ['19.308', '', null, 'never'];
        typeAllFrom(() => sweep.shift());
        assert.deepEqual(typeAll(), [['20' + CONTROL.ENTER, true], ['5' + CONTROL.END_OF_INPUT, true],
            ['19.308' + CONTROL.ENTER, true], [CONTROL.ENTER, true]]);
        assert.equal(nextKeys(), null);
        assert.equal(retyping(), false, 'an answer typed by hand after them is warned of');
        assert.deepEqual(sweep, ['never']);
    });
    test('the last answer kept is typed as kept too', () => {
        resetRetyping([{answer: '0,66', end: '\n'}]);
        assert.deepEqual(typeAll(), [['0,66' + CONTROL.ENTER, true]]);
    });
    test('a new run forgets what the last one had still to type', () => {
        resetRetyping([{answer: '20', end: '\n'}]);
        typeAllFrom(() => '1');
        resetRetyping();
        assert.equal(retyping(), false);
        assert.equal(nextKeys(), null);
    });
    test('a kept answer whose typing fails leaves later answers warned of', () => {
        resetRetyping();
        assert.throws(() => typeAsKept(() => {
            throw new Error('no terminal');
        }, '20'));
        assert.equal(retyping(), false);
    });
});
