// What the sweep part decides without the page: which answer the program
// asks for now, what a file's name says of its ports, how large a file is
// read, and what a sweep's resonances say of the box it was put in.

// The largest sweep file read: 100,000 points of a two-port file at about
// 150 bytes a point, with room.
export const MOST_FILE_BYTES = 32 * 1024 * 1024;

// Why a file of size bytes is refused before it is read.
export const tooLargeWords = (size) => 'the file is ' + (size / 1048576).toFixed(1) +
    ' MB; the page reads sweep files of up to ' + MOST_FILE_BYTES / 1048576 +
    ' MB (100,000 points).';

// How many ports a file's name says it has: .s2p two (in any case), else one.
export const portsOf = (name) => Number((/\.s(\d)p$/i.exec(name) || [0, 1])[1]);

// What the program asks for at its prompt (the text after its last line
// end), the record telling the bridge's first frequency from its second:
// 'pause' for an ENTER, a field's name, or null when the prompt is none of
// the dialogue's.
export function askedNow(prompt, known) {
    const rules = [
        [/Please press ENTER *$/, 'pause'],
        [/nominal frequency of interest/, 'f0'],
        [/frequency, fn \(in MHz\)/, 'fn'],
        [/frequency, fn\+2 \(in MHz\)/, 'fnplus2'],
        [/Resistance portion/, known('Rf1') || known('Xf1raw') ? 'Rf2' : 'Rf1'],
        [/will do the division by/, known('Xf1raw') || known('Rf2') ? 'Xf2raw' : 'Xf1raw'],
        [/length of the line \(in feet\)/, 'Feet'],
        [/1 through 9 or enter Q/, 'waves'],
        [/measured R in ohms/, 'Ri'],
    ];
    const rule = rules.find(([pattern]) => pattern.test(prompt));
    return rule ? rule[1] : null;
}

// What a box's sweep says of the cable's far end when that is not what
// the box is for: box 'shorted', 'open' or 'terminated'; end what the
// sweep says ('shorted', 'open', 'flat' for a |Z| that hardly swings, or
// ''). '' when all is as the box expects.
export function farEndWords(box, end) {
    if (box === 'terminated') {
        return end === 'shorted' || end === 'open' ? 'Its |Z| swings through resonances as ' +
            'a ' + end + ' cable\'s does: is the resistor on the far end?' : '';
    }
    if (end === 'flat') {
        return 'Its |Z| hardly swings: is this the terminated sweep?';
    }
    if (box === 'shorted' && end === 'open') {
        return 'Its resonances lie at odd quarter waves, as an open cable\'s do: is this the ' +
            'open sweep? They are not counted or typed.';
    }
    if (box === 'open' && end === 'shorted') {
        return 'Its resonances lie at whole half waves, as a shorted cable\'s do: is this the ' +
            'shorted sweep?';
    }
    return '';
}

// Which box each of the files dropped on the part goes to, by name: one
// that says short, open or load (or their usual short forms) goes to that
// box; the rest fill the empty boxes in order, then the shorted one.
// filled: whether each box (shorted, open, terminated) holds a sweep.
export function boxesFor(names, filled) {
    const said = (name) => {
        const plain = name.toLowerCase().replace(/\.[^.]*$/, '');
        if (/short|(^|[^a-z])sc([^a-z]|$)/.test(plain)) {
            return 0;
        }
        if (/open|(^|[^a-z])oc([^a-z]|$)/.test(plain)) {
            return 1;
        }
        if (/load|term|match|50ohm|75ohm/.test(plain)) {
            return 2;
        }
        return -1;
    };
    const taken = filled.slice();
    const boxes = names.map(said);
    boxes.forEach((box) => {
        if (box >= 0) {
            taken[box] = true;
        }
    });
    return boxes.map((box) => {
        if (box >= 0) {
            return box;
        }
        const empty = taken.indexOf(false);
        if (empty >= 0) {
            taken[empty] = true;
            return empty;
        }
        return 0;
    });
}
