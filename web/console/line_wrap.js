// The program's lines wrapped to the columns the screen has room for: at
// blanks, never inside a word or a number, and never inside a complex
// number: not between its resistance and "+j", nor between "+j" and the
// reactance after it.

// Where a row may end: at a blank, but not one on either side of "+j",
// which binds the two parts of an impedance together.
function breakBefore(text, from, start) {
    const beforePlusJ = (at) => {
        let next = at;
        while (text[next] === ' ') {
            next++;
        }
        return text.startsWith('+j', next);
    };
    let end = text.lastIndexOf(' ', from);
    while (end > start && (text.slice(end - 2, end) === '+j' || beforePlusJ(end))) {
        end = text.lastIndexOf(' ', end - 1);
    }
    return end;
}

// Where text breaks into rows of at most width characters: at a blank when
// there is one, and only a word longer than a row is cut. The blanks at a
// break are not carried to the next row. Returns [start, end) pairs.
export function wrapRows(text, width) {
    const rows = [];
    let start = 0;
    while (text.length - start > width) {
        let end = breakBefore(text, start + width, start);
        if (end <= start) {
            end = start + width;
            rows.push([start, end]);
            start = end;
            continue;
        }
        rows.push([start, end]);
        start = end;
        while (start < text.length && text[start] === ' ') {
            start++;
        }
    }
    rows.push([start, text.length]);
    return rows;
}

// The rows' text.
export function rowsText(text, width) {
    return wrapRows(text, width).map(([start, end]) => text.slice(start, end));
}
