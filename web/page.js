// The page's console: xterm.js draws the screen, and the line editing of a
// terminal in canonical mode sits on top of it. Typed characters are echoed
// at the cursor, Backspace edits the line being typed, ENTER hands the line
// with its line end to the program, and Ctrl-D on an empty line ends input.
// Lines typed while the program is busy are kept and answered in turn, one
// line per read, so the program sees an interactive console exactly as on a
// Linux terminal. Each run is a new instance of the WebAssembly module.
/* global Terminal, createCoaxzo */
(function () {
    'use strict';

    const COLUMNS = 80;
    const ROWS = 25;
    const END_OF_INPUT = null;
    const encoder = new TextEncoder();

    const term = new Terminal({
        cols: COLUMNS,
        rows: ROWS,
        convertEol: true,  // the program ends lines with LF alone
        screenReaderMode: true,
        scrollback: 2000,
        cursorBlink: true,
        fontFamily: 'ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace',
        fontSize: 15,
    });
    const consoleElement = document.getElementById('console');
    const statusElement = document.getElementById('status');
    const againButton = document.getElementById('again');
    term.open(consoleElement);

    // A touch keyboard for typing answers: no capitals, no corrections.
    // Plain text rather than a number pad, which on some phones has no
    // minus sign for a negative dial reading, and no Q to quit.
    const input = term.textarea;
    input.setAttribute('inputmode', 'text');
    input.setAttribute('autocapitalize', 'off');
    input.setAttribute('autocorrect', 'off');
    input.setAttribute('autocomplete', 'off');
    input.setAttribute('spellcheck', 'false');
    input.setAttribute('enterkeyhint', 'enter');
    consoleElement.addEventListener('click', () => term.focus());
    consoleElement.addEventListener('touchend', () => term.focus());

    // ---------------------------------------------------------------------
    // Font size: 80 columns fit the width there is
    // ---------------------------------------------------------------------

    // Width of one monospace character per pixel of font size.
    function characterWidthRatio() {
        const context = document.createElement('canvas').getContext('2d');
        context.font = '100px ' + term.options.fontFamily;
        return context.measureText('M'.repeat(10)).width / 1000;
    }

    function fitFont() {
        const available = document.documentElement.clientWidth - 40;
        const size = Math.floor(available / (COLUMNS * characterWidthRatio()));
        term.options.fontSize = Math.max(6, Math.min(18, size));
    }
    window.addEventListener('resize', fitFont);
    fitFont();

    // ---------------------------------------------------------------------
    // Line discipline
    // ---------------------------------------------------------------------

    let run = null;          // the current run, see startRun
    let editing = [];        // characters of the line being typed
    let lastWasReturn = false;

    // Hands a finished line (or the end of input) to the current run.
    function submit(line) {
        if (run === null || run.ended) {
            return;
        }
        run.lines.push(line);
        deliver(run);
    }

    // Answers the run's waiting read with its next line, if there is one.
    // A read takes at most one line; a line longer than the read's room is
    // handed over in parts, as a terminal does.
    function deliver(target) {
        if (target.waiting === null || target.lines.length === 0) {
            return;
        }
        const {view, resolve} = target.waiting;
        target.waiting = null;
        const line = target.lines.shift();
        if (line === END_OF_INPUT) {
            resolve(0);
            return;
        }
        let bytes = encoder.encode(line);
        if (bytes.length > view.length) {
            target.lines.unshift(new TextDecoder().decode(bytes.subarray(view.length)));
            bytes = bytes.subarray(0, view.length);
        }
        view.set(bytes);
        resolve(bytes.length);
    }

    // Acts on one typed character; once the run has ended, nothing reads.
    function key(character) {
        if (run === null || run.ended) {
            return;
        }
        const wasReturn = lastWasReturn;
        lastWasReturn = character === '\r';
        if (character === '\n' && wasReturn) {
            return;  // CR LF from a paste is one ENTER
        }
        if (character === '\r' || character === '\n') {
            term.write('\r\n');
            submit(editing.join('') + '\n');
            editing = [];
        } else if (character === '\x7f' || character === '\b') {
            if (editing.length > 0) {
                editing.pop();
                term.write('\b \b');
            }
        } else if (character === '\x04') {
            // Ctrl-D: on an empty line the end of input, otherwise the line
            // so far without a line end.
            submit(editing.length === 0 ? END_OF_INPUT : editing.join(''));
            editing = [];
        } else if (character >= ' ') {
            editing.push(character);
            term.write(character);
        }
    }

    term.onData((data) => {
        for (const character of data) {
            key(character);
        }
    });
    document.getElementById('end-input').addEventListener('click', () => {
        key('\x04');
        term.focus();
    });

    // ---------------------------------------------------------------------
    // Runs
    // ---------------------------------------------------------------------

    const STATUS_WORDS = {
        0: 'The measurement has ended (status 0): the loss was printed, or Q was chosen.',
        1: 'The measurement has ended (status 1): input ended before the run finished, ' +
            'or a result could not be calculated.',
    };

    // Starts a new measurement in a new instance of the module. An earlier
    // instance may still be parked in a read that will never be answered;
    // its run is no longer current, so nothing it does reaches the screen.
    async function startRun() {
        const thisRun = {lines: [], waiting: null, ended: false};
        run = thisRun;
        editing = [];
        term.reset();
        statusElement.textContent = '';
        againButton.hidden = true;
        window.coaxzoLog = '';
        const module = await createCoaxzo({
            coaxzoInteractive: true,
            coaxzoRead: (view) => new Promise((resolve) => {
                thisRun.waiting = {view, resolve};
                deliver(thisRun);
            }),
            coaxzoWrite: (bytes) => {
                if (run === thisRun) {
                    term.write(bytes);
                    window.coaxzoLog += new TextDecoder().decode(bytes);
                }
                return bytes.length;
            },
        });
        let status;
        try {
            status = await module.ccall('main', 'number', [], [], {async: true});
        } catch (error) {
            status = typeof error.status === 'number' ? error.status : 1;
        }
        thisRun.ended = true;
        if (run !== thisRun) {
            return;
        }
        // xterm draws asynchronously: say it has ended once the last text
        // is on the screen.
        term.write('', () => {
            statusElement.textContent = STATUS_WORDS[status] ||
                'The measurement has ended (status ' + status + ').';
            window.coaxzoStatus = status;
            againButton.hidden = false;
        });
    }

    againButton.addEventListener('click', () => {
        startRun();
        term.focus();
    });

    // The screen as text, one string per row, for tests and for copying.
    window.coaxzoScreen = () => {
        const buffer = term.buffer.active;
        const rows = [];
        for (let y = buffer.viewportY; y < buffer.viewportY + ROWS; y++) {
            const line = buffer.getLine(y);
            rows.push(line ? line.translateToString(true) : '');
        }
        return rows;
    };

    term.focus();
    startRun();
})();
