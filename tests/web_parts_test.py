"""The page's parts in headless Chromium, as a person at the bench meets
them: each part starts empty with a new measurement, what is asked before
the analysis is ready is answered once it is, a slip costs one answer, and
nothing kept is lost without a second word. Then the smaller points: Tab,
tap targets, the phone's "Set by", the Line list, the dark scheme, and a
resolution that is not a positive number.

The browser side is tests/web/page_driver.mjs.

Usage: python3 tests/web_parts_test.py --page build/web/coaxzo.html --binary build/release/coaxzo
"""

import re
import unittest

from screens import Binary
from web_companion_test import PHONE, phone, typed
from web_page_test import ENTER, F0, FN, FN2, SCENARIOS, in_page

PAGE = None
WHOLE = SCENARIOS["whole measurement"]
TO_FN = [{"wait": F0}, {"keys": "20\n"}, {"wait": ENTER}, {"keys": "\n"}, {"wait": FN}]
# The README's worked example up to the length, as typed at the keyboard.
TO_LENGTH = typed(["20", "", "19.308", "25.841", "", "", "", "", "49.576", "-6.924", "50.388",
                   "-16.917", ""])

# Every control a finger taps, with its size.
TAP_TARGETS = """
Array.from(document.querySelectorAll(
    'button, select, input:not([type=radio]):not([type=checkbox]), textarea, summary, ' +
    '#finder fieldset label, label.check'))
    .filter((e) => e.offsetParent !== null && !e.closest('.xterm'))
    .map((e) => ({what: e.id || e.textContent.trim().slice(0, 30) || e.tagName,
                  height: e.getBoundingClientRect().height,
                  width: e.getBoundingClientRect().width}))
"""
# The Line list's width against its longest option's.
LINE_LIST = """
(() => {
    const select = document.getElementById('cut-kind');
    const context = document.createElement('canvas').getContext('2d');
    context.font = getComputedStyle(select).font;
    const widest = Math.max(...Array.from(select.options)
        .map((o) => context.measureText(o.textContent).width));
    return {width: select.getBoundingClientRect().width, widest};
})()
"""
SET_BY = """
Array.from(document.querySelectorAll('#results-table .limit-label'))
    .map((e) => ({shown: e.offsetParent !== null,
                  size: parseFloat(getComputedStyle(e.parentElement).fontSize)}))
"""


class Scenarios(unittest.TestCase):
    """A class's scenarios, played once in the page (cls.page, by name)."""

    def result(self, name):
        result = self.page[name]
        self.assertIsNone(result.get("error"), name)
        return result


def report_of(files):
    return [text for name, text in files.items() if name.endswith(".txt")][0]


