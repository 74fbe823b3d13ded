// A NanoVNA-class analyzer played for the tests, over a model cable: its
// text shell's line discipline (each character echoed, CR LF line ends,
// the prompt "ch> " after every reply, "<cmd>?" for a command it does not
// know), the 101- or 401-point limit of a scan, "scan" or the older
// "sweep", "frequencies" and "data 0", and the faults a bench meets: the
// cable unplugged mid-sweep, a line that is not numbers, an analyzer gone
// quiet, a sweep that stops short. And a NanoVNA V2 of the binary protocol,
// its port seen through errors of its own (a directivity, a source match
// and a tracking that turn with frequency), as its stream is not
// calibrated: what is on its port is the cable, or a short, an open or a
// load as the test puts there.
//
// A plain script: in the page (injected before it loads) it can stand in
// for navigator.serial; in node its shell is driven directly. It lives with
// the tests, not in the page.
(function () {
    'use strict';

    // The speed of light, as the model cables of cable_model.py take it.
    const C = 299792458;

    const add = (a, b) => [a[0] + b[0], a[1] + b[1]];
    const mul = (a, b) => [a[0] * b[0] - a[1] * b[1], a[0] * b[1] + a[1] * b[0]];
    const div = (a, b) => {
        const d = b[0] * b[0] + b[1] * b[1];
        return [(a[0] * b[0] + a[1] * b[1]) / d, (a[1] * b[0] - a[0] * b[1]) / d];
    };
    const sqrt = (a) => {
        const r = Math.hypot(a[0], a[1]);
        const re = Math.sqrt((r + a[0]) / 2);
        const im = Math.sqrt((r - a[0]) / 2) * (a[1] < 0 ? -1 : 1);
        return [re, im];
    };
    const tanh = (a) => {
        // tanh(x + jy) = (sinh 2x + j sin 2y) / (cosh 2x + cos 2y)
        const d = Math.cosh(2 * a[0]) + Math.cos(2 * a[1]);
        return [Math.sinh(2 * a[0]) / d, Math.sin(2 * a[1]) / d];
    };

    // S11 of the model cable at hz, its far end as cable.end says
    // ('shorted', 'open', or a resistance in ohms): cable_model.Cable's
    // line, given its fitted figures (zo, vf, rAt10mhz, tanDelta, metres).
    function s11(cable, hz) {
        const mhz = hz / 1e6;
        const w = 2 * Math.PI * hz;
        const lExt = cable.zo / (cable.vf * C);
        const c = 1 / (cable.zo * cable.vf * C);
        const r = cable.rAt10mhz * Math.sqrt(mhz / 10);
        const series = [r, w * lExt + r];
        const shunt = [w * c * cable.tanDelta, w * c];
        const zc = sqrt(div(series, shunt));
        const gl = mul(sqrt(mul(series, shunt)), [cable.metres, 0]);
        const t = tanh(gl);
        let z;
        if (cable.end === 'shorted') {
            z = mul(zc, t);
        } else if (cable.end === 'open') {
            z = div(zc, t);
        } else {
            const load = [cable.end, 0];
            z = mul(zc, div(add(load, mul(zc, t)), add(zc, mul(load, t))));
        }
        return div(add(z, [-50, 0]), add(z, [50, 0]));
    }

    // The V2's port errors at hz: {e00, e11, tracking}, as a short length
    // of line and a connector with some leakage give them.
    function portErrors(hz) {
        const turn = (size, radians) => [size * Math.cos(radians), size * Math.sin(radians)];
        const t = 2 * Math.PI * hz * 0.6e-9;
        return {e00: add([0.03, -0.01], turn(0.02, -t)), e11: turn(0.12, -1.7 * t),
            tracking: turn(0.85, -2 * t)};
    }

    // What the V2's port measures of a reflection g at hz: e00 + e10e01 g /
    // (1 - e11 g).
    function throughPort(hz, g) {
        const e = portErrors(hz);
        return add(e.e00, div(mul(e.tracking, g), add([1, 0], mul([-1, 0], mul(e.e11, g)))));
    }

    // What a played device has sent and not yet been read: send(chunk)
    // adds to it, pull() unplugs the device, and read() gives what has
    // come, joined, waiting for it (options.delayMs more each read) or
    // failing once unplugged, as a port's reader does.
    function outbox(options, join) {
        const out = [];
        let waiting = null;
        const wake = () => {
            if (waiting !== null) {
                const resume = waiting;
                waiting = null;
                resume();
            }
        };
        const box = {
            unplugged: false,
            send(chunk) {
                if (!box.unplugged) {
                    out.push(chunk);
                    wake();
                }
            },
            pull() {
                box.unplugged = true;
                wake();
                if (options.onUnplug) {
                    options.onUnplug();
                }
            },
            async read() {
                if (options.delayMs) {
                    await new Promise((resume) => setTimeout(resume, options.delayMs));
                }
                while (out.length === 0 && !box.unplugged) {
                    await new Promise((resume) => {
                        waiting = resume;
                    });
                }
                if (out.length > 0) {
                    return join(out.splice(0));
                }
                throw new Error('The device has been lost.');
            },
        };
        return box;
    }

    // The V2: write(bytes) of its commands, read() the bytes it sends (an
    // error once unplugged). options: {v2Most: points it sweeps at once, midPass:
    // the index its first records come from after the registers are set,
    // cable, onPort: 'short' | 'open' | 'load' | undefined for the cable,
    // faults: {unplugAfter: records sent before it is pulled, quietAfter:
    // reads of the FIFO answered before it goes quiet, noForwardAt: the
    // record sent with its forward wave nil}}.
    function makeV2(options) {
        const faults = options.faults || {};
        const box = outbox(options, (chunks) => {
            const joined = new Uint8Array(chunks.reduce((n, c) => n + c.length, 0));
            let at = 0;
            for (const c of chunks) {
                joined.set(c, at);
                at += c.length;
            }
            return joined;
        });
        const send = (chunk) => box.send(Uint8Array.from(chunk));
        const bytes = [];
        const registers = new Map();
        let cursor = 0;
        let reads = 0;
        let sent = 0;
        const value = (register, size) => {
            let v = 0;
            for (let i = size - 1; i >= 0; i--) {
                v = v * 256 + (registers.get(register + i) || 0);
            }
            return v;
        };
        const reflection = (hz) => {
            const standard = {short: [-1, 0], open: [1, 0], load: [0, 0]}[options.onPort];
            return standard || s11(options.cable, hz);
        };
        // One record of 32 bytes: the forward wave, turning with frequency,
        // and the reflected one it brings back through the port, as int32.
        const record = (index) => {
            const points = Math.min(value(0x20, 2), options.v2Most || 1024);
            const hz = value(0x00, 8) + index * value(0x10, 8);
            const fwd = [2e8 * Math.cos(hz / 7e7), 2e8 * Math.sin(hz / 7e7)];
            const rev = mul(fwd, throughPort(hz, reflection(hz)));
            const view = new DataView(new ArrayBuffer(32));
            const nil = faults.noForwardAt === sent;
            [nil ? 0 : fwd[0], nil ? 0 : fwd[1], rev[0], rev[1], rev[0] / 3, rev[1] / 3].forEach(
                (v, i) => view.setInt32(4 * i, Math.round(v), true));
            view.setUint16(24, index, true);
            cursor = (index + 1) % Math.max(points, 1);
            return new Uint8Array(view.buffer);
        };
        const readFifo = (count) => {
            reads += 1;
            if (faults.quietAfter !== undefined && reads > faults.quietAfter) {
                return;
            }
            let chunk = [];
            for (let i = 0; i < count; i++) {
                sent += 1;
                if (faults.unplugAfter !== undefined && sent > faults.unplugAfter) {
                    send(chunk);
                    box.pull();
                    return;
                }
                chunk.push(...record(cursor));
                if (chunk.length >= 256) {
                    send(chunk);
                    chunk = [];
                }
            }
            send(chunk);
        };
        // Commands as bytes come: each taken once all of it has come.
        const SIZES = {0x00: 1, 0x0d: 1, 0x10: 2, 0x18: 3, 0x20: 3, 0x21: 4, 0x22: 6, 0x23: 10};
        const parse = () => {
            while (bytes.length > 0) {
                const size = SIZES[bytes[0]];
                if (size === undefined) {
                    bytes.shift();
                    continue;
                }
                if (bytes.length < size) {
                    return;
                }
                const [op, register, ...data] = bytes.splice(0, size);
                if (op === 0x0d) {
                    send([0x32]);
                } else if (op === 0x10) {
                    send([registers.get(register) || 0]);
                } else if (op === 0x18) {
                    readFifo(data[0]);
                } else if (op >= 0x20) {
                    data.forEach((b, i) => registers.set(register + i, b));
                    // New settings start the sweep over; an emptied FIFO
                    // holds nothing of the pass before.
                    cursor = register === 0x30 ? (options.midPass || 0) : 0;
                }
            }
        };
        return {
            binary: true,
            async write(chunk) {
                if (box.unplugged) {
                    throw new Error('The device has been lost.');
                }
                bytes.push(...chunk);
                parse();
            },
            read: box.read,
        };
    }

    // The shell: write(text) as typed at it, read() the next text it sends
    // (an error once unplugged). options: {most: 101|401, delayMs: how long
    // each read takes, older: true for
    // firmware without scan, cable, faults: {unplugAfter: points sent
    // before it is pulled, garbageAt: the point sent as words, quietAfter:
    // commands answered before it goes quiet, shortBy: points a scan
    // leaves off, holdAfter: points sent before it holds the next command
    // until the test takes holdAfter away}}.
    function makeShell(options) {
        const faults = options.faults || {};
        const most = options.most || 101;
        const box = outbox(options, (chunks) => chunks.join(''));
        const send = box.send;
        let typed = '';
        let answered = 0;
        let sent = 0;
        let swept = null;  // the older firmware's last sweep: {start, stop, points}
        const frequencies = (start, stop, points) => Array.from({length: points}, (unused, i) =>
            Math.round(start + (points > 1 ? i * (stop - start) / (points - 1) : 0)));
        // The lines of points, each as the firmware prints it; faults
        // played where asked.
        const pointLines = (hzs, line) => {
            const lines = [];
            for (const hz of hzs.slice(0, hzs.length - (faults.shortBy || 0))) {
                sent += 1;
                if (faults.unplugAfter !== undefined && sent > faults.unplugAfter) {
                    return {lines, pulled: true};
                }
                lines.push(faults.garbageAt === sent ? 'overflow!' : line(hz));
            }
            return {lines, pulled: false};
        };
        const reply = (command) => {
            const words = command.trim().split(/\s+/);
            const [name] = words;
            const numbers = words.slice(1).map(Number);
            if (command.trim() === '') {
                return {lines: []};
            }
            if (name === 'info') {
                return {lines: [most === 401 ? 'Board: NanoVNA-H 4' : 'Board: NanoVNA-H',
                    '2016-2020 Copyright @edy555', 'Platform: ChibiOS']};
            }
            if (name === 'version') {
                return {lines: [options.older ? '0.8.0' : '1.2.20']};
            }
            if (name === 'scan' && !options.older) {
                const [start, stop, points] = numbers;
                if (!(points >= 1 && points <= most)) {
                    return {lines: ['usage: scan {start(Hz)} {stop(Hz)} [points] [outmask]']};
                }
                return pointLines(frequencies(start, stop, points), (hz) => {
                    const s = s11(options.cable, hz);
                    return hz + ' ' + s[0].toFixed(9) + ' ' + s[1].toFixed(9);
                });
            }
            if (name === 'sweep' && options.older) {
                const [start, stop, points] = numbers;
                if (!(points >= 1 && points <= most)) {
                    return {lines: ['usage: sweep {start(Hz)} [stop(Hz)] [points]']};
                }
                swept = {start, stop, points};
                return {lines: []};
            }
            if (name === 'frequencies' && options.older && swept !== null) {
                return {lines: frequencies(swept.start, swept.stop, swept.points).map(String)};
            }
            if (name === 'data' && options.older && swept !== null) {
                return pointLines(frequencies(swept.start, swept.stop, swept.points), (hz) => {
                    const s = s11(options.cable, hz);
                    return s[0].toFixed(9) + ' ' + s[1].toFixed(9);
                });
            }
            return {lines: [name + '?']};
        };
        return {
            async write(text) {
                for (const character of text) {
                    if (box.unplugged) {
                        throw new Error('The device has been lost.');
                    }
                    if (character !== '\r') {
                        typed += character;
                        send(character);
                        continue;
                    }
                    send('\r\n');
                    const command = typed;
                    typed = '';
                    while (faults.holdAfter !== undefined && sent >= faults.holdAfter) {
                        await new Promise((resume) => setTimeout(resume, 20));
                    }
                    answered += 1;
                    if (faults.quietAfter !== undefined && answered > faults.quietAfter) {
                        continue;
                    }
                    const {lines, pulled} = reply(command);
                    // Lines go out a few at a time, as USB packets do.
                    for (let i = 0; i < lines.length; i += 8) {
                        send(lines.slice(i, i + 8).map((line) => line + '\r\n').join(''));
                    }
                    if (pulled) {
                        box.pull();
                    } else {
                        send('ch> ');
                    }
                }
            },
            read: box.read,
        };
    }

    // navigator.serial played by the shell: requestPort gives its port
    // (refused when options.refuse), which opens into streams of bytes;
    // unplugging it errors its stream and sends "disconnect".
    function installSerial(options) {
        const listeners = [];
        const serial = {
            addEventListener: (type, listener) => {
                if (type === 'disconnect') {
                    listeners.push(listener);
                }
            },
            getPorts: async () => [],
            requestPort: async () => {
                if (options.refuse) {
                    throw new DOMException('No port selected by the user.', 'NotFoundError');
                }
                return port;
            },
        };
        let shell = null;
        // options.cable stays shared: a test turns its far end between
        // sweeps, as the user does at the bench.
        const port = {
            options,
            opened: 0,
            getInfo: () => (options.v2 ? {usbVendorId: 0x04b4, usbProductId: 0x0008} :
                {usbVendorId: 0x0483, usbProductId: 0x5740}),
            async open() {
                if (shell !== null) {
                    throw new DOMException('The port is already open.', 'InvalidStateError');
                }
                port.opened += 1;
                // The options stay shared, so that what the test puts on the
                // V2's port reaches it.
                const onUnplug = () => {
                    for (const listener of listeners) {
                        listener({target: port});
                    }
                };
                shell = options.v2 ? makeV2(Object.assign(options, {onUnplug})) :
                    makeShell({...options, onUnplug});
                const encoder = new TextEncoder();
                const decoder = new TextDecoder();
                port.readable = new ReadableStream({
                    async pull(controller) {
                        try {
                            const got = await shell.read();
                            controller.enqueue(shell.binary ? got : encoder.encode(got));
                        } catch (error) {
                            controller.error(new DOMException(error.message, 'NetworkError'));
                        }
                    },
                });
                port.writable = new WritableStream({
                    write: (chunk) => shell.write(shell.binary ? chunk : decoder.decode(chunk)),
                });
            },
            async close() {
                shell = null;
            },
        };
        Object.defineProperty(Navigator.prototype, 'serial', {value: serial, configurable: true});
        globalThis.coaxzoFakePort = port;
    }

    globalThis.coaxzoFakeAnalyzer = {makeShell, makeV2, installSerial, s11, throughPort};
})();
