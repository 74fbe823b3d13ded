// Typing kept answers again: a run's answers up to the one chosen, then
// those Type all works out from the sweep files, one at a time as the
// program waits for each. One state object, emptied when a run starts or
// ends; the page types what this says and binds it to the DOM.
import {CONTROL} from './keys.js';
import {keysFor} from './retype_list.js';

const state = {
    queue: [],         // answers still to type again, as they were typed
    from: null,        // or where Type all takes the next answer from
    typingKept: false, // true while a kept answer is being typed
};

// A new run: answers, when given, are typed again in turn.
export function reset(answers = []) {
    state.queue = answers.slice();
    state.from = null;
    state.typingKept = false;
}

// Type all: next() gives each answer in turn, null when there is none.
export function typeAllFrom(next) {
    state.from = next;
}

// The keys of the next kept answer, or null when none is left (Type all
// ends at its first null).
export function nextKeys() {
    if (state.queue.length > 0) {
        return keysFor(state.queue.shift());
    }
    if (state.from !== null) {
        const answer = state.from();
        if (answer !== null) {
            return answer + CONTROL.ENTER;
        }
        state.from = null;
    }
    return null;
}

// True while kept answers are being typed or wait to be: an answer typed
// again is sent as it was, warned of or not, so that a slip kept on
// purpose does not hold the retyping back.
export const retyping = () => state.typingKept || state.queue.length > 0 || state.from !== null;

// Types keys by type as a kept answer.
export function typeAsKept(type, keys) {
    state.typingKept = true;
    try {
        type(keys);
    } finally {
        state.typingKept = false;
    }
}