class PartsResetWithTheRun(Scenarios):
    @classmethod
    def setUpClass(cls):
        fn_by_finder = TO_FN + [
            {"fill": {"#band-low": "18.273", "#band-high": "19.919"}},
            {"until": "#finder-result", "text": "Type"}, {"click": "#finder-type"},
            {"keys": "\n"}, {"wait": FN2}, {"keys": "25.841\n"}]
        rest = WHOLE[WHOLE.index({"wait": "valid."}):]
        scenarios = {
            # The cut's frequency typed by hand in the first run: the
            # second fills it from its own f0 all the same.
            "two runs": fn_by_finder + rest + [
                {"fill": {"#cut-mhz": "21"}}, {"until": "#cut-result", "text": "at 21.000 MHz"},
                {"helpers": "first"}, {"print": "first printed"}, {"click": "#again"}, {"wait": F0}, {"keys": "15\n"},
                {"wait": ENTER}, {"keys": "\n"}, {"wait": FN}, {"idle": True},
                {"helpers": "second"}, {"save": "second saved"},
                {"click": "#console"}, {"press": ["ArrowUp", "ArrowUp"]},
                {"check": "recalled"}],
            # The analysis held back: the helpers are asked first.
            # A whole run announced its results; a new one announces its
            # own as they appear, those of the same name among them.
            "announced anew": WHOLE + [
                {"ended": True}, {"click": "#again"}, {"wait": F0}, {"keys": "15\n"},
                {"wait": ENTER}, {"keys": "\n"}, {"wait": FN}, {"keys": "13.066\n"},
                {"wait": FN2}, {"keys": "19.599\n"}, {"wait": "valid."},
                {"until": "#announce", "text": "Quarter wavelengths"},
                {"evaluate": "document.getElementById('announce').textContent",
                 "as": "announced"}],
            "before the analysis": {"hold": True, "steps": TO_FN + [
                {"fill": {"#band-low": "18.273", "#band-high": "19.919",
                          "#cut-velf": "0.66", "#cut-mhz": "14.2"}},
                {"helpers": "held"}, {"release": True},
                {"until": "#cut-result"}, {"until": "#finder-result", "text": "Type"},
                {"helpers": "released"}]},
            "finder ways": TO_FN + [
                {"helpers": "band"},
                {"click": 'input[name="finder-how"][value="x_crossing"]'},
                {"fill": {"#x-f1": "19.22", "#x-x1": "-0.585", "#x-f2": "19.22",
                          "#x-x2": "0.388"}},
                {"helpers": "x"},
                {"click": 'input[name="finder-how"][value="parabola"]'},
                {"helpers": "parabola"}],
            "typed on a phone": {"viewport": phone(390, 844), "steps": TO_FN + [
                {"fill": {"#band-low": "18.273", "#band-high": "19.919"}},
                {"until": "#finder-result", "text": "Type"}, {"click": "#finder-type"},
                {"visible": "19.096", "as": "typed"}]},
        }
        cls.page = in_page(scenarios, PAGE)

    def test_a_new_run_announces_its_own_results(self):
        announced = self.result("announced anew")["probes"]["announced"]
        self.assertIn("Quarter wavelengths", announced)
        self.assertNotIn("dB per 100 ft", announced)

    def test_a_new_run_keeps_nothing_of_the_last_ones_helpers(self):
        probes = self.result("two runs")["probes"]
        self.assertRegex(probes["first"]["cutVelf"], r"^0\.6\d{3}$")
        # The first run's print carried what the finder typed.
        self.assertIn("Resonances found: fn: 19.096 MHz", probes["first printed"])
        second = probes["second"]
        self.assertEqual(second["cutVelf"], "")
        self.assertEqual(second["cutMhz"], "15.000")
        self.assertEqual(second["finder"], "")
        self.assertEqual(second["finderHeading"], "Find the resonance: fn")
        report = report_of(probes["second saved"])
        self.assertIn("Frequency of interest f0: 15.000 MHz", report)
        self.assertNotIn("19.096", report)
        self.assertNotIn("Resonance found", report)
        # Up recalls this run's answers, then the last run's.
        self.assertIn("Enter that frequency, fn (in MHz):  7.287",
                      self.result("two runs")["checks"]["recalled"])

    def test_helpers_asked_before_the_analysis_answer_once_it_is_ready(self):
        probes = self.result("before the analysis")["probes"]
        self.assertEqual(probes["held"]["cut"], [])
        self.assertEqual(probes["held"]["finder"], "Working it out…")
        released = probes["released"]
        self.assertTrue(released["finder"].startswith("Type 19.096 MHz"), released["finder"])
        self.assertTrue(released["typeEnabled"])
        self.assertIn("VF 0.6600", released["cut"][0])

    def test_finder_shows_the_boxes_of_the_way_chosen_and_says_what_is_wrong(self):
        probes = self.result("finder ways")["probes"]
        self.assertEqual(probes["band"]["finderBoxesShown"], ["band-low"])
        self.assertEqual(probes["x"]["finderBoxesShown"], ["x-f1"])
        self.assertEqual(probes["parabola"]["finderBoxesShown"], ["r-points"])
        self.assertIn("same frequency", probes["x"]["finder"])

    def test_what_type_it_types_is_in_view_on_a_phone(self):
        where = self.result("typed on a phone")["probes"]["typed"]
        self.assertTrue(where["found"], where["rows"])
        self.assertGreaterEqual(where["top"], where["area"]["top"] - 0.5)
        self.assertLessEqual(where["bottom"], where["area"]["height"] + 0.5)


