// The console: xterm.js draws the screen; on it sits the line editing of a
// terminal in canonical mode, with the keys of a line editor. Typed
// characters are echoed at the cursor, ENTER hands the line with its line
// end on, Ctrl-D on an empty line ends input. The program's lines are
// wrapped at blanks to the columns the screen has room for, and wrapped
// again when the screen changes.
import {FONT_FAMILY, fitToPage, visibleArea} from './console_fit.js';
import {CONTROL, DRAW, splitKeys} from './keys.js';
import {editKey, erase, insert, newEditor, setAnswer, take} from './line_editor.js';
import {rowsText, wrapRows} from './line_wrap.js';

const KEEP_LINES = 400;  // lines kept for redrawing the screen

const $ = (id) => document.getElementById(id);
const consoleElement = $('console');
const consoleArea = $('console-area');
const controls = $('controls');

// ---------------------------------------------------------------------------
// The terminal
// ---------------------------------------------------------------------------

// Sized before it opens, as the first screen was: it takes that screen's
// place without a change of font or size.
const size = window.coaxzoBoot ? window.coaxzoBoot.size : fitToPage();
const term = new Terminal({
    cols: size.columns,
    rows: size.rows,
    screenReaderMode: true,
    scrollback: 2000,
    cursorBlink: true,
    fontFamily: FONT_FAMILY,
    fontSize: size.font,
});
const firstScreen = document.getElementById('first-screen');
firstScreen.classList.add('over-terminal');
term.open(consoleElement);

// The first screen stays over the terminal until the terminal has drawn
// the program's own, in the frame it draws it.
const swapped = term.onRender(() => {
    if (screen.lines.length > 0) {
        firstScreen.remove();
        swapped.dispose();
    }
});

// Tab is left to the browser, so that it moves on from the console to the
// rest of the page; the program has no use for it.
term.attachCustomKeyEventHandler((event) => event.key !== 'Tab');

// A touch keyboard for typing answers: no capitals, no corrections. Plain
// text rather than a number pad, which on some phones has no minus sign
// for a negative dial reading, and no Q to quit.
const input = term.textarea;
input.setAttribute('inputmode', 'text');
input.setAttribute('autocapitalize', 'off');
input.setAttribute('autocorrect', 'off');
input.setAttribute('autocomplete', 'off');
input.setAttribute('spellcheck', 'false');
input.setAttribute('enterkeyhint', 'enter');
input.setAttribute('aria-label', 'Answer to the console\'s prompt');
consoleElement.addEventListener('click', () => term.focus());
consoleElement.addEventListener('touchend', () => term.focus());

// ---------------------------------------------------------------------------
// The screen: logical lines, wrapped at blanks
// ---------------------------------------------------------------------------

const screen = {
    lines: [],       // finished lines: the program's, and the echoed answers
    current: '',     // the line being written, without the answer being typed
    cursorRow: 0,    // the row of the current line that holds the cursor
};

// Up recalls answers of earlier runs too: a slip in one run costs no
// retyping in the next.
const recalled = [];
let editor = newEditor(recalled);

// Answers kept from before the page was opened (a reload among them), for
// Up to recall as if typed in this page.
export function recallAnswers(answers) {
    const editorBefore = newEditor([]);
    for (const answer of answers) {
        setAnswer(editorBefore, answer);
        take(editorBefore);
    }
    recalled.splice(0, 0, ...editorBefore.earlier);
}

// The escape sequences that draw the current line again, with the answer
// being typed after it and the cursor at the editing point. The last
// column is left free while a line can still grow, so that the cursor
// always has a cell. A finished line uses every column.
function drawCurrent(finished) {
    const text = screen.current + (finished ? '' : editor.text.join(''));
    const width = finished ? term.cols : term.cols - 1;
    const rows = wrapRows(text, width);
    let out = DRAW.up(screen.cursorRow) + DRAW.rowStart + DRAW.clearBelow +
        rows.map(([start, end]) => text.slice(start, end)).join(DRAW.newLine);
    screen.cursorRow = rows.length - 1;
    if (!finished) {
        const at = screen.current.length + editor.cursor;
        let row = rows.length - 1;
        while (row > 0 && rows[row][0] > at) {
            row--;
        }
        const column = Math.min(at - rows[row][0], width);
        out += DRAW.up(rows.length - 1 - row) + DRAW.rowStart + DRAW.right(column);
        screen.cursorRow = row;
    }
    return out;
}

