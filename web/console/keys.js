// The keys a terminal sends, by name: the control characters the line
// editor acts on, and the escape sequences of the editing keys. Every other
// escape sequence is dropped whole, so that none of it reaches an answer.

export const CONTROL = Object.freeze({
    ENTER: '\r',
    LINE_FEED: '\n',
    BACKSPACE: '\b',
    ERASE: '\x7f',         // what most terminals send for Backspace
    KILL_LINE: '\x15',     // Ctrl-U
    END_OF_INPUT: '\x04',  // Ctrl-D
    ESCAPE: '\x1b',
});

// What the console writes to the terminal to draw a line again: the
// cursor up or right by some cells, back to the row's start, and the
// screen cleared from the cursor on.
const CSI = CONTROL.ESCAPE + '[';
export const DRAW = Object.freeze({
    up: (cells) => (cells > 0 ? CSI + cells + 'A' : ''),
    right: (cells) => (cells > 0 ? CSI + cells + 'C' : ''),
    rowStart: '\r',
    clearBelow: CSI + 'J',
    newLine: '\r\n',
});

const SEQUENCES = Object.freeze({
    '\x1b[D': 'left', '\x1bOD': 'left',
    '\x1b[C': 'right', '\x1bOC': 'right',
    '\x1b[H': 'home', '\x1bOH': 'home', '\x1b[1~': 'home', '\x1b[7~': 'home',
    '\x1b[F': 'end', '\x1bOF': 'end', '\x1b[4~': 'end', '\x1b[8~': 'end',
    '\x1b[3~': 'delete',
    '\x1b[A': 'up', '\x1bOA': 'up',
    '\x1b[B': 'down', '\x1bOB': 'down',
});

// Length of the escape sequence that starts at data[at]: a control
// sequence runs to its final byte, SS3 takes one character, Alt with a key
// one, and a lone Escape is itself.
export function escapeLength(data, at) {
    if (at + 1 >= data.length) {
        return 1;
    }
    if (data[at + 1] === '[') {
        let end = at + 2;
        while (end < data.length && !(data.charCodeAt(end) >= 0x40 &&
                                     data.charCodeAt(end) <= 0x7e)) {
            end++;
        }
        return Math.min(end + 1, data.length) - at;
    }
    return data[at + 1] === 'O' ? Math.min(3, data.length - at) : 2;
}

// What the terminal sent, as a list of keys: {name} for an editing key,
// {name: null} for a sequence that is dropped, {character} for the rest.
export function splitKeys(data) {
    const keys = [];
    for (let at = 0; at < data.length;) {
        if (data[at] === CONTROL.ESCAPE) {
            const length = escapeLength(data, at);
            keys.push({name: SEQUENCES[data.slice(at, at + length)] || null});
            at += length;
        } else {
            keys.push({character: data[at]});
            at++;
        }
    }
    return keys;
}