class ASlipCostsOneAnswer(Scenarios):
    @classmethod
    def setUpClass(cls):
        scenarios = {
            # The slip kept on purpose: retyped up to it, it is sent as it
            # was, its warning not holding the retyping back.
            "up to the slip": TO_LENGTH + [
                {"idle": True}, {"keys": "fifty\n"}, {"past warning": True},
                {"wait": "The Velocity Factor = 0.0000"}, {"wait": ENTER},
                {"click": "#end-input"}, {"click": "#end-input-yes"}, {"ended": True},
                {"evaluate": "(() => { const s = document.getElementById('retype-upto');"
                             " s.selectedIndex = Array.from(s.options).findIndex((o) =>"
                             " o.textContent.includes('. fifty · ')); return s.value; })()",
                 "as": "chosen"},
                {"click": "#retype-start"}, {"wait": "The Velocity Factor = 0.0000"},
                {"idle": True}, {"check": "retyped"}],
            "fifty feet": TO_LENGTH + [
                {"idle": True}, {"keys": "fifty\n"}, {"quiet": 300},
                {"check": "held back"}, {"helpers": "warned"},
                {"evaluate": "document.getElementById('answer-warning').textContent",
                 "as": "warning"},
                {"past warning": True}, {"wait": "The Velocity Factor = 0.0000"},
                {"evaluate": "document.getElementById('answer-warning').hidden",
                 "as": "warning gone once sent"},
                {"wait": ENTER}, {"click": "#end-input"}, {"click": "#end-input-yes"},
                {"ended": True}, {"history": "after end input"},
                {"evaluate": "Array.from(document.getElementById('retype-upto').options)"
                             ".map((o) => o.textContent)", "as": "offered"},
                {"evaluate": "(() => { const s = document.getElementById('retype-upto');"
                             " s.selectedIndex = Array.from(s.options).findIndex((o) =>"
                             " o.textContent.includes('. fifty · ')) - 1; return s.value; })()",
                 "as": "chosen"},
                {"click": "#retype-start"}, {"wait": "calculate VF:   "}, {"idle": True},
                {"check": "retyped"}, {"keys": "50\n"}, {"wait": "The Velocity Factor = 0.6642"},
                {"panel": "after"}],
        }
        for answer, at in (("2O", F0), ("19,308", FN), ("-50", "calculate VF:   ")):
            steps = TO_LENGTH if at != F0 and at != FN else TO_FN if at == FN else [{"wait": F0}]
            scenarios["warn " + answer] = steps + [
                {"idle": True}, {"keys": answer + "\n"},
                {"until": "#answer-warning", "text": "ENTER again"},
                {"evaluate": "document.getElementById('answer-warning').textContent",
                 "as": "warning"},
                # Changed, the answer is no longer the one the warning spoke of.
                {"keys": "\b"},
                {"evaluate": "document.getElementById('answer-warning').hidden",
                 "as": "after a change"}]
        # fn+2 below f0: said before it is sent, and sent as it is on a
        # second ENTER, when the program says the entries are in error.
        # The analysis held back: the page knows f0 from the answer typed.
        scenarios["fn+2 below f0"] = {"hold": True, "steps": TO_FN + [
            {"keys": "19.308\n"}, {"wait": FN2}, {"idle": True}, {"keys": "18.5\n"},
            {"until": "#answer-warning", "text": "ENTER again"},
            {"evaluate": "document.getElementById('answer-warning').textContent",
             "as": "warning"},
            {"past warning": True}, {"wait": "should straddle"}]}
        cls.page = in_page(scenarios, PAGE)

    def test_a_resonance_on_the_wrong_side_of_f0_is_said_before_it_is_sent(self):
        probes = self.result("fn+2 below f0")["probes"]
        self.assertIn("fn+2 must lie above f0, 20 MHz", probes["warning"])

    def test_a_slip_kept_on_purpose_is_retyped_as_it_was(self):
        result = self.result("up to the slip")
        self.assertTrue(any("The Velocity Factor = 0.0000" in row
                            for row in result["checks"]["retyped"]))

    def test_the_length_typed_again_after_a_slip(self):
        result = self.result("fifty feet")
        probes = result["probes"]
        # Held back: the console shows the answer still being typed.
        prompt = "Enter the length of the line (in feet) to calculate VF:   "
        self.assertIn(prompt + "fifty", result["checks"]["held back"])
        self.assertIn("not a number", probes["warning"])
        self.assertTrue(probes["warning gone once sent"])
        # Ended by End input before the loss: kept as not finished.
        self.assertTrue(probes["after end input"][0].endswith("(not finished)"),
                        probes["after end input"])
        # Each entry the answer first, then the question from a word's start.
        self.assertIn("14. fifty · …of the line (in feet) to calculate VF:", probes["offered"])
        # Retyped up to the answer before the slip: the program asks for the
        # length again, with every reading as it was.
        self.assertIn(prompt.rstrip(), [row.rstrip() for row in result["checks"]["retyped"]])
        readings = {r["key"]: r["cells"][1] for r in probes["after"]["readings"]}
        self.assertEqual(readings["Xf2raw"], "-16.917")
        self.assertEqual(readings["Feet"], "50.000 ft")
        velf = [r for r in probes["after"]["results"] if r["key"] == "velf"][0]
        self.assertTrue(velf["cells"][1].startswith("0.6642 ±"))

    def test_answers_that_are_not_plain_numbers_are_said_before_they_are_sent(self):
        for answer, words in (("2O", "read 2 and stop at “O”"),
                              ("19,308", "use a point for decimals"),
                              ("-50", "cannot be right")):
            with self.subTest(answer):
                probes = self.result("warn " + answer)["probes"]
                self.assertIn(words, probes["warning"])
                self.assertTrue(probes["after a change"])


