// The analyzer's USB serial port, by Web Serial, as a link the shell or
// the V2's protocol reads and writes: text each way for the shell, bytes
// for the V2; one read outstanding at a time, so that a read a timeout
// gave up on hands what it brings to the next.
import {V2_PORT} from './nanovna_v2.js';

// NanoVNA-class boards enumerate as an STM32's virtual serial port, the
// V2 family as a Cypress one.
const SHELL_PORT = {usbVendorId: 0x0483, usbProductId: 0x5740};
const FILTERS = [SHELL_PORT, V2_PORT];

// True for a port of the V2 family, which speaks its binary protocol.
export function isV2(port) {
    const info = port.getInfo ? port.getInfo() : {};
    return info.usbVendorId === V2_PORT.usbVendorId && info.usbProductId === V2_PORT.usbProductId;
}

// True where the browser can reach a serial port.
export const hasSerial = () => typeof navigator !== 'undefined' && 'serial' in navigator;

// A link over an open port: read() gives the next text (the next bytes
// when binary), or null once the port has ended; write(text or bytes)
// sends it; close() lets the port go.
export function linkOver(port, binary = false) {
    const reader = port.readable.getReader();
    const writer = port.writable.getWriter();
    const decoder = new TextDecoder();
    const encoder = new TextEncoder();
    let pending = null;
    return {
        read() {
            if (pending === null) {
                pending = reader.read().then(({value, done}) => {
                    pending = null;
                    return done ? null : (binary ? value : decoder.decode(value, {stream: true}));
                }, (error) => {
                    pending = null;
                    throw new Error('The analyzer was unplugged or its connection lost (' +
                        (error.message || error.name) + ').');
                });
            }
            return pending;
        },
        write: (data) => writer.write(typeof data === 'string' ? encoder.encode(data) : data),
        async close() {
            for (const release of [() => reader.cancel(), () => writer.close()]) {
                try {
                    await release();
                } catch {
                    // already gone
                }
            }
            try {
                reader.releaseLock();
                writer.releaseLock();
                await port.close();
            } catch {
                // a port unplugged closes itself
            }
        },
    };
}

// Asks the user for the analyzer's port (the browser's own chooser) and
// opens it; 115200 baud, which USB ignores, by custom.
export async function choosePort() {
    const port = await navigator.serial.requestPort({filters: FILTERS});
    await port.open({baudRate: 115200});
    return port;
}

// Calls gone(port) when a port is unplugged.
export function onUnplugged(gone) {
    if (hasSerial()) {
        navigator.serial.addEventListener('disconnect', (event) => gone(event.target));
    }
}
