// The run and its host: each measurement is a new instance of the
// WebAssembly module, whose reads are answered with the lines typed, one
// line per read, so that the program sees an interactive console exactly
// as on a Linux terminal. Only the current run reaches the screen.
import {afterDrawn, onKeys, showOutput} from './console_screen.js';

const SESSION_LIMIT = 1 << 20;  // characters of a session kept for the report
const END_OF_INPUT = null;
const encoder = new TextEncoder();
const decoder = new TextDecoder();

const STATUS_WORDS = {
    0: 'The measurement has ended (status 0): the loss was printed.',
    1: 'The measurement has ended (status 1): input ended before the run finished, ' +
        'or a result could not be calculated.',
};

// What a run's exit status says, in words; quit, whether Q was chosen at
// the loss's menu, which also ends with status 0.
export const statusWords = (status, quit = false) => (status === 0 && quit ?
    'The measurement has ended (status 0): Q was chosen at the loss\'s menu.' :
    STATUS_WORDS[status] || 'The measurement has ended (status ' + status + ').');

let run = null;  // the current run, see startRun
const listeners = {output: () => {}, ended: () => {}, answered: () => {}, waiting: () => {}};

export function onRun(callbacks) {
    Object.assign(listeners, callbacks);
}

export const currentRun = () => run;

// True while the current run waits for a line that has not been typed.
export const waitingForLine = () => run !== null && !run.ended && run.waiting !== null &&
    run.lines.length === 0;

// What the session showed: the program's text and the answers, for the
// saved report.
function noteSession(target, text) {
    if (target.session.length < SESSION_LIMIT) {
        target.session += text;
    }
}

// Answers the run's waiting read with its next line, if there is one. A
// read takes at most one line; a line longer than the read's room is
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

// Hands a finished line (or the end of input) to the current run.
function submit(line) {
    if (run === null || run.ended) {
        return;
    }
    run.lines.push(line);
    deliver(run);
}

onKeys({
    line: (answer) => {
        if (run !== null && !run.ended) {
            noteSession(run, answer + '\n');
            run.answers.push({prompt: run.prompt, answer, end: '\n'});
            submit(answer + '\n');
            listeners.answered(run);
        }
    },
    endOfInput: (answer) => {
        if (run !== null && !run.ended) {
            noteSession(run, answer);
            run.answers.push({prompt: run.prompt, answer, end: ''});
            submit(answer === '' ? END_OF_INPUT : answer);
            listeners.answered(run);
        }
    },
});

// Starts a new measurement in a new instance of the module; resolves with
// the run once it has ended.
export async function startRun() {
    const thisRun = {lines: [], waiting: null, ended: false, record: null, session: '',
        started: new Date(), status: null, answers: [], prompt: ''};
    run = thisRun;
    const callbacks = {
        coaxzoWatchRecord: (address, buffer) => {
            thisRun.record = {address, buffer};
        },
        coaxzoRead: (view) => new Promise((resolve) => {
            thisRun.waiting = {view, resolve};
            deliver(thisRun);
            if (run === thisRun && thisRun.waiting !== null) {
                if (performance.getEntriesByName('coaxzo ready to type').length === 0) {
                    performance.mark('coaxzo ready to type');
                }
                listeners.waiting(thisRun);
            }
        }),
        coaxzoWrite: (bytes) => {
            if (run === thisRun) {
                const text = decoder.decode(bytes);
                const lastLine = text.lastIndexOf('\n');
                thisRun.prompt = lastLine >= 0 ? text.slice(lastLine + 1) :
                    thisRun.prompt + text;
                showOutput(text);
                noteSession(thisRun, text);
                listeners.output(thisRun, text);
            }
            return bytes.length;
        },
    };
    // The first run takes the instance the page started with its first
    // screen; every later one is new.
    const first = window.coaxzoBoot ? window.coaxzoBoot.takeFirstModule(callbacks) : null;
    const module = await (first || createCoaxzo({coaxzoInteractive: true, ...callbacks}));
    let status;
    try {
        status = await module.ccall('main', 'number', [], [], {async: true});
    } catch (error) {
        status = typeof error.status === 'number' ? error.status : 1;
    }
    thisRun.ended = true;
    thisRun.status = status;
    if (run === thisRun) {
        // xterm draws asynchronously: say it has ended once the last text
        // is on the screen.
        afterDrawn(() => listeners.ended(thisRun));
    }
    return thisRun;
}