# Where the first result and End input stand against the console.
BESIDE = """(() => {
    const console_ = document.getElementById('console').getBoundingClientRect();
    const first = document.querySelector('#results-table tbody tr');
    const row = first ? first.getBoundingClientRect() : {top: NaN, left: NaN};
    const end = document.getElementById('end-input').getBoundingClientRect();
    return {resultTop: row.top, resultLeft: row.left, consoleRight: console_.right,
            consoleBottom: console_.bottom, endRight: end.right, endTop: end.top,
            height: window.innerHeight};
})()"""


class Layout(Scenarios):
    @classmethod
    def setUpClass(cls):
        # Mid-run, End input shown: at 1280 px the results beside the
        # console; at 1100 px, under it, the column wider than the console;
        # after a reload, the offer to go on wider than the console too.
        mid_run = TO_LENGTH + [{"wait": "calculate VF:   "}]
        where = {"evaluate": BESIDE, "as": "where"}
        cls.page = in_page({
            "1280 by 800": {"viewport": {"width": 1280, "height": 800},
                            "steps": mid_run + [where]},
            "1100 by 800": {"viewport": {"width": 1100, "height": 800},
                            "steps": mid_run + [where]},
            "offered again": {"viewport": {"width": 1280, "height": 800}, "steps": [
                {"wait": F0}, {"click": "#delete-all"}, {"click": "#console"}] + mid_run + [
                {"keys": "5"}, {"until": "#history-list", "text": "not finished"},
                {"reload": True}, {"wait": F0}, {"until": "#resume-words", "text": "Go on"},
                where]},
            "ended": {"viewport": {"width": 1280, "height": 800},
                      "steps": WHOLE + [{"panel": "end"}]}}, PAGE)

    def test_two_velocity_factors_that_disagree_are_said_to(self):
        # The README's example: 0.6601 from the spacing, 0.6544 from the
        # count, some six times what they may be off together.
        corrections = self.result("ended")["probes"]["end"]["corrections"]
        said = [c for c in corrections
                if c.startswith("The two phase velocity factors at f0 disagree")]
        self.assertEqual(len(said), 1, corrections)
        self.assertRegex(said[0], r"0\.6601 from the spacing of fn and fn\+2, 0\.654\d from the "
                                  r"count, 0\.\d % apart, \d\.\d times what they may be off")

    def test_results_beside_the_console_from_1200_px(self):
        where = self.result("1280 by 800")["probes"]["where"]
        self.assertGreater(where["resultLeft"], where["consoleRight"], where)
        self.assertLess(where["resultTop"], where["height"], where)

    def test_end_input_stands_at_the_consoles_own_edge(self):
        for name in ("1280 by 800", "1100 by 800", "offered again"):
            with self.subTest(name):
                where = self.result(name)["probes"]["where"]
                self.assertGreater(where["endRight"], 0, where)  # shown
                self.assertLessEqual(where["endRight"], where["consoleRight"] + 1, where)
                self.assertLess(where["endTop"] - where["consoleBottom"], 80, where)


