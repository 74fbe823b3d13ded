// The V2's binary protocol as the sweep part speaks it, against the played
// V2 of fake_analyzer.js and against bytes written here by hand: its
// registers little-endian, its records read, whole sweeps in segments
// however many points the analyzer sweeps at once, and each fault said in
// words with nothing half taken.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {segments, sweepAll} from '../../web/analyzer/nanovna_shell.js';
import {MOST_A_READ, RECORD_BYTES, V2, recordAt, registerWrite} from
    '../../web/analyzer/nanovna_v2.js';

await import('./fake_analyzer.js');
const {makeV2, s11, throughPort} = globalThis.coaxzoFakeAnalyzer;

// 50 ft of the model's RG-58 class cable, shorted (cable_model.rg58(50)).
const CABLE = {zo: 50, vf: 0.66, rAt10mhz: 0.3337, tanDelta: 2e-4, metres: 15.24,
    end: 'shorted'};
const PLAN = {startHz: 250000, stopHz: 100250000, points: 401};

const v2Of = (options, replyMs, perRecordMs) => new V2(makeV2({cable: CABLE, ...options}),
    replyMs, perRecordMs);

// A record as the analyzer lays it out: int32 LE fwd0 re, im, rev0 re, im,
// rev1 re, im, then the u16 index.
function recordBytes(index, fwd, rev) {
    const view = new DataView(new ArrayBuffer(RECORD_BYTES));
    [...fwd, ...rev, 0, 0].forEach((v, i) => view.setInt32(4 * i, v, true));
    view.setUint16(24, index, true);
    return new Uint8Array(view.buffer);
}

// A link that answers each read with the next of chunks, whatever is
// written.
function linkOf(chunks) {
    return {write: async () => {}, read: async () => (chunks.length > 0 ? chunks.shift() : null)};
}

describe('the V2\'s binary protocol', () => {
    test('registers are written little-endian, frequencies past 32 bits too', () => {
        assert.deepEqual(registerWrite(0x00, 250000, 8),
            [0x23, 0x00, 0x90, 0xd0, 0x03, 0, 0, 0, 0, 0]);
        assert.deepEqual(registerWrite(0x10, 4.4e9, 8),
            [0x23, 0x10, 0x00, 0xac, 0x42, 0x06, 0x01, 0, 0, 0]);
        assert.deepEqual(registerWrite(0x20, 401, 2), [0x21, 0x20, 0x91, 0x01]);
        assert.deepEqual(registerWrite(0x30, 0, 1), [0x20, 0x30, 0x00]);
    });
    test('a record is its index and rev0 / fwd0', () => {
        // (-4 + 3j) / (3 + 4j) = j
        const bytes = new Uint8Array(2 * RECORD_BYTES);
        bytes.set(recordBytes(7, [3, 4], [-4, 3]), RECORD_BYTES);
        assert.deepEqual(recordAt(bytes, RECORD_BYTES), {index: 7, re: 0, im: 1});
        // Negative waves, as the int32s carry them.
        const {re, im} = recordAt(recordBytes(0, [-2e8, 0], [1e8, -5e7]), 0);
        assert.deepEqual([re, im], [-0.5, 0.25]);
        assert.equal(recordAt(recordBytes(3, [0, 0], [5, 5]), 0), null);
    });
    test('found by its answer "2"; anything else is said', async () => {
        assert.match(await v2Of({}).connect(), /NanoVNA V2/);
        await assert.rejects(new V2(linkOf([Uint8Array.of(0x63)])).connect(),
            /answered 99 where a NanoVNA V2 says 50/);
        await assert.rejects(new V2(linkOf([]), 300).connect(), /connection ended/);
    });
    // However many points the analyzer sweeps at once, and wherever its
    // first records after the settings come from, the sweep is whole, in
    // order, harmonic, and each point what the port measures of the cable.
    for (const [v2Most, midPass] of [[1024, 0], [101, 0], [1024, 40], [64, 17]]) {
        test('a whole sweep, ' + v2Most + ' points at once, first records from index ' + midPass,
            async () => {
                const progress = [];
                const points = await sweepAll(v2Of({v2Most, midPass}), PLAN, MOST_A_READ,
                    (done, of) => progress.push(done + '/' + of));
                assert.equal(points.length, 401);
                assert.equal(progress.at(-1), '2/2');
                points.forEach((p, i) => {
                    assert.equal(p.hz, 250000 * (i + 1));
                    const [re, im] = throughPort(p.hz, s11(CABLE, p.hz));
                    assert.ok(Math.hypot(p.re - re, p.im - im) < 1e-7, p.hz);
                });
            });
    }
    test('each fault said in words, and no sweep handed back', async () => {
        const cases = [
            [{faults: {noForwardAt: 150}}, /sent point 150 with no forward signal/],
            [{faults: {quietAfter: 1}}, /did not answer with the sweep's points within 0\.3/],
            [{faults: {unplugAfter: 250}}, /lost/],
        ];
        for (const [options, said] of cases) {
            await assert.rejects(sweepAll(v2Of(options, 300, 0), PLAN, MOST_A_READ), said);
        }
    });
    test('a point out of order is said, not taken', async () => {
        const records = [0, 1, 3].map((i) => recordBytes(i, [100, 0], [50, 0]));
        const bytes = new Uint8Array(3 * RECORD_BYTES);
        records.forEach((r, i) => bytes.set(r, i * RECORD_BYTES));
        const [segment] = segments(1e6, 3e6, 3, 3);
        await assert.rejects(new V2(linkOf([bytes]), 300).sweep(segment),
            /sent point 4 where point 3 should be/);
    });
    test('a sweep stopped is not handed back', async () => {
        let asked = 0;
        await assert.rejects(sweepAll(v2Of({}), PLAN, 101, () => {
            asked += 1;
        }, () => asked >= 2), /stopped after 202 of 401 points; it is not used/);
    });
});