// Keeps a finished line, and no more of them than a redraw needs.
function keepLine(line) {
    screen.lines.push(line);
    if (screen.lines.length > KEEP_LINES) {
        screen.lines.splice(0, screen.lines.length - KEEP_LINES);
    }
}

// Ends the current line: it joins the finished lines.
function finishLine() {
    const out = drawCurrent(true) + DRAW.newLine;
    keepLine(screen.current);
    screen.current = '';
    screen.cursorRow = 0;
    return out;
}

// Everything is drawn at the bottom of the view, as a terminal shows what
// is written to it. (xterm follows only while its view is at the bottom,
// and only keys typed at it bring it back: a redraw for new columns, or
// answers the page types for the user, would stay out of view.)
const toBottom = () => {
    term.scrollToBottom();
    // Once more after xterm has sized its scroll area for the new rows:
    // until then the view cannot reach the bottom.
    requestAnimationFrame(() => term.scrollToBottom());
};
const draw = (text) => term.write(text, toBottom);

// Shows text that the program wrote. The first part continues the line on
// the screen and draws it again; the lines after it are new and written
// once, as they stand.
export function showOutput(text) {
    const parts = text.split('\n');
    screen.current += parts[0];
    if (parts.length === 1) {
        draw(drawCurrent(false));
        return;
    }
    let out = finishLine();
    for (const line of parts.slice(1, -1)) {
        out += (line === '' ? '' : rowsText(line, term.cols).join(DRAW.newLine)) + DRAW.newLine;
        keepLine(line);
    }
    screen.current = parts[parts.length - 1];
    draw(out + drawCurrent(false));
}

// Draws the whole screen again for new columns.
function redrawAll() {
    term.reset();
    let out = '';
    for (const line of screen.lines) {
        out += rowsText(line, term.cols).join(DRAW.newLine) + DRAW.newLine;
    }
    screen.cursorRow = 0;
    draw(out + drawCurrent(false));
}

// The screen as text, one string per row, for tests and for copying.
export function screenRows() {
    const buffer = term.buffer.active;
    const rows = [];
    for (let y = buffer.viewportY; y < buffer.viewportY + term.rows; y++) {
        const line = buffer.getLine(y);
        rows.push(line ? line.translateToString(true) : '');
    }
    return rows;
}

// Calls done once xterm has drawn everything written so far.
export const afterDrawn = (done) => term.write('', done);

export const focusConsole = () => term.focus();
export const consoleHasFocus = () => document.activeElement === input;

// ---------------------------------------------------------------------------
// Fitting the console to the screen
// ---------------------------------------------------------------------------

// Fits the console to what is visible, when the window, the phone's way
// up or its keyboard changes.
function fitConsole() {
    const {font, columns, rows} = fitToPage();
    if (term.options.fontSize !== font) {
        term.options.fontSize = font;
    }
    if (columns !== term.cols || rows !== term.rows) {
        const newColumns = columns !== term.cols;
        term.resize(columns, rows);
        if (newColumns) {
            redrawAll();
        }
    }
    keepConsoleInView();
}

// Scrolls the page so that the console and its controls are inside the
// visible area, the prompt at its bottom first. What stands under the
// controls (the offer to retype) may be scrolled to.
export function keepConsoleInView() {
    const area = visibleArea();
    const top = consoleArea.getBoundingClientRect().top;
    const bottom = controls.getBoundingClientRect().bottom;
    if (bottom > area.top + area.height) {
        window.scrollBy(0, bottom - (area.top + area.height));
    } else if (top < area.top) {
        window.scrollBy(0, top - area.top);
    }
}