class HelpersSayWhy(Scenarios):
    """Every helper box refuses what it cannot use, in words beside it."""

    CUT = [("#cut-velf", "abc", "“abc” is not a number"),
           ("#cut-velf", "0,66", "use a point for decimals"),
           ("#cut-velf", "1.5", "lies above 0 and at most 1"),
           ("#cut-mhz", "0", "At must be above zero"),
           ("#cut-mhz", "-5", "At must be above zero"),
           ("#cut-margin", "-5", "Cut long by cannot be below zero")]
    FINDER = [("#band-low", "abc", "Below the band: “abc” is not a number"),
              ("#band-low", "19,1", "use a point for decimals"),
              ("#band-low", "-5", "Below the band must be above zero")]

    @classmethod
    def setUpClass(cls):
        good = {"#cut-velf": "0.66", "#cut-mhz": "14.2", "#cut-margin": "2"}
        steps = TO_FN
        for box, text, words in cls.CUT:
            steps = steps + [{"fill": {**good, box: text}},
                             {"until": "#cut-result", "text": words}]
        steps = steps + [{"fill": good}, {"until": "#cut-result", "text": "Cut first to"},
                         {"fill": {"#band-high": "19.919"}}]
        for box, text, words in cls.FINDER:
            steps = steps + [{"fill": {box: text}}, {"until": "#finder-result", "text": words}]
        steps = steps + [{"click": 'input[name="finder-how"][value="x_crossing"]'},
                         {"fill": {"#x-f1": "19.22", "#x-x1": "abc", "#x-f2": "19.26",
                                   "#x-x2": "0.388"}},
                         {"until": "#finder-result", "text": "X below: “abc” is not a number"},
                         # Between two readings 1 kHz apart, X's zero is typed
                         # to the digits its ± has, not rounded to the kHz.
                         {"fill": {"#x-f1": "19.244", "#x-x1": "-1", "#x-f2": "19.245",
                                   "#x-x2": "2"}},
                         {"until": "#finder-result", "text": "Type 19.24433 MHz"},
                         {"click": 'input[name="finder-how"][value="parabola"]'},
                         {"fill": {"#r-points": "18.6 5,958\n18.9 5.679\n19.1 5.638"}},
                         {"until": "#finder-result", "text": "Line 1, r: use a point"},
                         {"helpers": "last"}]
        cls.page = in_page({"helpers": steps}, PAGE)

    def test_each_box_says_what_it_cannot_use(self):
        # Each until above waited for its words; the finder then offers
        # nothing to type.
        last = self.result("helpers")["probes"]["last"]
        self.assertIn("use a point", last["finder"])
        self.assertFalse(last["typeEnabled"])


