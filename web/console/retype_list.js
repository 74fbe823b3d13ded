// The list a run's answers are offered in, to type again up to one: what
// each entry says, which is chosen at first, and the keys that type one
// again as it was typed.
import {CONTROL} from './keys.js';

// How many characters of the question an entry keeps at most.
const QUESTION_ROOM = 40;

// The question an answer was typed after: the prompt's last line that asks
// ("Enter …", "Please press ENTER"; a note may follow it), else its last
// line, blanks run together, and when long its end from the start of a
// word, so that no entry begins mid-word.
function questionOf(prompt) {
    const lines = prompt.split(/\r?\n/).map((line) => line.trim()).filter(Boolean);
    const asking = lines.filter((line) => /^Enter\b|press ENTER/.test(line));
    const asked = (asking.at(-1) ?? lines.at(-1) ?? '').replace(/\s+/g, ' ');
    if (asked.length <= QUESTION_ROOM) {
        return asked;
    }
    const words = asked.split(' ');
    let kept = words.pop();
    while (words.length > 0 && kept.length + words.at(-1).length + 1 < QUESTION_ROOM) {
        kept = words.pop() + ' ' + kept;
    }
    return '…' + kept.slice(-(QUESTION_ROOM - 1));
}

// An entry's words: its number, the answer first (a narrow list cuts the
// end of its entries, and the answer is what the user looks for), then the
// question it answered.
export function retypeLabel(index, {prompt, answer, end}) {
    let given = answer;
    if (answer === '') {
        given = end === '' ? '(end of input)' : '(ENTER)';
    }
    return (index + 1) + '. ' + given + ' · ' + questionOf(prompt);
}

// The entry chosen at first: all but the last answer of a run that went
// on to its end or was cut by a slip, as the last is most often the slip.
export function firstChoice(count) {
    return Math.max(0, count - 2);
}

// The keys that type a kept answer again: its text, and ENTER, or the end
// of input where that is what ended it, so that a run ended so ends so
// again.
export function keysFor({answer, end}) {
    return answer + (end === '\n' ? CONTROL.ENTER : CONTROL.END_OF_INPUT);
}
