// The page: the console program in a console of its own, and around it a
// bench companion that keeps the readings and results of the measurement,
// says how close each result is, and keeps earlier measurements. This part
// starts the others and carries what one tells another; each part owns its
// own state and empties it when a new run starts.
//
// The numbers come from the program's own record, read from the module's
// memory, and every figure beyond them from the analysis module. Nothing
// is read back from the screen's text.
import {isReady, readRecord, startLoading, whenReady} from './bridge/analysis_bridge.js';
import {findings as helperFindings, reset as resetHelpers, typedBy, update as updateHelpers}
    from './companion/bench_helpers.js';
import {answerWarning, readNumber} from './console/answer_check.js';
import {askedNow} from './sweeps/sweep_rules.js';
import {
    acceptKeys, afterDrawn, consoleHasFocus, focusConsole, keepConsoleInView, onKeys, recallAnswers,
    reset as resetScreen, scheduleFit, screenRows, typeKeys,
} from './console/console_screen.js';
import {CONTROL} from './console/keys.js';
import {firstChoice, retypeLabel} from './console/retype_list.js';
import {
    nextKeys, reset as resetRetyping, retyping, typeAllFrom, typeAsKept,
} from './console/retyping.js';
import {
    cutShort, keep, keepSweeps, keptAnswers, onRetype, show as showHistory,
} from './companion/history.js';
import {currentRun, onRun, startRun, statusWords, waitingForLine} from './console/program_run.js';
import {typedNumber} from './companion/formatting.js';
import {entryOf, fileName, saveReport} from './companion/report.js';
import {describe, reset as resetPanel, show as showPanel, showExtras, shownNow}
    from './companion/results_panel.js';
import {onChange as onSettingsChange, show as showSettings} from './companion/settings.js';
import {
    analyzerSweeps, findings as sweepFindings, onAnalyzerSweep, onTypeAll, reset as resetSweeps,
    saveSweeps, spreadsFromSweeps, update as updateSweeps,
} from './sweeps/sweep_files.js';
import {
    cover as coverLength, start as startAnalyzer, suggest as suggestSweep,
} from './analyzer/analyzer_part.js';

const VERSION = '@VERSION@';
const $ = (id) => document.getElementById(id);
const statusElement = $('status');
const againButton = $('again');
const endInputButton = $('end-input');

// One object for tests and for copying the screen: the program's output so
// far, the last run's status, the screen's rows, and a promise of the
// moment the terminal has drawn all it was given.
const hooks = {log: '', status: null, screen: screenRows,
    drawn: () => new Promise((done) => afterDrawn(done))};
window.coaxzo = hooks;
Object.defineProperty(hooks, 'waiting', {get: waitingForLine});

// ---------------------------------------------------------------------------
// The panel, the helpers and the history follow the run
// ---------------------------------------------------------------------------

// What the helpers and the sweep files found, for the report and the print.
const findings = () => ({...helperFindings(), sweeps: sweepFindings()});
let updatePending = false;

// Reads the record and shows it; keeps the measurement once it has a
// reading, under its run's id, so that a reload or a slip loses nothing.
function update(target) {
    if (target !== currentRun()) {
        return;
    }
    const record = readRecord(target.record, target.ended);
    if (record === null) {
        return;
    }
    const shown = describe(record, target, {...typedBy(), fromSweep: spreadsFromSweeps(record)});
    showPanel(shown, VERSION);
    updateHelpers(record, shown.close, target.ended);
    updateSweeps(record, shown.close);
    suggestSweep(record.known('f0') ? record.values.f0 : 0);
    showExtras(findings());  // what the helpers found, for the print
    if (shown.readings.length > 0 && target.answers.length > 0 &&
        (target.ended || target.keptAt !== target.answers.length)) {
        target.keptAt = target.answers.length;
        keep(entryOf(target.id, shown, findings(), target.answers, target.ended, VERSION,
            target.status));
    }
    keepAnalyzerSweeps(target);
}

// The analyzer's sweeps in the boxes, kept with the run's measurement once
// it is kept.
function keepAnalyzerSweeps(target) {
    if (target !== null && target.keptAt !== undefined) {
        keepSweeps(target.id, analyzerSweeps());
    }
}
onAnalyzerSweep(() => keepAnalyzerSweeps(currentRun()));

