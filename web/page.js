// The page: the console program in a console of its own, and around it a
// bench companion that keeps the readings and results of the measurement,
// says how close each result is, and keeps earlier measurements.
//
// The console: xterm.js draws the screen; on it sits the line editing of a
// terminal in canonical mode, with the keys of a line editor. Typed
// characters are echoed at the cursor, ENTER hands the line with its line
// end to the program, Ctrl-D on an empty line ends input, and lines typed
// while the program is busy are answered in turn, one line per read, so the
// program sees an interactive console exactly as on a Linux terminal. The
// program's lines are wrapped at blanks to the columns the screen has room
// for, never inside a word or a number, and wrapped again when the screen
// changes. Each run is a new instance of the WebAssembly module.
//
// The companion: the numbers come from the program's own record, read from
// the module's memory, and every figure beyond them (how close each is, the
// corrections, the helpers) from the analysis, compiled from the same C++
// into a module of its own. Nothing is read back from the screen's text.
/* global Terminal, createCoaxzo */
(function () {
    'use strict';

    const VERSION = '@VERSION@';
    const MAX_COLUMNS = 80;
    const MAX_ROWS = 25;
    const MIN_COLUMNS = 20;
    const MIN_ROWS = 4;
    const MIN_FONT = 14;
    const MAX_FONT = 18;
    const KEEP_LINES = 400;          // lines kept for redrawing the screen
    const SESSION_LIMIT = 1 << 20;   // characters of a session kept for the report
    const END_OF_INPUT = null;
    const encoder = new TextEncoder();
    const decoder = new TextDecoder();

    const $ = (id) => document.getElementById(id);
    const consoleElement = $('console');
    const consoleArea = $('console-area');
    const controls = $('controls');
    const statusElement = $('status');
    const againButton = $('again');
    const endInputButton = $('end-input');

    // One object for tests and for copying the screen: the program's output
    // so far, the last run's status, and the screen's rows.
    const hooks = {log: '', status: null, screen: null};
    window.coaxzo = hooks;

    // ---------------------------------------------------------------------
    // The terminal
    // ---------------------------------------------------------------------

    const term = new Terminal({
        cols: MAX_COLUMNS,
        rows: MAX_ROWS,
        screenReaderMode: true,
        scrollback: 2000,
        cursorBlink: true,
        fontFamily: 'ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace',
        fontSize: 15,
    });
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
    input.setAttribute('aria-label', 'Answer to the console\'s prompt');
    consoleElement.addEventListener('click', () => term.focus());
    consoleElement.addEventListener('touchend', () => term.focus());

    // ---------------------------------------------------------------------
    // The screen: logical lines, wrapped at blanks
    // ---------------------------------------------------------------------

    const screen = {
        lines: [],       // finished lines: the program's, and the echoed answers
        current: '',     // the line being written, without the answer being typed
        cursorRow: 0,    // the row of the current line that holds the cursor
    };

    // Where a row may end: at a blank, but not the one after "+j", which
    // belongs to the reactance that follows it.
    function breakBefore(text, from, start) {
        let end = text.lastIndexOf(' ', from);
        while (end > start && text.slice(end - 2, end) === '+j') {
            end = text.lastIndexOf(' ', end - 3);
        }
        return end;
    }

    // Where text breaks into rows of at most width characters: at a blank
    // when there is one, and only a word longer than a row is cut. The
    // blanks at a break are not carried to the next row. Returns [start,
    // end) pairs.
    function wrapRows(text, width) {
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

    function rowsText(text, width) {
        return wrapRows(text, width).map(([start, end]) => text.slice(start, end));
    }

    // The escape sequences that draw the current line again, with the
    // answer being typed after it and the cursor at the editing point. The
    // last column is left free while a line can still grow, so that the
    // cursor always has a cell. A finished line uses every column.
    function drawCurrent(finished) {
        const text = screen.current + (finished ? '' : editor.text.join(''));
        const width = finished ? term.cols : term.cols - 1;
        const rows = wrapRows(text, width);
        let out = screen.cursorRow > 0 ? '\x1b[' + screen.cursorRow + 'A' : '';
        out += '\r\x1b[J' + rows.map(([start, end]) => text.slice(start, end)).join('\r\n');
        screen.cursorRow = rows.length - 1;
        if (!finished) {
            const at = screen.current.length + editor.cursor;
            let row = rows.length - 1;
            while (row > 0 && rows[row][0] > at) {
                row--;
            }
            const column = Math.min(at - rows[row][0], width);
            if (row < rows.length - 1) {
                out += '\x1b[' + (rows.length - 1 - row) + 'A';
            }
            out += '\r' + (column > 0 ? '\x1b[' + column + 'C' : '');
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
        const out = drawCurrent(true) + '\r\n';
        keepLine(screen.current);
        screen.current = '';
        screen.cursorRow = 0;
        return out;
    }

    // Shows text that the program wrote.
    // The first part continues the line on the screen and draws it again;
    // the lines after it are new and written once, as they stand.
    function showOutput(text) {
        const parts = text.split('\n');
        screen.current += parts[0];
        if (parts.length === 1) {
            term.write(drawCurrent(false));
            return;
        }
        let out = finishLine();
        for (const line of parts.slice(1, -1)) {
            out += (line === '' ? '' : rowsText(line, term.cols).join('\r\n')) + '\r\n';
            keepLine(line);
        }
        screen.current = parts[parts.length - 1];
        term.write(out + drawCurrent(false));
    }

    // Draws the whole screen again for new columns.
    function redrawAll() {
        term.reset();
        let out = '';
        for (const line of screen.lines) {
            out += rowsText(line, term.cols).join('\r\n') + '\r\n';
        }
        screen.cursorRow = 0;
        term.write(out + drawCurrent(false));
    }

    function clearScreen() {
        screen.lines = [];
        screen.current = '';
        screen.cursorRow = 0;
        term.reset();
    }

    // True while the program waits for a line that has not been typed.
    Object.defineProperty(hooks, 'waiting', {
        get: () => run !== null && !run.ended && run.waiting !== null && run.lines.length === 0,
    });

    // The screen as text, one string per row, for tests and for copying.
    hooks.screen = () => {
        const buffer = term.buffer.active;
        const rows = [];
        for (let y = buffer.viewportY; y < buffer.viewportY + term.rows; y++) {
            const line = buffer.getLine(y);
            rows.push(line ? line.translateToString(true) : '');
        }
        return rows;
    };

    // ---------------------------------------------------------------------
    // Fitting the console to the screen
    // ---------------------------------------------------------------------

    const clamp = (value, low, high) => Math.max(low, Math.min(high, value));

    // Width of one monospace character per pixel of font size, measured
    // once.
    let widthRatio = 0;
    function characterWidthRatio() {
        if (widthRatio === 0) {
            const context = document.createElement('canvas').getContext('2d');
            context.font = '100px ' + term.options.fontFamily;
            widthRatio = context.measureText('M'.repeat(10)).width / 1000;
        }
        return widthRatio;
    }

    function rowHeight() {
        const row = consoleElement.querySelector('.xterm-rows > div');
        const height = row ? row.getBoundingClientRect().height : 0;
        return height > 0 ? height : term.options.fontSize * 1.2;
    }

    function visibleArea() {
        const view = window.visualViewport;
        return {
            width: Math.min(document.documentElement.clientWidth, view ? view.width : Infinity),
            height: view ? view.height : window.innerHeight,
            top: view ? view.offsetTop : 0,
        };
    }

    // Chooses the font (at least 14 px), the columns (up to 80) and the rows
    // (up to 25) so that the console and its controls fit what is visible,
    // the on-screen keyboard taken away.
    function fitConsole() {
        const area = visibleArea();
        const beside = window.matchMedia('(min-width: 1400px)').matches;
        const style = getComputedStyle(document.body);
        const padding = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
        const room = (beside ? area.width - 480 : area.width) - padding - 12;
        const ratio = characterWidthRatio();
        const font = clamp(Math.floor(room / (MAX_COLUMNS * ratio)), MIN_FONT, MAX_FONT);
        if (term.options.fontSize !== font) {
            term.options.fontSize = font;
        }
        const columns = clamp(Math.floor(room / (font * ratio)), MIN_COLUMNS, MAX_COLUMNS);
        const rows = clamp(Math.floor((area.height - controls.offsetHeight - 16) / rowHeight()),
            MIN_ROWS, MAX_ROWS);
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
    // visible area, the prompt at its bottom first.
    function keepConsoleInView() {
        const area = visibleArea();
        const box = consoleArea.getBoundingClientRect();
        if (box.bottom > area.top + area.height) {
            window.scrollBy(0, box.bottom - (area.top + area.height));
        } else if (box.top < area.top) {
            window.scrollBy(0, box.top - area.top);
        }
    }

    let fitPending = false;
    function scheduleFit() {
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

    // ---------------------------------------------------------------------
    // Line editing
    // ---------------------------------------------------------------------

    const editor = {
        text: [],        // characters of the answer being typed
        cursor: 0,       // where the next character goes
        earlier: [],     // this run's earlier answers, for Up and Down
        recalled: -1,    // which earlier answer is shown, or -1
        draft: [],       // what was typed before Up was pressed
    };
    let lastWasReturn = false;

    function resetEditor() {
        editor.text = [];
        editor.cursor = 0;
        editor.earlier = [];
        editor.recalled = -1;
        editor.draft = [];
    }

    function redrawAnswer() {
        term.write(drawCurrent(false));
    }

    function setAnswer(characters) {
        editor.text = characters.slice();
        editor.cursor = editor.text.length;
        redrawAnswer();
    }

    // Recalls an earlier answer: Up goes back, Down forward to the draft.
    function recall(step) {
        if (editor.earlier.length === 0) {
            return;
        }
        if (editor.recalled === -1) {
            if (step > 0) {
                return;
            }
            editor.draft = editor.text.slice();
            editor.recalled = editor.earlier.length;
        }
        const at = editor.recalled + step;
        if (at < 0) {
            return;
        }
        if (at >= editor.earlier.length) {
            editor.recalled = -1;
            setAnswer(editor.draft);
            return;
        }
        editor.recalled = at;
        setAnswer(Array.from(editor.earlier[at]));
    }

    // The keys a terminal sends as escape sequences; every other sequence
    // is dropped whole, so that none of it reaches an answer.
    const SEQUENCES = {
        '\x1b[D': 'left', '\x1bOD': 'left',
        '\x1b[C': 'right', '\x1bOC': 'right',
        '\x1b[H': 'home', '\x1bOH': 'home', '\x1b[1~': 'home', '\x1b[7~': 'home',
        '\x1b[F': 'end', '\x1bOF': 'end', '\x1b[4~': 'end', '\x1b[8~': 'end',
        '\x1b[3~': 'delete',
        '\x1b[A': 'up', '\x1bOA': 'up',
        '\x1b[B': 'down', '\x1bOB': 'down',
    };

    // Length of the escape sequence that starts at data[at]: a control
    // sequence runs to its final byte, SS3 takes one character, Alt with a
    // key one, and a lone Escape is itself.
    function escapeLength(data, at) {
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

    function editKey(name) {
        switch (name) {
        case 'left':
            editor.cursor = Math.max(0, editor.cursor - 1);
            break;
        case 'right':
            editor.cursor = Math.min(editor.text.length, editor.cursor + 1);
            break;
        case 'home':
            editor.cursor = 0;
            break;
        case 'end':
            editor.cursor = editor.text.length;
            break;
        case 'delete':
            editor.text.splice(editor.cursor, 1);
            break;
        case 'up':
            recall(-1);
            return;
        case 'down':
            recall(1);
            return;
        default:
            return;
        }
        redrawAnswer();
    }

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
        let line = target.lines.shift();
        if (line === END_OF_INPUT) {
            resolve(0);
            return;
        }
        if (typeof line === 'string') {
            line = encoder.encode(line);
        }
        if (line.length > view.length) {
            target.lines.unshift(line.subarray(view.length));
            line = line.subarray(0, view.length);
        }
        view.set(line);
        resolve(line.length);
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
            const answer = editor.text.join('');
            if (answer !== '') {
                editor.earlier.push(answer);
            }
            editor.recalled = -1;
            screen.current += answer;
            editor.text = [];
            editor.cursor = 0;
            term.write(finishLine());
            noteSession(answer + '\n');
            submit(answer + '\n');
        } else if (character === '\x7f' || character === '\b') {
            if (editor.cursor > 0) {
                editor.text.splice(--editor.cursor, 1);
                redrawAnswer();
            }
        } else if (character === '\x15') {
            setAnswer([]);  // Ctrl-U: the terminal's kill character
        } else if (character === '\x04') {
            // Ctrl-D: on an empty line the end of input, otherwise the line
            // so far without a line end.
            const answer = editor.text.join('');
            screen.current += answer;
            editor.text = [];
            editor.cursor = 0;
            noteSession(answer);
            submit(answer === '' ? END_OF_INPUT : answer);
            redrawAnswer();
        } else if (character >= ' ') {
            editor.text.splice(editor.cursor++, 0, character);
            redrawAnswer();
        }
    }

    term.onData((data) => {
        for (let at = 0; at < data.length;) {
            if (data[at] === '\x1b') {
                const length = escapeLength(data, at);
                editKey(SEQUENCES[data.slice(at, at + length)]);
                at += length;
            } else {
                key(data[at]);
                at++;
            }
        }
    });
    endInputButton.addEventListener('click', () => {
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

    let run = null;  // the current run, see startRun
    let companionReady = () => {};

    // What the session showed: the program's text and the answers, for the
    // saved report.
    function noteSession(text) {
        if (run !== null && run.session.length < SESSION_LIMIT) {
            run.session += text;
        }
    }

    // Starts a new measurement in a new instance of the module. Only the
    // current run reaches the screen and the panel; New measurement is
    // offered only once a run has ended.
    async function startRun() {
        const thisRun = {lines: [], waiting: null, ended: false, record: null, session: '',
            started: new Date(), status: null, saved: false};
        run = thisRun;
        resetEditor();
        clearScreen();
        statusElement.textContent = '';
        againButton.hidden = true;
        endInputButton.hidden = false;
        hooks.log = '';
        hooks.status = null;
        if (panel.current !== null || panel.announced.size > 0) {
            panel.reset();
        }
        const module = await createCoaxzo({
            coaxzoInteractive: true,
            coaxzoWatchRecord: (address, buffer) => {
                thisRun.record = {address, buffer};
            },
            coaxzoRead: (view) => new Promise((resolve) => {
                thisRun.waiting = {view, resolve};
                deliver(thisRun);
            }),
            coaxzoWrite: (bytes) => {
                if (run === thisRun) {
                    const text = decoder.decode(bytes);
                    showOutput(text);
                    hooks.log += text;
                    noteSession(text);
                    panel.schedule(thisRun);
                    companionReady();
                    if (document.activeElement === input || !thisRun.shown) {
                        thisRun.shown = true;
                        requestAnimationFrame(keepConsoleInView);
                    }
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
        thisRun.status = status;
        if (run !== thisRun) {
            return;
        }
        // xterm draws asynchronously: say it has ended once the last text
        // is on the screen.
        term.write('', () => {
            statusElement.textContent = STATUS_WORDS[status] ||
                'The measurement has ended (status ' + status + ').';
            endInputButton.hidden = true;
            againButton.hidden = false;
            panel.update(thisRun);
            measurements.keep(thisRun);
            hooks.status = status;
            scheduleFit();
        });
    }

    function begin() {
        startRun().catch((error) => {
            statusElement.textContent = 'The program could not start: ' + error;
        });
    }

    againButton.addEventListener('click', () => {
        begin();
        term.focus();
    });

    // ---------------------------------------------------------------------
    // The record and the analysis
    // ---------------------------------------------------------------------

    // The analysis is a module of its own, started once: the dialogue's
    // instance is suspended in a read whenever the page asks, and the
    // analysis is not in it.
    const analysis = {module: null, fields: [], size: 0, loading: null};

    // Runs work once the page has drawn what it has and is idle, so that
    // starting the analysis never delays the console.
    function whenSettled(work) {
        const later = () => setTimeout(work, 50);
        requestAnimationFrame(() => (window.requestIdleCallback ?
            window.requestIdleCallback(later, {timeout: 1000}) : later()));
    }

    // The analysis module's script waits in the page as plain text, so that
    // it costs nothing until it is wanted.
    function loadAnalysis() {
        if (analysis.loading === null) {
            if (typeof window.createCoaxzoAnalysis !== 'function') {
                const script = document.createElement('script');
                script.textContent = $('coaxzo-analysis').textContent;
                document.head.append(script);
            }
            analysis.loading = window.createCoaxzoAnalysis({}).then((module) => {
                const described = module.UTF8ToString(module._coaxzo_record_fields());
                for (const item of described.split(',').filter(Boolean)) {
                    const [name, offset, kind] = item.split(':');
                    if (name === 'size') {
                        analysis.size = Number(offset);
                    } else {
                        analysis.fields.push({name, offset: Number(offset), kind});
                    }
                }
                analysis.module = module;
            });
        }
        return analysis.loading;
    }

    // The run's record as it stands, copied into the analysis instance too.
    function readRecord(target) {
        if (target.record === null || analysis.module === null) {
            return null;
        }
        const buffer = target.record.buffer();
        const view = new DataView(buffer);
        const values = {};
        for (const {name, offset, kind} of analysis.fields) {
            const at = target.record.address + offset;
            values[name] = kind === 'd' ? view.getFloat64(at, true) : view.getInt16(at, true);
        }
        const module = analysis.module;
        module.HEAPU8.set(new Uint8Array(buffer, target.record.address, analysis.size),
            module._coaxzo_scratch_record());
        return values;
    }

    const PLACEMENT_WORDS = ['where X changes sign', 'middle of the band of lowest R',
        'first lowest R reading'];

    // How close each result of the copied record is, for the settings.
    function closeness(settings) {
        const module = analysis.module;
        const at = module._coaxzo_closeness(settings.frequency_khz / 1000,
            settings.r_display_ohm, settings.placement, settings.bridge_r_ohm, settings.dial,
            settings.tape_ft);
        const out = Array.from(new Float64Array(module.HEAPF64.buffer, at, 25));
        const spreads = {};
        ['n', 'flambda', 'length', 'degrees', 'Ro', 'Xo', 'velf', 'loss'].forEach((name, i) => {
            spreads[name] = {plusMinus: out[2 * i],
                limitedBy: module.UTF8ToString(module._coaxzo_limit_name(out[2 * i + 1]))};
        });
        const [placementBias, groupBias, lossBias, phaseVelf, phaseDegrees,
            lossCorrected, loss, resonance, band] = out.slice(16);
        return {spreads, placementBias, groupBias, lossBias, phaseVelf,
            phaseDegrees, lossCorrected, loss, resonance, band};
    }

    // A value as the screens print it.
    function format(value, decimals) {
        const module = analysis.module;
        return module.UTF8ToString(module._coaxzo_format(value, decimals));
    }

    // A plus-or-minus to two significant figures.
    function formatSpread(value) {
        if (!Number.isFinite(value)) {
            return '';
        }
        if (value === 0) {
            return '0';
        }
        const decimals = Math.max(0, 1 - Math.floor(Math.log10(Math.abs(value))));
        return format(value, Math.min(decimals, 12));
    }

    const percent = (fraction) => format(Math.abs(fraction) * 100, 1) + ' %';

    // ---------------------------------------------------------------------
    // Settings
    // ---------------------------------------------------------------------

    const DEFAULT_SETTINGS = {frequency_khz: 1, r_display_ohm: 1, placement: 0,
        bridge_r_ohm: 0.1, dial: 0.1, tape_ft: 0.1};
    const settingsForm = $('settings-form');

    function loadSettings() {
        let kept = {};
        try {
            kept = JSON.parse(localStorage.getItem('coaxzo-settings') || '{}');
        } catch (error) {
            kept = {};
        }
        const settings = {...DEFAULT_SETTINGS};
        for (const name of Object.keys(DEFAULT_SETTINGS)) {
            const value = Number(kept[name]);
            if (Number.isFinite(value) && value >= 0) {
                settings[name] = value;
            }
        }
        settings.placement = clamp(Math.round(settings.placement), 0, 2);
        return settings;
    }

    let settings = loadSettings();
    function showSettings() {
        for (const [name, value] of Object.entries(settings)) {
            settingsForm.elements[name].value = String(value);
        }
    }
    settingsForm.addEventListener('input', () => {
        for (const name of Object.keys(DEFAULT_SETTINGS)) {
            const value = Number(settingsForm.elements[name].value);
            if (settingsForm.elements[name].value !== '' && Number.isFinite(value) && value >= 0) {
                settings[name] = value;
            }
        }
        try {
            localStorage.setItem('coaxzo-settings', JSON.stringify(settings));
        } catch (error) {
            // storage may be full or refused; the settings still apply now
        }
        if (run !== null) {
            panel.update(run);
        }
    });

    function settingsWords() {
        return 'analyzer frequency step ' + settings.frequency_khz + ' kHz, R and X display step ' +
            settings.r_display_ohm + ' ohm, fn and fn+2 read ' +
            PLACEMENT_WORDS[settings.placement] + ', bridge R step ' + settings.bridge_r_ohm +
            ' ohm, dial step ' + settings.dial + ', tape step ' + settings.tape_ft + ' ft';
    }

    // ---------------------------------------------------------------------
    // The results panel
    // ---------------------------------------------------------------------

    // The record's fields in the order the dialogue sets them. A field is
    // known once it, or one set after it, is no longer zero: a reading of
    // zero is known when a later one arrives.
    const ORDER = [['f0'], ['fn'], ['fnplus2'], ['n', 'flambda', 'length', 'degrees', 'f1', 'f2'],
        ['Rf1'], ['Xf1raw'], ['Rf2'], ['Xf2raw'], ['Ro', 'Xo'], ['Feet'], ['velf'],
        ['icase', 'waves', 'floss'], ['Ri']];

    function knownStages(values, ended) {
        let reached = -1;
        ORDER.forEach((names, stage) => {
            if (names.some((name) => values[name] !== 0)) {
                reached = stage;
            }
        });
        const known = (name) => ORDER.findIndex((names) => names.includes(name)) <= reached;
        return (name) => known(name) || (name === 'Ri' && ended && values.icase > 0);
    }

    const panel = {
        pending: false,
        announced: new Set(),
        current: null,   // what the panel shows: {readings, results, corrections}

        reset() {
            this.announced = new Set();
            this.current = null;
            $('readings-table').hidden = true;
            $('results-table').hidden = true;
            $('corrections').hidden = true;
            $('plus-minus-note').hidden = true;
            $('results-empty').hidden = false;
            $('save').disabled = true;
            $('print').disabled = true;
            $('announce').textContent = '';
        },

        schedule(target) {
            if (!this.pending) {
                this.pending = true;
                requestAnimationFrame(() => {
                    this.pending = false;
                    this.update(target);
                });
            }
        },

        update(target) {
            if (target !== run) {
                return;
            }
            if (analysis.module === null) {
                whenSettled(() => loadAnalysis().then(() => this.update(target)));
                return;
            }
            const values = readRecord(target);
            if (values === null) {
                return;
            }
            const close = closeness(settings);
            const known = knownStages(values, target.ended);
            this.current = describe(values, close, known, target);
            this.show(this.current);
            benchHelpers.update(values, close, known, target);
        },

        show(shown) {
            fillTable($('readings-table'), shown.readings, false);
            fillTable($('results-table'), shown.results, true);
            const corrections = $('corrections');
            corrections.replaceChildren(...shown.corrections.map((text) => {
                const item = document.createElement('li');
                item.textContent = text;
                return item;
            }));
            corrections.hidden = shown.corrections.length === 0;
            $('results-empty').hidden = shown.readings.length > 0;
            $('plus-minus-note').hidden = shown.results.length === 0;
            $('save').disabled = shown.readings.length === 0;
            $('print').disabled = shown.readings.length === 0;
            $('report-when').textContent = 'Measured ' + run.started.toLocaleString() +
                ' with coaxzo ' + VERSION + '.';
            const news = shown.results.filter((row) => !this.announced.has(row.key));
            if (news.length > 0) {
                news.forEach((row) => this.announced.add(row.key));
                $('announce').textContent = news.map((row) => row.label + ' ' + row.value +
                    (row.plusMinus ? ', plus or minus ' + row.plusMinus : '')).join('. ');
            }
        },
    };

    function fillTable(table, rows, withSpread) {
        table.hidden = rows.length === 0;
        table.tBodies[0].replaceChildren(...rows.map((row) => {
            const tr = document.createElement('tr');
            tr.dataset.key = row.key;
            const th = document.createElement('th');
            th.scope = 'row';
            th.textContent = row.label;
            tr.append(th);
            const value = document.createElement('td');
            value.className = 'value';
            value.textContent = row.value + (withSpread && row.plusMinus ? ' ± ' + row.plusMinus :
                '') + (row.unit ? ' ' + row.unit : '');
            tr.append(value);
            if (withSpread) {
                const limit = document.createElement('td');
                limit.className = 'limit';
                limit.textContent = row.limitedBy;
                tr.append(limit);
            }
            return tr;
        }));
    }

    // The readings, the results with their spreads, and the corrections
    // that the record and the analysis give, as words and figures.
    function describe(values, close, known, target) {
        const readings = [];
        const results = [];
        const corrections = [];
        const reading = (key, label, value, decimals, unit) => {
            if (known(key)) {
                readings.push({key, label, value: format(value, decimals), unit});
            }
        };
        reading('f0', 'Frequency of interest f0', values.f0, 3, 'MHz');
        reading('fn', 'Resonance below it, fn', values.fn, 3, 'MHz');
        reading('fnplus2', 'Resonance above it, fn+2', values.fnplus2, 3, 'MHz');
        if (known('f1')) {
            reading('Rf1', 'Bridge R at ' + format(values.f1, 3) + ' MHz', values.Rf1, 3, 'ohm');
            reading('Xf1raw', 'Bridge dial at ' + format(values.f1, 3) + ' MHz', values.Xf1raw, 3,
                '');
            reading('Rf2', 'Bridge R at ' + format(values.f2, 3) + ' MHz', values.Rf2, 3, 'ohm');
            reading('Xf2raw', 'Bridge dial at ' + format(values.f2, 3) + ' MHz', values.Xf2raw, 3,
                '');
        }
        reading('Feet', 'Length', values.Feet, 3, 'ft');
        if (known('icase') && values.icase > 0) {
            readings.push({key: 'icase', label: 'Half wavelengths for the loss',
                value: String(values.icase), unit: ''});
            reading('Ri', 'Ri of the shorted line', values.Ri, 3, 'ohm');
        }

        const result = (key, label, value, decimals, unit, spreadKey) => {
            const spread = close.spreads[spreadKey || key];
            results.push({key, label, value: format(value, decimals), unit,
                plusMinus: formatSpread(spread.plusMinus),
                limitedBy: Number.isFinite(spread.plusMinus) ? spread.limitedBy :
                    'known once Zo is measured'});
        };
        const cannot = (key, label) => results.push({key, label, value: 'cannot be calculated',
            unit: '', plusMinus: '', limitedBy: ''});
        if (known('n') && values.flambda !== 0) {
            result('n', 'Quarter wavelengths at fn', values.n, 3, '');
            result('flambda', 'One wavelength long at', values.flambda, 3, 'MHz');
            result('length', 'Wavelengths at f0', values.length, 3, '');
            result('degrees', 'Degrees at f0', values.degrees, 3, '°');
        }
        const zoKnown = known('Ro');
        if (zoKnown && values.Ro === 0 && values.Xo === 0) {
            cannot('Zo', 'Zo');
        } else if (zoKnown) {
            result('Ro', 'Zo, resistive part Ro', values.Ro, 3, 'ohm');
            result('Xo', 'Zo, reactive part Xo', values.Xo, 3, 'ohm');
        }
        // A length other than zero has been read, so the screen has shown a
        // velocity factor, or said that it cannot be calculated.
        if (known('velf') || values.Feet !== 0) {
            if (values.velf === 0 && values.Feet !== 0) {
                cannot('velf', 'Velocity factor');
            } else {
                result('velf', 'Velocity factor', values.velf, 4, '');
            }
        }
        if (known('Ri') && values.icase > 0) {
            if (Number.isFinite(close.loss)) {
                result('loss', 'Loss at ' + format(values.floss, 3) + ' MHz', close.loss, 3,
                    'dB per 100 ft');
            } else {
                cannot('loss', 'Loss');
            }
        }

        // The method's own biases, as corrections.
        const have = (key) => results.some((row) => row.key === key);
        if (have('velf') && have('Ro') && Number.isFinite(close.phaseVelf)) {
            corrections.push('For cutting a stub or a phasing line, the phase velocity factor: ' +
                format(close.phaseVelf, 4) + ' (VF × (1 + Xo/(2·Ro))' +
                (settings.placement === 0 ? '' : ', with the bias of where fn and fn+2 were read ' +
                    'taken out') + '). The velocity factor shown is the group velocity factor, ' +
                percent(close.groupBias) + ' above it here.');
        }
        if (have('degrees') && have('Ro') && Number.isFinite(close.phaseDegrees)) {
            corrections.push('Electrical length at f0 by the phase velocity: ' +
                format(close.phaseDegrees, 1) + '°.');
        }
        if (have('n') && settings.placement === 1) {
            corrections.push('fn and fn+2 read at the lowest R (resonance ' + close.resonance +
                '): the velocity factor reads about ' + percent(close.placementBias) +
                ' high, as R is lowest a little below the half-wave frequency. ' +
                'Reading where X changes sign avoids it.');
        }
        if (have('n') && settings.placement === 2 && Number.isFinite(close.placementBias)) {
            corrections.push('fn and fn+2 read at the first lowest R: the velocity factor reads ' +
                'about ' + percent(close.placementBias) + ' ' +
                (close.placementBias < 0 ? 'low' : 'high') + '. R shows its lowest over ±' +
                formatSpread(close.band) + ' MHz around fn: type the middle of that band, or ' +
                'read where X changes sign.');
        }
        if (have('loss') && Number.isFinite(close.lossCorrected)) {
            corrections.push('The loss formula is a low-loss one and reads ' +
                percent(close.lossBias) + ' low here: ' + format(close.lossCorrected, 3) +
                ' dB per 100 ft with that taken out. The loss belongs to the frequency where ' +
                'you tuned X to zero and read Ri.');
        }
        return {readings, results, corrections, values, settings: settingsWords(),
            session: target.session, started: target.started};
    }

    // ---------------------------------------------------------------------
    // Bench helpers: find a resonance, cut a line, name the cable
    // ---------------------------------------------------------------------

    // A number as typed in a helper's box; not a number when empty.
    function typedNumber(text) {
        const trimmed = String(text).trim().replace(',', '.');
        return trimmed === '' ? NaN : Number(trimmed);
    }

    // An eighth of an inch as the tape shows it: 3/8, 1/2, ...
    function feetAndInches(feet, inches, eighths) {
        const fractions = ['', ' 1/8', ' 1/4', ' 3/8', ' 1/2', ' 5/8', ' 3/4', ' 7/8'];
        return feet + ' ft ' + inches + fractions[eighths] + ' in';
    }

    const benchHelpers = {
        results: {finder: null, cut: null, identify: null},  // for the report
        found: null,          // the frequency the finder would type
        asking: null,         // 'fn' or 'fn+2' while the console asks for it
        values: null,
        close: null,

        update(values, close, known, target) {
            this.values = values;
            this.close = close;
            const asking = !target.ended && known('f0') && !known('fnplus2') ?
                (known('fn') ? 'fn+2' : 'fn') : null;
            this.asking = asking;
            $('finder').hidden = asking === null;
            if (asking !== null) {
                $('finder-heading').textContent = 'Find the resonance: ' + asking;
                this.find();
            }
            this.prefillCut(values, close, known);
            this.cut();
            this.identify(values, known);
        },

        how() {
            return Number(document.querySelector('input[name="finder-how"]:checked').value);
        },

        // The frequency to type, from the readings in the finder's boxes.
        find() {
            const module = analysis.module;
            if (module === null) {
                return;
            }
            const how = this.how();
            document.querySelectorAll('.finder-way').forEach((way) => {
                way.hidden = Number(way.dataset.how) !== how;
            });
            let args = [NaN, NaN, 0, 0];
            let count = 0;
            if (how === 0) {
                args = [typedNumber($('band-low').value), typedNumber($('band-high').value), 0, 0];
            } else if (how === 1) {
                args = ['x-f1', 'x-x1', 'x-f2', 'x-x2'].map((id) => typedNumber($(id).value));
            } else {
                const points = $('r-points').value.split('\n')
                    .map((line) => line.trim().split(/[\s;,]+/).map(typedNumber))
                    .filter((pair) => pair.length >= 2 && pair.every(Number.isFinite));
                const at = module._coaxzo_points() / 8;
                points.slice(0, 64).forEach(([f, r], i) => {
                    module.HEAPF64[at + i] = f;
                    module.HEAPF64[at + 64 + i] = r;
                });
                count = Math.min(points.length, 64);
                args = [0, 0, 0, 0];
            }
            const result = $('finder-result');
            this.found = null;
            $('finder-type').disabled = true;
            if (!args.every(Number.isFinite) || (how === 2 && count === 0)) {
                result.textContent = '';
                return;
            }
            const at = module._coaxzo_find(how, ...args, count, settings.r_display_ohm,
                settings.frequency_khz / 1000);
            const [mhz, plusMinus, refusal] = Array.from(new Float64Array(module.HEAPF64.buffer,
                at, 3));
            if (refusal !== 0) {
                result.textContent = module.UTF8ToString(module._coaxzo_finder_refusal(refusal));
                return;
            }
            this.found = format(mhz, 3);
            result.textContent = 'Type ' + this.found + ' MHz (± ' + formatSpread(plusMinus) +
                ' MHz)';
            $('finder-type').disabled = run === null || run.ended;
        },

        typeIt() {
            if (this.found === null || run === null || run.ended) {
                return;
            }
            const ways = ['the middle of the band of lowest R', 'where X changes sign',
                'the vertex of a parabola through the R readings'];
            this.results.finder = (this.results.finder ? this.results.finder + '\n' : '') +
                this.asking + ': ' + $('finder-result').textContent.replace(/^Type /, '') +
                ', ' + ways[this.how()];
            setAnswer(Array.from(this.found));
            term.focus();
        },

        // Fills the cut helper's boxes from the measurement, unless the user
        // has typed in them.
        prefillCut(values, close, known) {
            const velf = $('cut-velf');
            if (!velf.dataset.edited && Number.isFinite(close.phaseVelf) && known('velf') &&
                values.velf !== 0 && values.Ro > 0) {
                velf.value = format(close.phaseVelf, 4);
            }
            const mhz = $('cut-mhz');
            if (!mhz.dataset.edited && known('f0') && values.f0 > 0) {
                mhz.value = format(values.f0, 3);
            }
            $('cut').hidden = velf.value === '' && mhz.value === '';
        },

        cut() {
            const module = analysis.module;
            const list = $('cut-result');
            this.results.cut = null;
            const velf = typedNumber($('cut-velf').value);
            const mhz = typedNumber($('cut-mhz').value);
            const kind = Number($('cut-kind').value);
            const count = typedNumber($('cut-count').value);
            const margin = typedNumber($('cut-margin').value);
            $('cut-count-label').textContent = ['', '', 'n (quarter waves)', 'D (degrees)',
                'N (wavelengths)'][kind] || 'n, D or N';
            $('cut-count').disabled = kind < 2;
            if (module === null || !(velf > 0) || !(mhz > 0) || (kind >= 2 && !(count > 0)) ||
                !(margin >= 0)) {
                list.replaceChildren();
                return;
            }
            const feet = this.values && this.values.Feet > 0 ? this.values.Feet : 0;
            const at = module._coaxzo_cut(velf, mhz, kind, count || 0, margin / 100, feet);
            const o = Array.from(new Float64Array(module.HEAPF64.buffer, at, 16));
            const [wavelengths, metres, first, nowMhz, remove, perInch, perCm] = o;
            const names = ['λ/4', 'λ/2', format(count, 3) + ' × λ/4',
                format(count, 3) + '°', format(count, 3) + ' λ'];
            const lines = [
                names[kind] + ' at ' + format(mhz, 3) + ' MHz (' + format(wavelengths, 4) +
                    ' wavelengths, VF ' + format(velf, 4) + '): ' + format(metres, 3) + ' m (' +
                    format(metres * 1000, 0) + ' mm), ' + feetAndInches(o[7], o[8], o[9]) + '.',
                'Cut first to ' + format(first, 3) + ' m (' + format(first * 1000, 0) + ' mm), ' +
                    feetAndInches(o[10], o[11], o[12]) + ', ' + format(margin, 1) +
                    ' % long, then trim.',
                'Near that length each inch taken off raises the frequency by ' +
                    format(perInch, 3) + ' MHz, each centimetre by ' + format(perCm, 3) + ' MHz.',
            ];
            if (feet > 0) {
                lines.push('The measured ' + format(feet, 3) + ' ft is ' + names[kind] +
                    ' at ' + format(nowMhz, 3) + ' MHz now: ' + (remove >= 0 ?
                    'take off ' + format(remove, 3) + ' m (' + format(remove * 1000, 0) + ' mm, ' +
                        feetAndInches(o[13], o[14], o[15]) + ') to bring it to ' +
                        format(mhz, 3) + ' MHz.' :
                    'it is ' + format(-remove, 3) + ' m (' + feetAndInches(o[13], o[14], o[15]) +
                        ') too short for ' + format(mhz, 3) + ' MHz.'));
            }
            list.replaceChildren(...lines.map((text) => {
                const item = document.createElement('li');
                item.textContent = text;
                return item;
            }));
            this.results.cut = lines.join('\n');
        },

        // The nearest common cables to the measured Zo, velocity factor and
        // loss.
        identify(values, known) {
            const module = analysis.module;
            const zoKnown = known('Ro') && values.Ro > 0;
            const velfKnown = known('velf') && values.velf > 0;
            $('identify').hidden = !(zoKnown && velfKnown);
            this.results.identify = null;
            if ($('identify').hidden) {
                return;
            }
            const lossKnown = known('Ri') && values.icase > 0 &&
                Number.isFinite(this.close.loss) && this.close.loss > 0;
            const at = module._coaxzo_identify(values.Ro, values.velf,
                lossKnown ? this.close.loss : 0, lossKnown ? values.floss : 0);
            const out = Array.from(new Float64Array(module.HEAPF64.buffer, at, 16));
            const signed = (fraction) => (fraction < 0 ? '−' : '+') + percent(fraction);
            const items = [];
            for (let i = 0; i < out[0]; i++) {
                const [row, zoOff, velfOff, lossOff, close] = out.slice(1 + 5 * i, 6 + 5 * i);
                const name = module.UTF8ToString(module._coaxzo_cable_text(row, 0));
                const source = module.UTF8ToString(module._coaxzo_cable_text(row, 1));
                const figures = Array.from(new Float64Array(module.HEAPF64.buffer,
                    module._coaxzo_cable_figures(row, lossKnown ? values.floss : 10), 3));
                items.push({name, close: close === 1, text: name + ': Zo ' + signed(zoOff) +
                    ' against ' + format(figures[0], 0) + ' ohm, VF ' + signed(velfOff) +
                    ' against ' + format(figures[1], 3) + (lossKnown ? ', loss ' + signed(lossOff) +
                    ' against ' + format(figures[2], 2) + ' dB per 100 ft at ' +
                    format(values.floss, 3) + ' MHz' : '') + (close === 1 ? ': close.' :
                    ': not within.') + ' (' + source + ')'});
            }
            // Nearest first: the first close one is the best match.
            const best = items.find((item) => item.close);
            $('identify-verdict').textContent = best ? 'Most like ' + best.name + '.' :
                'No close match among the common lines.';
            $('identify-list').replaceChildren(...items.map((item) => {
                const li = document.createElement('li');
                li.textContent = item.text;
                return li;
            }));
            this.results.identify = $('identify-verdict').textContent + '\n' +
                items.map((item) => item.text).join('\n');
        },
    };

    $('finder').addEventListener('input', () => benchHelpers.find());
    $('finder-type').addEventListener('click', () => benchHelpers.typeIt());
    $('cut-form').addEventListener('input', (event) => {
        event.target.dataset.edited = 'yes';
        benchHelpers.cut();
    });
    $('cut-form').addEventListener('submit', (event) => event.preventDefault());

    // ---------------------------------------------------------------------
    // Report, CSV and the history of measurements
    // ---------------------------------------------------------------------

    function stamp(date) {
        const pad = (n) => String(n).padStart(2, '0');
        return date.getFullYear() + '-' + pad(date.getMonth() + 1) + '-' + pad(date.getDate()) +
            ' ' + pad(date.getHours()) + ':' + pad(date.getMinutes());
    }

    function reportText(shown) {
        const lines = ['coaxzo measurement report', '',
            'Date: ' + stamp(shown.started), 'Program: coaxzo ' + VERSION, '', 'Readings'];
        for (const row of shown.readings) {
            lines.push('  ' + row.label + ': ' + row.value + (row.unit ? ' ' + row.unit : ''));
        }
        lines.push('', 'Results');
        for (const row of shown.results) {
            lines.push('  ' + row.label + ': ' + row.value + (row.unit ? ' ' + row.unit : '') +
                (row.plusMinus ? ' ± ' + row.plusMinus + ' (set by ' + row.limitedBy + ')' : ''));
        }
        if (shown.corrections.length > 0) {
            lines.push('', 'Corrections');
            for (const text of shown.corrections) {
                lines.push('  ' + text);
            }
        }
        for (const [title, text] of [['Resonance found', benchHelpers.results.finder],
            ['Cut', benchHelpers.results.cut], ['Cable', benchHelpers.results.identify]]) {
            if (text) {
                lines.push('', title, ...text.split('\n').map((line) => '  ' + line));
            }
        }
        lines.push('', 'Resolutions: ' + shown.settings, '', 'Session', shown.session);
        return lines.join('\n') + '\n';
    }

    const csvField = (text) => /[",\n]/.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text;

    function resultsCsv(shown) {
        const rows = [['quantity', 'value', 'unit', 'plus_minus', 'set_by']];
        for (const row of shown.readings) {
            rows.push([row.label, row.value, row.unit, '', '']);
        }
        for (const row of shown.results) {
            rows.push([row.label, row.value, row.unit, row.plusMinus, row.limitedBy]);
        }
        return rows.map((row) => row.map(csvField).join(',')).join('\r\n') + '\r\n';
    }

    function download(name, text, type) {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([text], {type}));
        link.download = name;
        document.body.append(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }

    $('save').addEventListener('click', () => {
        if (panel.current === null) {
            return;
        }
        const name = 'coaxzo-' + stamp(panel.current.started).replace(/[ :]/g, '-');
        download(name + '.txt', reportText(panel.current), 'text/plain');
        download(name + '.csv', resultsCsv(panel.current), 'text/csv');
    });
    $('print').addEventListener('click', () => window.print());

    const measurements = {
        key: 'coaxzo-history',
        limit: 500,

        entries() {
            try {
                const kept = JSON.parse(localStorage.getItem(this.key) || '[]');
                return Array.isArray(kept) ? kept : [];
            } catch (error) {
                return [];
            }
        },

        store(entries) {
            try {
                localStorage.setItem(this.key, JSON.stringify(entries.slice(-this.limit)));
            } catch (error) {
                // storage full or refused: the list shows what it could keep
            }
            this.show();
        },

        // Keeps a measurement that got as far as its electrical length.
        keep(target) {
            const shown = panel.current;
            if (target.saved || shown === null || !shown.results.some((r) => r.key === 'n')) {
                return;
            }
            target.saved = true;
            const results = {};
            for (const row of shown.results) {
                results[row.key] = {label: row.label, value: row.value, unit: row.unit,
                    plusMinus: row.plusMinus};
            }
            const entries = this.entries();
            entries.push({id: Date.now() + '-' + Math.random().toString(36).slice(2, 8),
                date: shown.started.toISOString(), f0: format(shown.values.f0, 3), results});
            this.store(entries);
        },

        show() {
            const entries = this.entries();
            $('history-empty').hidden = entries.length > 0;
            $('export-all').disabled = entries.length === 0;
            $('delete-all').disabled = entries.length === 0;
            $('history-list').replaceChildren(...entries.slice().reverse().map((entry) => {
                const item = document.createElement('li');
                const when = stamp(new Date(entry.date));
                const parts = ['f0 ' + entry.f0 + ' MHz'];
                const r = entry.results;
                if (r.Ro && r.Xo) {
                    parts.push('Zo ' + r.Ro.value + ' +j ' + r.Xo.value + ' ohm');
                }
                if (r.velf) {
                    parts.push('VF ' + r.velf.value + (r.velf.plusMinus ? ' ± ' +
                        r.velf.plusMinus : ''));
                }
                if (r.loss) {
                    parts.push(r.loss.value + ' dB per 100 ft');
                }
                const text = document.createElement('span');
                text.textContent = when + ': ' + parts.join(', ');
                const remove = document.createElement('button');
                remove.type = 'button';
                remove.textContent = 'Delete';
                remove.setAttribute('aria-label', 'Delete the measurement of ' + when);
                remove.addEventListener('click', () => {
                    this.store(this.entries().filter((e) => e.id !== entry.id));
                });
                item.append(text, ' ', remove);
                return item;
            }));
        },

        csv() {
            const keys = ['n', 'flambda', 'length', 'degrees', 'Ro', 'Xo', 'velf', 'loss'];
            const rows = [['date', 'f0_MHz'].concat(...keys.map((k) => [k, k + '_plus_minus']))];
            for (const entry of this.entries()) {
                rows.push([entry.date, entry.f0].concat(...keys.map((k) => entry.results[k] ?
                    [entry.results[k].value, entry.results[k].plusMinus] : ['', ''])));
            }
            return rows.map((row) => row.map(csvField).join(',')).join('\r\n') + '\r\n';
        },
    };
    $('export-all').addEventListener('click', () => {
        download('coaxzo-history.csv', measurements.csv(), 'text/csv');
    });
    $('delete-all').addEventListener('click', () => measurements.store([]));
    window.addEventListener('storage', () => measurements.show());

    // ---------------------------------------------------------------------
    // Start
    // ---------------------------------------------------------------------

    // The console first: the rest of the page, hidden until then, waits
    // for its first prompt.
    fitConsole();
    term.focus();
    begin();
    let companionShown = () => {};
    hooks.companionShown = new Promise((resolve) => {
        companionShown = resolve;
    });
    const showCompanion = () => {
        if ($('companion').hidden) {
            $('companion').hidden = false;
            showSettings();
            measurements.show();
            scheduleFit();
        }
        companionShown();
    };
    companionReady = () => whenSettled(showCompanion);
    setTimeout(showCompanion, 3000);  // in case the program cannot start
})();
