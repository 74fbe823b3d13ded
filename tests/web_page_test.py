"""The page in a real browser: coaxzo.html opened from a file:// address in
headless Chromium, typed at as a person would, must show the screens that
the console program shows in a Linux terminal for the same keys, wait where
a terminal waits, and end the run with the same status.

The browser side is tests/web/page_driver.mjs (puppeteer-core driving
Debian's chromium); the terminal side runs the native program in a
pseudo-terminal and keeps the screen a terminal of 80 by 25 would show.

Usage: python3 tests/web_page_test.py --page build/web/coaxzo.html --binary build/release/coaxzo
"""

import json
import pathlib
import subprocess
import unittest

from screens import Binary
from terminal_test import QUIET as TERMINAL_QUIET, Terminal

HERE = pathlib.Path(__file__).resolve().parent
COLUMNS, ROWS = 80, 25
QUIET = round(TERMINAL_QUIET * 1000)  # ms, as long as the terminal tests watch a wait
PAGE = None


def terminal_screen(output):
    """The 25 rows an 80-column terminal shows after output (the program's
    text and the terminal's echo of what was typed), right blanks removed."""
    rows, row, column = [[]], 0, 0
    pending_wrap = False
    for character in output:
        if character == "\n":
            row, column, pending_wrap = row + 1, 0, False
            if row == len(rows):
                rows.append([])
        elif character == "\r":
            column, pending_wrap = 0, False
        elif character == "\b":
            column, pending_wrap = max(0, column - 1), False
        elif character >= " ":
            if pending_wrap:
                row, column, pending_wrap = row + 1, 0, False
                if row == len(rows):
                    rows.append([])
            line = rows[row]
            line.extend(" " * (column + 1 - len(line)))
            line[column] = character
            if column == COLUMNS - 1:
                pending_wrap = True
            else:
                column += 1
    text = ["".join(line).rstrip() for line in rows]
    text = text[-ROWS:] if len(text) >= ROWS else text + [""] * (ROWS - len(text))
    return text


def in_terminal(steps):
    """Plays the steps against the native program in a pseudo-terminal."""
    term = Terminal()
    result = {"checks": {}, "quiet": [], "status": None}
    try:
        for step in steps:
            if "keys" in step:
                term.type(step["keys"].replace("\b", "\x7f"))  # the terminal's erase key
            elif "wait" in step:
                term.expect(step["wait"])
            elif "quiet" in step:
                result["quiet"].append(term.stays_quiet())
            elif "check" in step:
                term.read_for(0.1)
                result["checks"][step["check"]] = terminal_screen(term.log)
            elif step.get("ended"):
                result["status"] = term.exit_status()
    finally:
        term.close()
    return result


def answers(*lines):
    """Steps that wait for each prompt and type its answer: pairs of the
    prompt's last words and what to type there (ENTER added)."""
    steps = []
    for prompt, typed in lines:
        steps += [{"wait": prompt}, {"keys": typed + "\n"}]
    return steps


F0, FN, FN2, ENTER = "(in MHz): ", "fn (in MHz):  ", "fn+2 (in MHz):  ", "Please press ENTER "

SCENARIOS = {
    # A pause after a number waits for its own ENTER.
    "pause after a number": [
        {"wait": F0}, {"keys": "15\n"}, {"wait": ENTER}, {"quiet": QUIET},
        {"check": "waiting at the pause"}, {"keys": "\n"}, {"wait": FN},
        {"check": "fn prompt"}],
    # Lines typed ahead are answered in turn.
    "lines typed ahead": [
        {"wait": F0}, {"keys": "15\n\n10\n20\n"}, {"wait": "The entries appear to be valid."},
        {"wait": ENTER}, {"quiet": QUIET}, {"check": "valid, waiting"}, {"keys": "\n"},
        {"wait": ENTER}, {"quiet": QUIET}, {"check": "the line's length"}],
    # Text that is not a number is dropped by the next pause.
    "text dropped by the pause": [
        {"wait": F0}, {"keys": "15\n"}, {"wait": ENTER}, {"keys": "\n"}, {"wait": FN},
        {"keys": "abc\n"}, {"past warning": True},
        {"wait": "should straddle the frequency of interest."},
        {"wait": ENTER}, {"quiet": QUIET}, {"check": "rejected, waiting"}, {"keys": "\n"},
        {"wait": F0}, {"check": "a fresh pass"}],
    # Ctrl-D ends the run with status 1.
    "ctrl-d": [
        {"wait": F0}, {"keys": "15\n"}, {"wait": ENTER}, {"keys": "\x04"},
        {"wait": "should straddle the frequency of interest."}, {"ended": True},
        {"check": "after the end"}],
    # One whole measurement, with a typing mistake mended by Backspace.
    "whole measurement": answers((F0, "20"), (ENTER, ""), (FN, "19.380\b\b08"), (FN2, "25.841"))
    + [{"wait": "valid."}, {"wait": ENTER}, {"keys": "\n"}, {"wait": ENTER},
       {"check": "electrical length"}, {"keys": "\n"}, {"wait": ENTER}, {"keys": "\n"},
       {"wait": ENTER}, {"keys": "\n"}]
    + answers(("ohms:  ", "49.576"), ("Mhz)   ", "-6.924"), ("ohms:  ", "50.388"),
              ("Mhz)    ", "-16.917"))
    + [{"wait": ENTER}, {"check": "Zo"}, {"keys": "\n"}]
    + answers(("calculate VF:   ", "50"))
    + [{"wait": ENTER}, {"check": "velocity factor"}, {"keys": "\n"}]
    + answers(("Q to Quit    ", "5"), ("R in ohms   ", "7.287"))
    + [{"wait": "dB per 100 ft."}, {"ended": True}, {"check": "the loss"}],
}