let fitPending = false;
export function scheduleFit() {
    if (!fitPending) {
        fitPending = true;
        requestAnimationFrame(() => {
            fitPending = false;
            fitConsole();
        });
    }
}
window.addEventListener('resize', scheduleFit);
window.addEventListener('orientationchange', scheduleFit);
if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', scheduleFit);
}

// ---------------------------------------------------------------------------
// Line editing
// ---------------------------------------------------------------------------

// What the keys hand on: a finished line (its answer), or the end of input
// with what was typed before Ctrl-D. check(answer) may hold an answer back
// with a warning; the same answer sent again goes through.
const handlers = {line: () => {}, endOfInput: () => {}, check: () => '', warn: () => {}};
let accepting = false;  // false once the run has ended: nothing reads
let lastWasReturn = false;
let heldBack = null;    // the answer last held back by a warning

export function onKeys(callbacks) {
    Object.assign(handlers, callbacks);
}

export function acceptKeys(accept) {
    accepting = accept;
    if (!accept) {
        withdrawWarning();
    }
}

function redrawAnswer() {
    draw(drawCurrent(false));
}

// Puts text in place of the answer being typed, as if typed.
export function typeAnswer(text) {
    setAnswer(editor, text);
    redrawAnswer();
}

// Types text as the answer and sends it, as ENTER does (an answer that
// draws a warning is held back once, as typed by hand).
export function sendAnswer(text) {
    typeAnswer(text);
    enter();
}

// ENTER: the answer is sent with its line end, unless a warning holds it
// back once.
function enter() {
    const answer = editor.text.join('');
    const warning = answer === heldBack ? '' : handlers.check(answer);
    if (warning !== '') {
        heldBack = answer;
        handlers.warn(warning);
        return;
    }
    heldBack = null;
    handlers.warn('');
    take(editor);
    screen.current += answer;
    draw(finishLine());
    handlers.line(answer);
}

// A warning said of an answer no longer stands once the answer changes
// or goes.
function withdrawWarning() {
    if (heldBack !== null) {
        heldBack = null;
        handlers.warn('');
    }
}

// Ctrl-D: on an empty line the end of input, otherwise the line so far
// without a line end.
function endOfInput() {
    withdrawWarning();
    const answer = take(editor);
    screen.current += answer;
    handlers.endOfInput(answer);
    redrawAnswer();
}

// Acts on one typed character.
function key(character) {
    const wasReturn = lastWasReturn;
    lastWasReturn = character === CONTROL.ENTER;
    if (character === CONTROL.LINE_FEED && wasReturn) {
        return;  // CR LF from a paste is one ENTER
    }
    if (character === CONTROL.ENTER || character === CONTROL.LINE_FEED) {
        enter();
    } else if (character === CONTROL.ERASE || character === CONTROL.BACKSPACE) {
        if (erase(editor)) {
            withdrawWarning();
            redrawAnswer();
        }
    } else if (character === CONTROL.KILL_LINE) {
        withdrawWarning();
        typeAnswer([]);
    } else if (character === CONTROL.END_OF_INPUT) {
        endOfInput();
    } else if (character >= ' ') {
        withdrawWarning();
        insert(editor, character);
        redrawAnswer();
    }
}

// Keys as the terminal sends them, or as the page types them for the user.
export function typeKeys(data) {
    if (!accepting) {
        return;
    }
    for (const {name, character} of splitKeys(data)) {
        if (character !== undefined) {
            key(character);
        } else if (editKey(editor, name)) {
            lastWasReturn = false;
            redrawAnswer();
        }
    }
}
term.onData(typeKeys);

// A new run: an empty screen and answer; Up still recalls earlier runs'
// answers.
export function reset() {
    screen.lines = [];
    screen.current = '';
    screen.cursorRow = 0;
    editor = newEditor(recalled);
    lastWasReturn = false;
    heldBack = null;
    handlers.warn('');
    term.reset();
}
