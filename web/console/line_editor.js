// The answer being typed, with the keys of a line editor: Left, Right,
// Home, End, Delete, Backspace, Ctrl-U, and Up and Down to recall earlier
// answers. Pure: the screen draws what it holds.

const MOST_RECALLED = 200;

// A new, empty answer; earlier is the list Up recalls from, kept across
// runs by whoever holds it.
export function newEditor(earlier = []) {
    return {text: [], cursor: 0, earlier, recalled: -1, draft: []};
}

// Puts characters in place of the answer, the cursor at its end.
export function setAnswer(editor, characters) {
    editor.text = Array.from(characters);
    editor.cursor = editor.text.length;
}

export function insert(editor, character) {
    editor.text.splice(editor.cursor++, 0, character);
}

// Backspace: true when something was erased.
export function erase(editor) {
    if (editor.cursor === 0) {
        return false;
    }
    editor.text.splice(--editor.cursor, 1);
    return true;
}

// The finished answer, which Up can recall from now on; the editor is
// empty again.
export function take(editor) {
    const answer = editor.text.join('');
    if (answer !== '' && editor.earlier[editor.earlier.length - 1] !== answer) {
        editor.earlier.push(answer);
        editor.earlier.splice(0, Math.max(0, editor.earlier.length - MOST_RECALLED));
    }
    editor.recalled = -1;
    editor.text = [];
    editor.cursor = 0;
    return answer;
}

// Recalls an earlier answer: Up (-1) goes back, Down (+1) forward to what
// was being typed. True when the answer changed.
function recall(editor, step) {
    if (editor.earlier.length === 0) {
        return false;
    }
    if (editor.recalled === -1) {
        if (step > 0) {
            return false;
        }
        editor.draft = editor.text.slice();
        editor.recalled = editor.earlier.length;
    }
    const at = editor.recalled + step;
    if (at < 0) {
        return false;
    }
    if (at >= editor.earlier.length) {
        editor.recalled = -1;
        setAnswer(editor, editor.draft);
        return true;
    }
    editor.recalled = at;
    setAnswer(editor, editor.earlier[at]);
    return true;
}

// Acts on an editing key by name; true when the answer or the cursor
// moved.
export function editKey(editor, name) {
    switch (name) {
    case 'left':
        editor.cursor = Math.max(0, editor.cursor - 1);
        return true;
    case 'right':
        editor.cursor = Math.min(editor.text.length, editor.cursor + 1);
        return true;
    case 'home':
        editor.cursor = 0;
        return true;
    case 'end':
        editor.cursor = editor.text.length;
        return true;
    case 'delete':
        editor.text.splice(editor.cursor, 1);
        return true;
    case 'up':
        return recall(editor, -1);
    case 'down':
        return recall(editor, 1);
    default:
        return false;
    }
}