def in_page(scenarios, page=None):
    """Plays every scenario in the page; returns the results by name. A
    scenario is its list of steps, or a dict of them with a viewport or a
    url of its own."""
    listed = [{"name": n, **(s if isinstance(s, dict) else {"steps": s})}
              for n, s in scenarios.items()]
    done = subprocess.run(
        ["node", str(HERE / "web" / "page_driver.mjs"), page or PAGE],
        input=json.dumps(listed),
        capture_output=True, text=True, timeout=900)
    if done.returncode != 0:
        raise AssertionError("page driver failed:\n" + done.stderr[-3000:])
    return {r["name"]: r for r in json.loads(done.stdout)}


class PageAsTerminal(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not pathlib.Path(Binary.path).is_file():
            raise AssertionError("no Linux build at %s: build the release preset first"
                                 % Binary.path)
        extra = {
            "screen reader": [{"wait": F0},
                              {"accessible": "Enter the nominal frequency of interest"}],
            "end input button": [{"wait": F0}, {"click": "#end-input"}, {"idle": True},
                                 {"evaluate": "window.coaxzo.status", "as": "after one tap"},
                                 {"click": "#end-input-yes"}, {"ended": True}],
            "new measurement": [{"wait": F0}, {"keys": "\x04"}, {"ended": True},
                                {"click": "#again"}, {"wait": F0}, {"check": "first prompt"}],
        }
        cls.page = in_page({**SCENARIOS, **extra})

    def test_keyboard_scenarios_show_what_a_terminal_shows(self):
        for name, steps in SCENARIOS.items():
            with self.subTest(name):
                page, terminal = self.page[name], in_terminal(steps)
                self.assertIsNone(page.get("error"))
                self.assertEqual(page["quiet"], terminal["quiet"])
                self.assertTrue(all(page["quiet"]), "the page did not wait")
                self.assertEqual(page["status"], terminal["status"])
                for check, rows in terminal["checks"].items():
                    shown = [row.rstrip() for row in page["checks"][check]]
                    self.assertEqual(shown, rows, check)

    def test_the_run_ends_with_its_status_in_words(self):
        self.assertEqual(self.page["ctrl-d"]["status"], 1)
        self.assertIn("status 1", self.page["ctrl-d"]["statusText"])
        self.assertEqual(self.page["whole measurement"]["status"], 0)
        self.assertIn("status 0): the loss was printed.",
                      self.page["whole measurement"]["statusText"])
        self.assertTrue(self.page["whole measurement"]["againShown"])

    def test_screen_text_is_text_in_the_page(self):
        # What screen readers read, and what can be selected and copied.
        self.assertIsNone(self.page["screen reader"].get("error"))
        self.assertTrue(self.page["screen reader"].get("accessible"))

    def test_end_input_button_asks_first_then_a_new_measurement(self):
        ended = self.page["end input button"]
        self.assertIsNone(ended.get("error"))
        self.assertIsNone(ended["probes"]["after one tap"], "one tap ended the run")
        self.assertEqual(ended["status"], 1)
        fresh = self.page["new measurement"]
        self.assertIsNone(fresh.get("error"))
        first = in_terminal([{"wait": F0}, {"check": "first prompt"}])
        self.assertEqual([row.rstrip() for row in fresh["checks"]["first prompt"]],
                         first["checks"]["first prompt"])

    def test_page_is_one_file_that_loads_nothing(self):
        page_url = pathlib.Path(PAGE).resolve().as_uri()
        for name, result in self.page.items():
            with self.subTest(name):
                self.assertEqual(result["requests"], [page_url])

    def test_page_stays_within_760_kb(self):
        # Mailed, copied to a tablet and opened from disk: it holds two
        # compiled modules, the terminal widget and the page's parts.
        size = pathlib.Path(PAGE).stat().st_size
        self.assertLessEqual(size, 760_000, "coaxzo.html is %d bytes" % size)


if __name__ == "__main__":
    args = Binary.parse_args()
    PAGE = Binary.page
    unittest.main(argv=args)
