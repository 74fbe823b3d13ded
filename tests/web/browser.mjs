// Headless Chromium for the page's tests and its benchmark: Debian's
// chromium (or $CHROMIUM), driven by npm's puppeteer-core from the build
// folder's npm packages (or $COAXZO_NODE_MODULES); nothing is downloaded.
import {execFileSync} from 'node:child_process';
import {createRequire} from 'node:module';
import {dirname, join} from 'node:path';

const root = join(dirname(new URL(import.meta.url).pathname), '..', '..');

// Where the npm packages are: the web build installs them (npm ci) there.
export const nodeModules = process.env.COAXZO_NODE_MODULES ||
    join(root, 'build', 'web', 'npm', 'node_modules');

export const puppeteer = createRequire(join(nodeModules, '..', 'package.json'))('puppeteer-core');

function chromium() {
    if (process.env.CHROMIUM) {
        return process.env.CHROMIUM;
    }
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
        try {
            return execFileSync('sh', ['-c', 'command -v ' + name]).toString().trim();
        } catch (error) {
            // try the next name
        }
    }
    throw new Error('no chromium on PATH; set CHROMIUM');
}

// Starts the browser; extra are more command-line switches.
export function launch(extra = [], options = {}) {
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        ...extra];
    if (process.getuid?.() === 0) {
        args.push('--no-sandbox');  // Chromium will not start as root with its sandbox
    }
    return puppeteer.launch({executablePath: chromium(), args, ...options});
}
