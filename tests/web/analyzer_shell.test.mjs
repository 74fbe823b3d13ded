// The analyzer's text shell as the sweep part speaks it, against the
// played analyzer of fake_analyzer.js: finding it, its scan limit, whole
// sweeps in segments by scan and by the older sweep/data path, and each
// fault said in words with nothing half taken.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {
    LARGER_SCAN, SMALLER_SCAN, Shell, identify, mostPoints, replyLines, segments, sweepAll,
    touchstone,
} from '../../web/analyzer/nanovna_shell.js';

await import('./fake_analyzer.js');
const {makeShell, s11} = globalThis.coaxzoFakeAnalyzer;

// 50 ft of the model's RG-58 class cable, shorted (cable_model.rg58(50)).
const CABLE = {zo: 50, vf: 0.66, rAt10mhz: 0.3337, tanDelta: 2e-4, metres: 15.24,
    end: 'shorted'};
const PLAN = {startHz: 250000, stopHz: 100250000, points: 401};

const shellOf = (options, replyMs) => new Shell(makeShell({cable: CABLE, ...options}),
    replyMs);

describe('the analyzer\'s shell', () => {
    test('segments join without a point twice, each at most the board\'s scan', () => {
        for (const [points, most, counts] of [[1001, 401, [401, 401, 199]],
            [401, 101, [101, 101, 101, 98]], [101, 101, [101]]]) {
            const made = segments(1e6, 1e6 + (points - 1) * 25e3, points, most);
            assert.deepEqual(made.map((s) => s.points), counts);
            for (let i = 1; i < made.length; i++) {
                assert.equal(made[i].start - made[i - 1].stop, 25e3);
            }
            assert.equal(made.at(-1).stop, 1e6 + (points - 1) * 25e3);
        }
    });
    test('a reply\'s echo, line ends and blank lines are taken off', () => {
        assert.deepEqual(replyLines('info\r\nBoard: X\r\n\r\nPlatform\r\n', 'info'),
            ['Board: X', 'Platform']);
        assert.deepEqual(replyLines('\r\n', ''), []);
    });
    test('found by a bare CR, named by info and version', async () => {
        const {info, version} = await identify(shellOf({most: 401}));
        assert.equal(info[0], 'Board: NanoVNA-H 4');
        assert.deepEqual(version, ['1.2.20']);
        assert.equal(await shellOf({most: 401}).connect(), 'Board: NanoVNA-H 4, firmware 1.2.20');
    });
    for (const [most, older] of [[101, false], [401, false], [101, true]]) {
        test('a whole sweep on a ' + most + '-point board' + (older ? ', older firmware' : ''),
            async () => {
                const shell = shellOf({most, older});
                const limit = await mostPoints(shell, PLAN.startHz, 250000);
                assert.equal(limit, most === 401 && !older ? LARGER_SCAN : SMALLER_SCAN);
                const progress = [];
                const points = await sweepAll(shell, PLAN, limit, (done, of) =>
                    progress.push(done + '/' + of));
                assert.equal(points.length, 401);
                assert.equal(progress.at(-1), progress.length + '/' + progress.length);
                points.forEach((p, i) => {
                    assert.equal(p.hz, 250000 * (i + 1));
                    const [re, im] = s11(CABLE, p.hz);
                    assert.ok(Math.abs(p.re - re) < 1e-9 && Math.abs(p.im - im) < 1e-9, p.hz);
                });
            });
    }
    test('each fault said in words, and no sweep handed back', async () => {
        const cases = [
            [{faults: {garbageAt: 150}}, /sent "overflow!" where point 49 of the sweep/],
            [{faults: {shortBy: 3}}, /sent 98 points of the 101 asked for: the sweep stopped/],
            [{faults: {quietAfter: 2}}, /did not answer "scan 50750000 75750000 101 3" within 0.3 s/],
            [{faults: {unplugAfter: 250}}, /lost/],
        ];
        for (const [options, said] of cases) {
            const shell = shellOf(options, 300);
            await assert.rejects(sweepAll(shell, PLAN, SMALLER_SCAN), said);
        }
    });
    test('a sweep stopped is not handed back', async () => {
        let asked = 0;
        await assert.rejects(sweepAll(shellOf({}), PLAN, SMALLER_SCAN, () => {
            asked += 1;
        }, () => asked >= 2), /stopped after 202 of 401 points; it is not used/);
    });
    test('a sweep as a Touchstone file, as the sweep part reads one', () => {
        assert.equal(touchstone([{hz: 1e6, re: -0.5, im: 0.25}], 'the cable shorted'),
            '! the cable shorted\n# Hz S RI R 50\n1000000 -0.500000000 0.250000000\n');
    });
});