function scheduleUpdate(target) {
    if (!updatePending) {
        updatePending = true;
        requestAnimationFrame(() => {
            updatePending = false;
            whenReady(() => update(target));
        });
    }
}

onSettingsChange(() => {
    const target = currentRun();
    if (target !== null) {
        whenReady(() => update(target));
    }
});

// ---------------------------------------------------------------------------
// Answers that may be slips
// ---------------------------------------------------------------------------

// What the prompt being answered expects, for the warning, and f0 once it
// is known: nothing at a pause or the attenuation menu, where any answer is
// taken as it is.
function expecting() {
    const target = currentRun();
    if (target === null || /(Please press ENTER|Q to Quit) *$/.test(target.prompt)) {
        return {kind: null};
    }
    const record = isReady() ? readRecord(target.record, false) : null;
    const known = record === null ? () => false : record.known;
    const asked = askedNow(target.prompt, known);
    if (asked === 'fn' || asked === 'fnplus2') {
        // f0 as the program read the last answer to its prompt: known
        // before the analysis is.
        const typed = target.answers.filter(({prompt}) => askedNow(prompt, known) === 'f0').pop();
        const f0 = typed ? readNumber(typed.answer).value : null;
        return {kind: asked, f0: f0 === null ? NaN : f0};
    }
    if (record !== null && record.known('Xf2raw') && !record.known('Feet')) {
        return {kind: 'length'};
    }
    if (record !== null && record.known('icase') && !record.known('Ri')) {
        return {kind: 'resistance'};
    }
    return {kind: 'number'};
}

// A kept answer is sent as it was, warned of or not.
onKeys({
    check: (answer) => (retyping() ? '' : answerWarning(answer, expecting().kind,
        expecting().f0)),
    warn: (words) => {
        $('answer-warning').textContent = words === '' ? '' :
            words + ' Press ENTER again to send it as it is, or change it.';
        $('answer-warning').hidden = words === '';
    },
});

// ---------------------------------------------------------------------------
// Runs
// ---------------------------------------------------------------------------

// Types the next answer kept for retyping once the program waits for it,
// as the user typed it; then those Type all works out, one at a time.
function typeNextKept() {
    if (!waitingForLine()) {
        return;
    }
    const keys = nextKeys();
    if (keys !== null) {
        typeAsKept(typeKeys, keys);
    }
}

// Type all, from the sweep files: each answer worked out and typed when
// the program waits for it, as retyping does.
onTypeAll((next) => {
    typeAllFrom(next);
    typeNextKept();
});

let companionReady = () => {};

// Keys typed before the terminal was ready, typed once the program first
// waits for a line.
let earlyKeys = window.coaxzoBoot ? window.coaxzoBoot.takeKeys() : '';

onRun({
    output: (target, text) => {
        hooks.log += text;
        scheduleUpdate(target);
        companionReady();
        if (consoleHasFocus() || !target.shown) {
            target.shown = true;
            requestAnimationFrame(keepConsoleInView);
        }
    },
    answered: scheduleUpdate,
    waiting: () => {
        if (earlyKeys !== '') {
            const keys = earlyKeys;
            earlyKeys = '';
            typeKeys(keys);
        }
        requestAnimationFrame(typeNextKept);
    },
    ended: (target) => {
        acceptKeys(false);
        resetRetyping();
        const quit = target.answers.some(({prompt, answer}) => /Q to Quit *$/.test(prompt) &&
            /^ *[qQ]/.test(answer));
        statusElement.textContent = statusWords(target.status, quit);
        endInputButton.hidden = true;
        $('end-confirm').hidden = true;
        againButton.hidden = false;
        offerRetype(target.answers, 'the last run');
        whenReady(() => update(target));
        hooks.status = target.status;
        scheduleFit();
    },
});

let runs = 0;

// A new measurement: every part starts empty. answers, when given, are
// typed again in turn, each once the program waits for it.
// id: the kept measurement's, when a run cut short goes on under it.
function begin(answers = [], id = null) {
    resetScreen();
    resetPanel();
    resetHelpers();
    resetSweeps();
    statusElement.textContent = '';
    againButton.hidden = true;
    endInputButton.hidden = false;
    $('end-confirm').hidden = true;
    $('retype').hidden = true;
    $('resume').hidden = true;
    hooks.log = '';
    hooks.status = null;
    resetRetyping(answers);
    acceptKeys(true);
    const started = startRun();
    currentRun().id = id || Date.now() + '-' + (++runs);
    started.catch((error) => {
        statusElement.textContent = 'The program could not start: ' + error;
    });
}

