// The binary protocol of the NanoVNA V2 family, as the sweep part speaks it
// over any link that writes bytes and reads them in chunks (Web Serial on
// the page, a played analyzer in the tests): registers written
// little-endian set a sweep, which the analyzer repeats, and its FIFO is
// read in records of 32 bytes, each the forward and reflected waves at one
// frequency with that frequency's index. The ratio of the two is the
// reflection as the analyzer's port sees it, its own errors still in: the
// caller takes them out with a short, an open and a load swept the same way.
//
// Nothing here touches the page: what to say, and the sweep, go back to
// the caller.

import {withTimeout} from './nanovna_shell.js';

export const V2_PORT = {usbVendorId: 0x04b4, usbProductId: 0x0008};

const INDICATE = 0x0d;     // the analyzer answers '2'
const READ_FIFO = 0x18;    // register, count: count records
const WRITE_1 = 0x20;      // register, 1 byte
const WRITE_2 = 0x21;      // register, 2 bytes
const WRITE_8 = 0x23;      // register, 8 bytes
const START_HZ = 0x00;     // u64
const STEP_HZ = 0x10;      // u64
const POINTS = 0x20;       // u16
const VALUES_FIFO = 0x30;  // read for records; any write empties it
export const RECORD_BYTES = 32;
// Records a read may ask for, at most; a segment is swept in one read.
export const MOST_A_READ = 255;

// Each answer within this time, and this much more for each record asked
// for: the V2 sweeps about a hundred points a second, 80 below 140 MHz,
// so twice the time a record takes there.
export const REPLY_MS = 4000;
export const PER_RECORD_MS = 25;

// Bytes of a register written: the command, the register, then the value
// little-endian in size bytes.
export function registerWrite(register, value, size) {
    const command = {1: WRITE_1, 2: WRITE_2, 8: WRITE_8}[size];
    const bytes = [command, register];
    let left = BigInt(Math.round(value));
    for (let i = 0; i < size; i++) {
        bytes.push(Number(left & 0xffn));
        left >>= 8n;
    }
    return bytes;
}

// One record at offset: {index, re, im}, the reflection as rev0 / fwd0;
// null where the forward wave is nil, which no real sweep sends.
export function recordAt(bytes, offset) {
    const view = new DataView(bytes.buffer, bytes.byteOffset + offset, RECORD_BYTES);
    const [fr, fi, rr, ri] = [0, 4, 8, 12].map((at) => view.getInt32(at, true));
    const size = fr * fr + fi * fi;
    if (size === 0) {
        return null;
    }
    return {index: view.getUint16(24, true), re: (rr * fr + ri * fi) / size,
        im: (ri * fr - rr * fi) / size};
}

// A V2 over a link: its bytes as one stream, taken as many at a time as a
// reply has.
export class V2 {
    constructor(link, replyMs = REPLY_MS, perRecordMs = PER_RECORD_MS) {
        this.link = link;
        this.replyMs = replyMs;
        this.perRecordMs = perRecordMs;
        this.pending = new Uint8Array(0);
        // Points the analyzer sweeps at once: fewer once it is seen to
        // start over sooner.
        this.most = MOST_A_READ;
        // Its stream is the ratio of its waves, the port's own errors in
        // it: the page takes them out with a short, an open and a load.
        this.needsStandards = true;
    }

    // Points a segment holds: as many as one read of the FIFO; a segment
    // the analyzer sweeps in fewer at once is swept in passes.
    pointsAtOnce() {
        return Promise.resolve(MOST_A_READ);
    }

    // The next count bytes, for what (said if they do not come within ms).
    async take(count, what, ms) {
        const deadline = Date.now() + ms;
        while (this.pending.length < count) {
            const chunk = await withTimeout(this.link.read(), deadline - Date.now(),
                'The analyzer did not answer ' + what + ' within ' + ms / 1000 + ' s.');
            if (chunk === null) {
                throw new Error('The analyzer\'s connection ended during ' + what + '.');
            }
            const joined = new Uint8Array(this.pending.length + chunk.length);
            joined.set(this.pending);
            joined.set(chunk, this.pending.length);
            this.pending = joined;
        }
        const taken = this.pending.slice(0, count);
        this.pending = this.pending.slice(count);
        return taken;
    }

    // Finds the protocol: eight zero bytes put the analyzer's parser back
    // at a command's start, then it is asked what it is. Gives its name.
    async connect() {
        this.pending = new Uint8Array(0);
        await this.link.write(new Uint8Array([0, 0, 0, 0, 0, 0, 0, 0, INDICATE]));
        const [answer] = await this.take(1, 'who it is', this.replyMs);
        if (answer !== 0x32) {
            throw new Error('The analyzer answered ' + answer + ' where a NanoVNA V2 says 50 ' +
                '("2").');
        }
        return 'a NanoVNA V2 family analyzer';
    }

    // A segment's points {hz, re, im}, as the port sees them: as many
    // passes as the analyzer needs, when it sweeps fewer points at once.
    async sweep(segment) {
        const step = segment.points > 1 ? Math.round((segment.stop - segment.start) /
            (segment.points - 1)) : 0;
        const points = [];
        while (points.length < segment.points) {
            const start = segment.start + points.length * step;
            const got = await this.pass(start, step, Math.min(this.most,
                segment.points - points.length));
            points.push(...got.map((p, i) => ({hz: start + i * step, re: p.re, im: p.im})));
        }
        return points;
    }

    // One sweep of count points from startHz: the registers set, the FIFO
    // emptied of what came before, and records read from index 0 on. An
    // analyzer that starts over before count sweeps no more than that at
    // once; its points so far are whole and are given.
    async pass(startHz, stepHz, count) {
        await this.link.write(new Uint8Array([...registerWrite(START_HZ, startHz, 8),
            ...registerWrite(STEP_HZ, stepHz, 8), ...registerWrite(POINTS, count, 2),
            ...registerWrite(VALUES_FIFO, 0, 1)]));
        const got = [];
        let skipped = 0;
        while (got.length < count) {
            const asked = Math.min(MOST_A_READ, count - got.length);
            await this.link.write(new Uint8Array([READ_FIFO, VALUES_FIFO, asked]));
            const bytes = await this.take(asked * RECORD_BYTES, 'with the sweep\'s points',
                this.replyMs + asked * this.perRecordMs);
            for (let at = 0; at < bytes.length && got.length < count; at += RECORD_BYTES) {
                const record = recordAt(bytes, at);
                if (record === null) {
                    throw new Error('The analyzer sent point ' + (got.length + 1) + ' with no ' +
                        'forward signal: its source is off or failing.');
                }
                if (record.index === got.length) {
                    got.push(record);
                } else if (record.index === 0) {
                    this.most = got.length;
                    return got;
                } else if (got.length === 0 && skipped++ < count) {
                    // The rest of a pass begun before the registers were set.
                } else {
                    throw new Error('The analyzer sent point ' + (record.index + 1) + ' where ' +
                        'point ' + (got.length + 1) + ' should be.');
                }
            }
        }
        return got;
    }
}
