// The host for running the WebAssembly program under node: standard input
// and output as they are (a file, a pipe or a terminal), read and written
// through node's fs, and the program's exit status as node's. Joined to the
// front of build/web/coaxzo.cjs.
const coaxzoFs = require('fs');
const coaxzoTty = require('tty');

// Waits a little before another try at a descriptor that was not ready.
function coaxzoPause() {
    return new Promise((resolve) => setTimeout(resolve, 2));
}

// node reports an error as a negative errno, and the program takes it so: a
// negative count from a write is an error, and its negation the code.
function coaxzoError(error) {
    return typeof error.errno === 'number' && error.errno < 0 ? error.errno : -5;
}

// The system's words for an error code the program was given, as node knows
// them ("No space left on device").
Module.coaxzoErrorText = (code) => {
    const known = require('util').getSystemErrorMap().get(-code);
    const words = known ? known[1] : 'input or output failed';
    return words.charAt(0).toUpperCase() + words.slice(1);
};

// A terminal hands over one line per read, as the program expects of an
// interactive console.
Module.coaxzoInteractive = coaxzoTty.isatty(0);

// The page's build asks for the program's first screen alone, to show it
// before the page's terminal is ready: the run ends at its first read,
// when everything before it has been written.
const coaxzoFirstScreenOnly = process.env.COAXZO_FIRST_SCREEN_ONLY === '1';

Module.coaxzoRead = async (view) => {
    if (coaxzoFirstScreenOnly) {
        process.exit(0);
    }
    for (;;) {
        try {
            return coaxzoFs.readSync(0, view, 0, view.length, null);
        } catch (error) {
            if (error.code === 'EOF') {
                return 0;  // Ctrl-Z at a Windows console: the end
            }
            if (error.code !== 'EAGAIN') {
                return coaxzoError(error);  // input that cannot be read
            }
            await coaxzoPause();
        }
    }
};

Module.coaxzoWrite = async (bytes) => {
    for (;;) {
        try {
            return coaxzoFs.writeSync(1, bytes, 0, bytes.length);
        } catch (error) {
            if (error.code === 'EAGAIN') {
                await coaxzoPause();
            } else if (error.code === 'EPIPE') {
                process.exit(1);  // the reader went away: end quietly
            } else {
                return coaxzoError(error);
            }
        }
    }
};

Module.onRuntimeInitialized = () => {
    Module.ccall('main', 'number', [], [], {async: true}).then((status) => {
        process.exitCode = status;
    });
};
