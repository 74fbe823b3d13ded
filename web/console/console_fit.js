// How big the console is: the font (at least 14 px), the columns (up to
// 80) and the rows (up to 25) that fit what is visible, the on-screen
// keyboard taken away; and what a console of that size shows of the
// program's first screen. The page's first screen (page_boot.js) and its
// terminal (console_screen.js) are sized by the same rules, so that one
// takes the other's place without a change of size.
import {rowsText} from './line_wrap.js';

const MAX_COLUMNS = 80;
const MAX_ROWS = 25;
const MIN_COLUMNS = 20;
const MIN_ROWS = 4;
const MIN_FONT = 14;
const MAX_FONT = 18;
export const FONT_FAMILY = 'ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace';

const clamp = (value, low, high) => Math.max(low, Math.min(high, value));

// The font, columns and rows for room pixels across and height down, with
// characters ratio × the font size wide and lineHeight(font) high, below
// which stand controls pixels of controls.
export function chooseSize({room, height, ratio, controls, lineHeight}) {
    const font = clamp(Math.floor(room / (MAX_COLUMNS * ratio)), MIN_FONT, MAX_FONT);
    const columns = clamp(Math.floor(room / (font * ratio)), MIN_COLUMNS, MAX_COLUMNS);
    const rows = clamp(Math.floor((height - controls - 16) / lineHeight(font)), MIN_ROWS,
        MAX_ROWS);
    return {font, columns, rows};
}

// What a console of columns and rows shows of text written to it from an
// empty screen: each finished line wrapped at blanks to the columns, the
// line still being written to one column less (the cursor's), and the last
// rows of them.
export function screenOf(text, columns, rows) {
    const lines = text.split('\n');
    const current = lines.pop();
    const shown = [];
    for (const line of lines) {
        shown.push(...rowsText(line, columns));
    }
    shown.push(...rowsText(current, columns - 1));
    return shown.slice(-rows);
}

// ---------------------------------------------------------------------------
// Measured in the page
// ---------------------------------------------------------------------------

// Width of one monospace character per pixel of font size, measured once.
let widthRatio = 0;
function characterWidthRatio() {
    if (widthRatio === 0) {
        const context = document.createElement('canvas').getContext('2d');
        context.font = '100px ' + FONT_FAMILY;
        widthRatio = context.measureText('M'.repeat(10)).width / 1000;
    }
    return widthRatio;
}

// The height of a line of the font, as the terminal measures its cells.
const heights = new Map();
function cellHeight(font) {
    if (!heights.has(font)) {
        const probe = document.createElement('span');
        probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre;' +
            'line-height:normal;font-family:' + FONT_FAMILY + ';font-size:' + font + 'px';
        probe.textContent = 'W';
        document.body.append(probe);
        heights.set(font, probe.getBoundingClientRect().height || font * 1.2);
        probe.remove();
    }
    return heights.get(font);
}

// What is visible of the page: the on-screen keyboard and the zoom taken
// away.
export function visibleArea() {
    const view = window.visualViewport;
    return {
        width: Math.min(document.documentElement.clientWidth, view ? view.width : Infinity),
        height: view ? view.height : window.innerHeight,
        top: view ? view.offsetTop : 0,
    };
}

// The console's size for the page as it is laid out now.
export function fitToPage() {
    const area = visibleArea();
    const beside = window.matchMedia('(min-width: 1200px)').matches;
    const style = getComputedStyle(document.body);
    const padding = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
    return chooseSize({
        room: (beside ? area.width - 480 : area.width) - padding - 12,
        height: area.height,
        ratio: characterWidthRatio(),
        controls: document.getElementById('controls').offsetHeight,
        lineHeight: cellHeight,
    });
}