class SavedWorkStays(Scenarios):
    @classmethod
    def setUpClass(cls):
        scenarios = {
            "history": [{"wait": F0}, {"click": "#delete-all"}, {"click": "#console"}] + WHOLE + [
                {"click": '#history-list button[aria-label^="Open"]'},
                {"evaluate": "document.querySelector('.history-report').textContent",
                 "as": "opened"},
                {"save": "saved from the list",
                 "button": '#history-list button[aria-label^="Save"]'},
                {"click": "#delete-all"}, {"history": "deleted"},
                {"evaluate": "document.getElementById('history-undo-words').textContent",
                 "as": "undo words"},
                {"click": "#history-undo-button"}, {"history": "undone"},
                {"evaluate": "document.getElementById('history-undo').hidden",
                 "as": "undo offered no more"},
                {"reload": True}, {"wait": F0}, {"history": "after reload"}],
            "unfinished run kept": [{"wait": F0}, {"click": "#delete-all"},
                                    {"click": "#console"}] + TO_FN + [
                {"keys": "19.308\n"}, {"wait": FN2},
                {"until": "#history-list", "text": "not finished"},
                {"reload": True}, {"wait": F0},
                {"history": "after reload"}],
            "print": WHOLE + [{"print": "printed"}],
            # Cut short at the length by a reload: offered again at the
            # console's top, every answer by default, and recalled by Up.
            "go on after a reload": [{"wait": F0}, {"click": "#delete-all"},
                                     {"click": "#console"}] + TO_LENGTH + [
                {"wait": "calculate VF:   "}, {"keys": "5"},
                {"until": "#history-list", "text": "not finished"},
                {"reload": True}, {"wait": F0}, {"until": "#resume-words", "text": "Go on"},
                {"evaluate": "document.getElementById('resume-words').textContent",
                 "as": "offered"},
                {"click": "#console"}, {"press": ["ArrowUp"]}, {"check": "recalled"},
                {"press": ["Escape"]}, {"keys": "\u0015"},
                {"click": "#resume-start"}, {"wait": "calculate VF:   "}, {"idle": True},
                {"keys": "50\n"}, {"wait": "The Velocity Factor = 0.6642"},
                {"history": "after going on"}],
        }
        cls.page = in_page(scenarios, PAGE)

    def test_a_run_cut_short_goes_on_where_it_stopped(self):
        result = self.result("go on after a reload")
        probes = result["probes"]
        self.assertRegex(probes["offered"],
                         r"^Go on with the measurement of \d\d:\d\d: 13 answers kept\.$")
        # Up, after the reload, recalls the last answer kept.
        self.assertTrue(any(row.rstrip().endswith("-16.917")
                            for row in result["checks"]["recalled"]), result["checks"]["recalled"])
        # Gone on under its own place in the list, not as a second one.
        self.assertEqual(len(probes["after going on"]), 1, probes["after going on"])

    def test_a_kept_measurement_opens_saves_and_deleting_all_can_be_undone(self):
        probes = self.result("history")["probes"]
        self.assertIn("Velocity factor: 0.6642 ±", probes["opened"])
        self.assertIn("Enter the measured R in ohms   7.287", probes["opened"])
        self.assertIn("Velocity factor: 0.6642 ±", report_of(probes["saved from the list"]))
        self.assertEqual(probes["deleted"], [])
        self.assertEqual(probes["undo words"], "Deleted all 1 measurement.")
        self.assertEqual(len(probes["undone"]), 1)
        # Undone once, it is offered no more: a second click would put the
        # entries back twice.
        self.assertTrue(probes["undo offered no more"])
        self.assertEqual(probes["after reload"], probes["undone"])

    def test_a_run_cut_short_by_a_reload_is_kept(self):
        kept = self.result("unfinished run kept")["probes"]["after reload"]
        self.assertEqual(len(kept), 1)
        self.assertRegex(kept[0], r"f0 20\.000 MHz.*\(not finished\)")

    def test_print_carries_the_resolutions(self):
        printed = self.result("print")["probes"]["printed"]
        self.assertIn("Resolutions: analyzer frequency step 1 kHz", printed)


class KeysAndFigures(Scenarios):
    """The line editor's control keys, and figures the panel, the helpers and
    the history show, each from what a user types."""

    @classmethod
    def setUpClass(cls):
        example = ["20", "", "19.308", "25.841", "", "", "", "", "49.576", "-6.924", "50.388",
                   "-16.917", "", "50", "", "5"]
        scenarios = {
            "control keys": [
                {"wait": F0}, {"keys": "19.3"}, {"press": ["Control+KeyU"]}, {"keys": "15"},
                {"check": "killed"},
                # A paste's CR LF is one ENTER: the pause after the number waits.
                {"press": ["Enter", "Control+KeyJ"]}, {"wait": ENTER}, {"quiet": 400},
                {"keys": "\n"}, {"wait": FN},
                # Ctrl-D after text hands the text over without a line end:
                # the program waits for the rest of the number.
                {"keys": "15\x04"}, {"quiet": 400},
                {"evaluate": "window.coaxzo.status", "as": "after ctrl-d"}],
            "zero Ri": typed(example + ["0"]) + [{"wait": "dB per 100 ft."}, {"ended": True},
                                                 {"panel": "end"}],
            "newest first": [{"wait": F0}, {"click": "#delete-all"}, {"click": "#console"}]
            + typed(example + ["7.287"]) + [
                {"ended": True}, {"click": "#again"}, {"wait": F0}, {"keys": "15\n"},
                {"wait": ENTER}, {"until": "#history-list", "text": "f0 15.000"},
                {"history": "two"}],
        }
        cls.page = in_page(scenarios, PAGE)

    def test_ctrl_u_crlf_and_ctrl_d_after_text(self):
        result = self.result("control keys")
        prompt = "Enter the nominal frequency of interest for the cable (in MHz): "
        self.assertIn(prompt + "15", result["checks"]["killed"])
        self.assertEqual(result["quiet"], [True, True])
        self.assertIsNone(result["probes"]["after ctrl-d"])

    def test_an_ri_of_zero_is_shown_with_its_loss(self):
        probe = self.result("zero Ri")["probes"]["end"]
        readings = {r["key"]: r["cells"][1] for r in probe["readings"]}
        self.assertEqual(readings["Ri"], "0.000 ohm")
        loss = [r for r in probe["results"] if r["key"] == "loss"]
        self.assertEqual(len(loss), 1)
        self.assertTrue(loss[0]["cells"][1].startswith("0.000"), loss[0])

    def test_the_history_lists_the_newest_first(self):
        two = self.result("newest first")["probes"]["two"]
        self.assertEqual(len(two), 2)
        self.assertIn("f0 15.000 MHz", two[0])
        self.assertIn("f0 20.000 MHz", two[1])


