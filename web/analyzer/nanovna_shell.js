// The text shell of NanoVNA-class analyzers, as the sweep part speaks it
// over any link that writes text and reads it in chunks (Web Serial on the
// page, a played analyzer in the tests): a command ends with CR, each
// character typed comes back, lines end CR LF, and the prompt "ch> " ends
// every reply. Sweeps wider or finer than the analyzer scans at once are
// made of segments, joined without a point twice.
//
// Nothing here touches the page: what to say, and the sweep, go back to
// the caller.

export const PROMPT = 'ch> ';
// What a board scans at once, at most: the larger boards 401, the smaller
// 101.
export const LARGER_SCAN = 401;
export const SMALLER_SCAN = 101;

// Each command's answer within this time, or the analyzer is taken as
// gone quiet.
export const REPLY_MS = 4000;

// A link's reads as one stream of text, read up to each prompt.
export class Shell {
    constructor(link, replyMs = REPLY_MS) {
        this.link = link;
        this.replyMs = replyMs;
        this.pending = '';
        // Firmware without scan is met once, then swept the older way.
        this.useScan = true;
        // The analyzer is calibrated at its port by its own menu.
        this.needsStandards = false;
    }

    // Finds the shell and gives the board's name, as it says it.
    async connect() {
        const {info, version} = await identify(this);
        return (info.find((line) => /board|nanovna/i.test(line)) || info[0] || 'an analyzer') +
            (version[0] ? ', firmware ' + version[0] : '');
    }

    // How many points it scans at once, tried at startHz by stepHz.
    pointsAtOnce(startHz, stepHz) {
        return mostPoints(this, startHz, stepHz);
    }

    // A segment's points {hz, re, im}.
    async sweep(segment) {
        const got = await sweepSegment(this, segment, this.useScan);
        this.useScan = got.usedScan;
        return got.points;
    }

    // Sends a command and gives its reply's lines, the echo and the
    // prompt taken off; rejects when no prompt comes within the time, or
    // the link ends.
    async command(text) {
        await this.link.write(text + '\r');
        const deadline = Date.now() + this.replyMs;
        const late = 'The analyzer did not answer "' + text + '" within ' + this.replyMs / 1000 +
            ' s.';
        while (!this.pending.includes(PROMPT)) {
            const left = deadline - Date.now();
            if (left <= 0) {
                throw new Error(late);
            }
            const chunk = await withTimeout(this.link.read(), left, late);
            if (chunk === null) {
                throw new Error('The analyzer\'s connection ended during "' + text + '".');
            }
            this.pending += chunk;
        }
        const at = this.pending.indexOf(PROMPT);
        const reply = this.pending.slice(0, at);
        this.pending = this.pending.slice(at + PROMPT.length);
        return replyLines(reply, text);
    }
}

// A read that gives up after ms, saying late.
export function withTimeout(read, ms, late) {
    let timer = null;
    const giveUp = new Promise((resolve, reject) => {
        timer = setTimeout(() => reject(new Error(late)), Math.max(ms, 0));
    });
    return Promise.race([read, giveUp]).finally(() => clearTimeout(timer));
}

// A reply's lines: the echo of the command on the first line taken off,
// and the empty lines.
export function replyLines(reply, command) {
    const lines = reply.split(/\r?\n/);
    if (lines.length > 0 && lines[0].trim() === command.trim()) {
        lines.shift();
    }
    return lines.map((line) => line.trim()).filter((line) => line !== '');
}

// True when a reply says the command is not known: "<cmd>?".
export const unknownCommand = (lines, command) => lines.length === 1 &&
    lines[0] === command.split(' ')[0] + '?';

// Finds the shell: a bare CR answers with the prompt; then what the board
// says of itself. {info, version} as lines.
export async function identify(shell) {
    await shell.command('');
    const info = await shell.command('info');
    const version = await shell.command('version');
    return {info, version};
}

// The segments a sweep of points from startHz to stopHz is made of, most
// points each: each begins one step after the last ended, so that no
// point is swept twice.
export function segments(startHz, stopHz, points, most) {
    const step = points > 1 ? (stopHz - startHz) / (points - 1) : 0;
    const made = [];
    for (let first = 0; first < points; first += most) {
        const count = Math.min(most, points - first);
        made.push({start: Math.round(startHz + first * step),
            stop: Math.round(startHz + (first + count - 1) * step), points: count});
    }
    return made;
}

