// The page's first moments: the program's first screen, written into the
// page as text by the build, is shown at once at the size the terminal will
// have, and the page's scripts (the terminal, the program, the companion)
// start only once it is on the screen. Keys typed before the terminal is
// ready are kept, to be typed in order once the program asks.
import {fitToPage, screenOf} from './console/console_fit.js';
import {CONTROL} from './console/keys.js';

const shown = document.getElementById('first-screen');
const size = fitToPage();
shown.style.fontSize = size.font + 'px';
shown.style.width = size.columns + 'ch';
shown.textContent = screenOf(shown.textContent, size.columns, size.rows).join('\n');
shown.hidden = false;

// Keys as the terminal would send them.
const NAMED = {Enter: CONTROL.ENTER, Backspace: CONTROL.ERASE};
const early = [];
function keep(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) {
        return;
    }
    const key = event.key.length === 1 ? event.key : NAMED[event.key];
    if (key !== undefined) {
        early.push(key);
        event.preventDefault();
    }
}
document.addEventListener('keydown', keep, true);

window.coaxzoBoot = {
    size,
    // The keys typed so far; from now on the terminal takes them.
    takeKeys() {
        document.removeEventListener('keydown', keep, true);
        return early.splice(0).join('');
    },
};

// Runs a script that waits in the page as text.
function run(id) {
    const script = document.createElement('script');
    script.textContent = document.getElementById(id).textContent;
    document.body.append(script);
}

// Once the first screen is drawn, the scripts that wait in the page as
// text start: the terminal's, then the program's, whose first instance is
// made at once (its WebAssembly compiled there and then, see
// web/CMakeLists.txt), then the page's; the first run takes the instance
// over (takeFirstModule) with the host it answers to. A test may hold them back (window.coaxzoHoldPage, a
// promise) to type before they run.
let firstModule = null;
const host = {};
function start() {
    Promise.resolve(window.coaxzoHoldPage).then(() => {
        run('xterm-script');
        run('program-script');
        firstModule = window.createCoaxzo({
            coaxzoInteractive: true,
            coaxzoWatchRecord: (...args) => host.coaxzoWatchRecord(...args),
            coaxzoRead: (view) => host.coaxzoRead(view),
            coaxzoWrite: (bytes) => host.coaxzoWrite(bytes),
        });
        run('page-script');
    });
}
window.coaxzoBoot.takeFirstModule = (callbacks) => {
    const made = firstModule;
    firstModule = null;
    Object.assign(host, callbacks);
    return made;
};
// They stand near the end of the page, before the analysis module's text:
// a line of script after them says they have been read (scriptsRead), so
// that they need not wait for the rest of the page to be read.
const drawn = new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
const read = new Promise((done) => {
    window.coaxzoBoot.scriptsRead = done;
});
Promise.all([drawn, read]).then(start);