againButton.addEventListener('click', () => {
    begin();
    focusConsole();
});

// End input asks first: one tap alone does not end a measurement.
endInputButton.addEventListener('click', () => {
    $('end-confirm').hidden = false;
    $('end-input-yes').focus();
});
$('end-input-yes').addEventListener('click', () => {
    $('end-confirm').hidden = true;
    typeKeys(CONTROL.END_OF_INPUT);
    focusConsole();
});
$('end-input-no').addEventListener('click', () => {
    $('end-confirm').hidden = true;
    focusConsole();
});

// ---------------------------------------------------------------------------
// Typing a run's answers again
// ---------------------------------------------------------------------------

let retypeSource = [];

// Offers the answers of a run, to type again up to the one chosen: all but
// the last, at first, as the last is most often the slip.
function offerRetype(answers, whose) {
    retypeSource = answers.slice();
    const select = $('retype-upto');
    select.replaceChildren(...answers.map((typed, i) => {
        const option = document.createElement('option');
        option.value = String(i);
        option.textContent = retypeLabel(i, typed);
        return option;
    }));
    select.selectedIndex = firstChoice(answers.length);
    $('retype-whose').textContent = whose;
    $('retype').hidden = answers.length === 0;
}

$('retype-start').addEventListener('click', () => {
    const upTo = Number($('retype-upto').value);
    begin(retypeSource.slice(0, upTo + 1));
    focusConsole();
});

onRetype((entry) => {
    offerRetype(entry.answers || [], 'the measurement of ' + entry.date.slice(0, 10));
    $('retype').scrollIntoView({block: 'nearest'});
    $('retype-upto').focus();
});

// ---------------------------------------------------------------------------
// Save and print
// ---------------------------------------------------------------------------

$('save').addEventListener('click', () => {
    const target = currentRun();
    const shown = shownNow();
    if (target !== null && shown !== null) {
        const entry = entryOf(target.id, shown, findings(), target.answers, target.ended,
            VERSION, target.status);
        saveReport(entry);
        saveSweeps(fileName(entry));
    }
});
$('print').addEventListener('click', () => window.print());

// ---------------------------------------------------------------------------
// Start
// ---------------------------------------------------------------------------

// The console first: the rest of the page, hidden until then, waits for
// its first prompt, and the analysis starts once the page is idle after it.
focusConsole();
begin();
let companionShown = () => {};
hooks.companionShown = new Promise((resolve) => {
    companionShown = resolve;
});
const showCompanion = () => {
    if ($('companion').hidden) {
        $('companion').hidden = false;
        showSettings();
        showHistory();
        scheduleFit();
        startLoading();
    }
    companionShown();
};
// A measurement a reload or a closed tab cut short is offered at the
// console's top, all its answers typed again by default, under its own
// place in the list; Up recalls every kept answer, as before the reload.
function offerResume() {
    const cut = cutShort();
    if (cut === null) {
        return;
    }
    const when = new Date(cut.date);
    const time = String(when.getHours()).padStart(2, '0') + ':' +
        String(when.getMinutes()).padStart(2, '0');
    const count = cut.answers.length;
    $('resume-words').textContent = 'Go on with the measurement of ' + time + ': ' + count +
        (count === 1 ? ' answer' : ' answers') + ' kept.';
    $('resume').hidden = false;
    $('resume-start').onclick = () => {
        begin(cut.answers, cut.id);
        focusConsole();
    };
    $('resume-no').onclick = () => {
        $('resume').hidden = true;
        focusConsole();
    };
    offerRetype(cut.answers, 'the measurement of ' + time);
    $('retype-upto').selectedIndex = count - 1;
}
recallAnswers(keptAnswers());
offerResume();
startAnalyzer(0);
// The cable's length typed in the sweep part sets how far the analyzer's
// sweep must reach in time.
const feetBox = document.getElementById('sweep-feet');
feetBox.addEventListener('input', () => coverLength(typedNumber(feetBox.value)));

companionReady = () => {
    companionReady = () => {};
    requestAnimationFrame(() => (window.requestIdleCallback ?
        window.requestIdleCallback(() => setTimeout(showCompanion, 50), {timeout: 1000}) :
        setTimeout(showCompanion, 50)));
};
setTimeout(showCompanion, 3000);  // in case the program cannot start