class FirstScreen(Scenarios):
    """The program's first screen is in the page before its scripts run, at
    the terminal's size, and keys typed on it are kept."""

    @classmethod
    def setUpClass(cls):
        scenarios = {}
        for name, viewport in (("desktop", {"width": 1000, "height": 800}),
                               ("phone", phone(360, 740))):
            scenarios["first screen, " + name] = {
                "viewport": viewport, "holdPage": True, "steps": [
                    {"firstScreen": "before"}, {"releasePage": True}, {"wait": F0},
                    {"idle": True}, {"check": "terminal"},
                    {"evaluate": "document.getElementById('first-screen') === null",
                     "as": "gone"},
                    {"evaluate": "(() => { const b = document.querySelector('.xterm-screen')"
                                 ".getBoundingClientRect(); return [b.width, b.height]; })()",
                     "as": "terminal box"}]}
        scenarios["typed early"] = {"holdPage": True, "steps": [
            {"keys": "20\n"}, {"releasePage": True}, {"wait": F0}, {"wait": ENTER},
            {"idle": True}, {"check": "after"}]}
        cls.page = in_page(scenarios, PAGE)

    def test_the_first_screen_is_the_terminals_at_its_size(self):
        for name in ("desktop", "phone"):
            with self.subTest(name):
                result = self.result("first screen, " + name)
                before = result["probes"]["before"]
                terminal = [row.rstrip() for row in result["checks"]["terminal"]]
                self.assertEqual([row.rstrip() for row in before["rows"]], terminal)
                self.assertIn("(in MHz):", terminal[-1])
                self.assertGreaterEqual(before["fontSize"], 14)
                self.assertTrue(result["probes"]["gone"])
                width, height = result["probes"]["terminal box"]
                self.assertAlmostEqual(before["box"]["width"], width, delta=2)
                self.assertAlmostEqual(before["box"]["height"], height, delta=len(terminal))

    def test_keys_typed_before_the_terminal_is_ready_are_kept(self):
        rows = self.result("typed early")["checks"]["after"]
        self.assertTrue(any(row.strip() == "Please press ENTER" for row in rows), rows)