// The numbers of one line of a reply, or null when any is not a number.
export function numbers(line) {
    const parts = line.trim().split(/\s+/);
    const values = parts.map(Number);
    return parts.length > 0 && values.every(Number.isFinite) ? values : null;
}

// A segment's points from "scan START STOP POINTS 3" (frequency and S11
// on each line), or from the older "sweep" then "frequencies" and "data 0"
// where the firmware has no scan: {points, usedScan}. Throws, in words,
// on a line that is not numbers or a segment that comes back short.
export async function sweepSegment(shell, segment, useScan) {
    if (useScan) {
        const lines = await shell.command('scan ' + segment.start + ' ' + segment.stop + ' ' +
            segment.points + ' 3');
        if (!unknownCommand(lines, 'scan')) {
            return {points: pointsOf(lines, segment, (values) => values.length === 3 ?
                {hz: values[0], re: values[1], im: values[2]} : null), usedScan: true};
        }
    }
    await shell.command('sweep ' + segment.start + ' ' + segment.stop + ' ' + segment.points);
    const frequencies = await shell.command('frequencies');
    const data = await shell.command('data 0');
    const hz = pointsOf(frequencies, segment, (values) => (values.length === 1 ?
        {hz: values[0]} : null));
    const s11 = pointsOf(data, segment, (values) => (values.length === 2 ?
        {re: values[0], im: values[1]} : null));
    return {points: hz.map((p, i) => ({...p, ...s11[i]})), usedScan: false};
}

// A reply's lines read as points, each by read from its numbers.
function pointsOf(lines, segment, read) {
    const points = lines.map((line, i) => {
        const values = numbers(line);
        const point = values === null ? null : read(values);
        if (point === null) {
            throw new Error('The analyzer sent "' + line.slice(0, 40) + '" where point ' +
                (i + 1) + ' of the sweep should be.');
        }
        return point;
    });
    if (points.length !== segment.points) {
        throw new Error('The analyzer sent ' + points.length + ' points of the ' +
            segment.points + ' asked for: the sweep stopped short.');
    }
    return points;
}

// How many points the board scans at once: the larger boards' count when a
// scan of that many comes back whole, else the smaller's.
export async function mostPoints(shell, startHz, stepHz) {
    const trial = {start: Math.round(startHz), stop: Math.round(startHz + (LARGER_SCAN - 1) *
        stepHz), points: LARGER_SCAN};
    try {
        const lines = await shell.command('scan ' + trial.start + ' ' + trial.stop + ' ' +
            trial.points + ' 3');
        return lines.length === LARGER_SCAN && lines.every((line) => numbers(line) !== null) ?
            LARGER_SCAN : SMALLER_SCAN;
    } catch (error) {
        if (/did not answer|ended/.test(error.message)) {
            throw error;
        }
        return SMALLER_SCAN;
    }
}

// A whole sweep, segment by segment, by any analyzer that sweeps one (the
// shell, or a V2): progress(done, of) after each; stop() true ends it
// early, which throws, as does any fault: a sweep cut short is never
// handed back as if whole.
export async function sweepAll(analyzer, plan, most, progress = () => {}, stop = () => false) {
    const parts = segments(plan.startHz, plan.stopHz, plan.points, most);
    const points = [];
    for (const [i, segment] of parts.entries()) {
        if (stop()) {
            throw new Error('The sweep was stopped after ' + points.length + ' of ' +
                plan.points + ' points; it is not used.');
        }
        points.push(...await analyzer.sweep(segment));
        progress(i + 1, parts.length);
    }
    return points;
}

// A sweep as a Touchstone file, the way the sweep part reads one.
export function touchstone(points, words) {
    return '! ' + words + '\n# Hz S RI R 50\n' + points.map((p) =>
        Math.round(p.hz) + ' ' + p.re.toFixed(9) + ' ' + p.im.toFixed(9)).join('\n') + '\n';
}