class SmallerPoints(Scenarios):
    @classmethod
    def setUpClass(cls):
        zo_at = WHOLE.index({"check": "Zo"})
        scenarios = {
            # Q at the loss's menu: the status says so, not "or".
            "quit": TO_LENGTH + [{"keys": "50\n"}, {"wait": "Velocity Factor"},
                                 {"wait": ENTER}, {"keys": "\n"},
                                 {"wait": "Q to Quit"}, {"idle": True},
                                 {"keys": "q\n"}, {"ended": True},
                                 {"evaluate": "document.getElementById('status').textContent",
                                  "as": "status"}],
            "tab": [{"wait": F0}, {"press": ["Tab"]},
                    {"evaluate": "document.activeElement === document.querySelector("
                                 "'.xterm-helper-textarea')", "as": "still in the console"}],
            "phone": {"viewport": phone(390, 844), "steps": WHOLE + [
                {"click": "#settings summary"}, {"evaluate": TAP_TARGETS, "as": "targets"},
                {"evaluate": LINE_LIST, "as": "line list"},
                {"evaluate": SET_BY, "as": "set by"}]},
            "dark": {"steps": [{"scheme": "dark"}] + WHOLE[:zo_at] + [{"axe": "at Zo"}]
                     + WHOLE[zo_at:] + [{"click": "#settings summary"}, {"axe": "filled"},
                                        {"evaluate": "getComputedStyle(document.body)"
                                                     ".backgroundColor", "as": "background"}]},
            "resolution refused": [
                {"wait": F0}, {"click": "#settings summary"},
                {"fill": {"#set-frequency": "-5"}},
                {"evaluate": "document.getElementById('set-frequency-why').textContent",
                 "as": "why"},
                {"evaluate": "JSON.parse(localStorage.getItem('coaxzo-settings') || '{}')",
                 "as": "kept"}],
            # Settings kept by an earlier version of the page, under the
            # names it kept them by: read, and kept so again on a change.
            "settings kept before": [
                {"wait": F0},
                {"evaluate": "localStorage.setItem('coaxzo-settings', JSON.stringify("
                             "{frequency_khz: 0.1, r_display_ohm: 0.01, placement: 'band_middle',"
                             " bridge_r_ohm: 1, dial: 0.5, tape_ft: 1})) || 'set'", "as": "set"},
                {"reload": True}, {"wait": F0}, {"click": "#settings summary"},
                {"evaluate": "Object.fromEntries([...document.getElementById('settings-form')"
                             ".elements].filter((e) => e.name).map((e) => [e.id, e.value]))",
                 "as": "boxes"},
                {"fill": {"#set-tape": "0.5"}},
                {"evaluate": "JSON.parse(localStorage.getItem('coaxzo-settings') || '{}')",
                 "as": "kept"}],
        }
        cls.page = in_page(scenarios, PAGE)

    def test_tab_moves_on_from_the_console(self):
        self.assertFalse(self.result("tab")["probes"]["still in the console"])

    def test_phone_tap_targets_line_list_and_set_by(self):
        probes = self.result("phone")["probes"]
        small = [t for t in probes["targets"] if t["height"] < 44 - 0.5]
        self.assertEqual(small, [])
        self.assertGreater(len(probes["targets"]), 10)
        line = probes["line list"]
        self.assertGreaterEqual(line["width"], line["widest"] + 20)
        self.assertTrue(probes["set by"])
        for label in probes["set by"]:
            self.assertTrue(label["shown"])
            self.assertGreaterEqual(label["size"], 14)

    def test_dark_scheme_is_dark_and_passes_axe(self):
        probes = self.result("dark")["probes"]
        channels = [int(c) for c in re.findall(r"\d+", probes["background"])[:3]]
        self.assertLess(max(channels), 60)
        for when in ("at Zo", "filled"):
            with self.subTest(when):
                self.assertEqual(probes[when], [])

    def test_the_status_says_which_ending_it_was(self):
        self.assertEqual(self.result("quit")["probes"]["status"],
                         "The measurement has ended (status 0): Q was chosen at the loss's menu.")

    def test_a_resolution_that_is_not_positive_is_refused_with_a_word(self):
        probes = self.result("resolution refused")["probes"]
        self.assertIn("above zero", probes["why"])
        self.assertIn("Still using 1", probes["why"])
        self.assertNotEqual(probes["kept"].get("frequency_khz"), -5)

    def test_settings_kept_by_an_earlier_page_are_read_and_kept_alike(self):
        probes = self.result("settings kept before")["probes"]
        boxes = probes["boxes"]
        self.assertEqual((boxes["set-frequency"], boxes["set-r-display"], boxes["set-bridge"],
                          boxes["set-tape"]), ("0.1", "0.01", "1", "1"))
        self.assertIn("band_middle", boxes.values())
        self.assertEqual(probes["kept"], {"frequency_khz": 0.1, "r_display_ohm": 0.01,
                                          "placement": "band_middle", "bridge_r_ohm": 1,
                                          "dial": 0.5, "tape_ft": 0.5})


if __name__ == "__main__":
    args = Binary.parse_args()
    PAGE = Binary.page
    unittest.main(argv=args)
