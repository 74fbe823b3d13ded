"""The page as a bench companion, in headless Chromium: readable on a phone
held either way and with its keyboard up, the keys of a line editor, the
results panel against what the console program prints, Save, the history
across a reload, the printed report, the offline site, and axe-core.

The browser side is tests/web/page_driver.mjs; the figures to match come
from the native program run on the same readings.

Usage: python3 tests/web_companion_test.py --page build/web/coaxzo.html --binary build/release/coaxzo
"""

import csv
import datetime
import io
import os
import pathlib
import re
import socket
import subprocess
import sys
import time
import unittest

import time_response_test
import web_analyzer_test
from cable_model import C, Readings, resonance, rg58
from make_pictures import PICTURES, picture_figures, shot_figures
from model_figures_test import answers as model_answers
from screens import Binary, run
from web_page_test import ENTER, F0, FN, FN2, SCENARIOS, in_page, in_terminal

ROOT = pathlib.Path(__file__).resolve().parent.parent
PAGE = None
WHOLE = SCENARIOS["whole measurement"]

PHONE = {"isMobile": True, "hasTouch": True, "deviceScaleFactor": 1}
# Phones held upright, sideways, and with the on-screen keyboard up.
SIZES = {
    "360 upright": (360, 740), "375 upright": (375, 667), "390 upright": (390, 844),
    "412 upright": (412, 915), "sideways": (844, 390), "keyboard up, sideways": (844, 170),
    "keyboard up, upright": (390, 420),
}


# Model cables measured at f0 and cut at another frequency: feet, f0, the
# half waves for the loss, the cut's MHz.
MODEL_CUTS = {"200 ft at 3.7 MHz, cut at 28": (200, 3.7, 3, 28),
              "50 ft at 20 MHz, cut at 1.9": (50, 20, 5, 1.9)}


def phone(width, height):
    return {"width": width, "height": height, **PHONE}


def native_results():
    """What the console program prints for the README's worked example."""
    out, status, _ = run((ROOT / "examples" / "rg58_50ft.txt").read_bytes())
    number = r"\s*(-?\d+\.\d+)"
    found = {
        "n": re.search(r"approximately" + number, out).group(1),
        "flambda": re.search(r"one wavelength long at" + number, out).group(1),
        "length": re.search(r"This cable is" + number + " wavelengths", out).group(1),
        "degrees": re.search(r"\(" + number + " degrees", out).group(1),
        "Ro": re.search(r"Zo of the line is" + number, out).group(1),
        "Xo": re.search(r"Zo of the line is\s*-?\d+\.\d+ \+j" + number, out).group(1),
        "velf": re.search(r"Velocity Factor =" + number, out).group(1),
        "floss": re.search(r"Attenuation at" + number, out).group(1),
        "loss": re.search(r"MHz is" + number + " dB", out).group(1),
    }
    return found, status


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def typed(answers):
    """Steps that type each answer once the program waits for it."""
    steps = []
    for answer in answers:
        steps += [{"idle": True}, {"keys": answer + "\n"}]
    return steps


def self_answers(lines):
    """A readings file's lines as typed at the keyboard: every pause that
    follows a numeric answer needs an ENTER of its own there."""
    answers = []
    for at, line in enumerate(lines):
        answers.append(line)
        # f0, fn+2, the last dial reading and the length are followed by a
        # pause that a file's next line does not answer.
        if at in (0, 2, 9, 10):
            answers.append("")
    return typed(answers)


def words(rows):
    return [word for row in rows for word in row.split()]


# With the processor slowed (COAXZO_CPU_SLOWDOWN), the scenarios that only
# take pictures are left out: those taken at full speed stand.
SLOWED = float(os.environ.get("COAXZO_CPU_SLOWDOWN", "1") or 1) > 1


def picture_scenarios():
    """The analyzer on USB, played, after its three sweeps; and the cable in
    time: 100 ft of RG-58 class cable with 75 ohm spliced in 30 ft along."""
    shots = pathlib.Path(PAGE).resolve().parent
    spliced = shots / "spliced_100ft.s1p"
    spliced.write_text(time_response_test.sweep_text(
        (1, 1, 300), lambda mhz: time_response_test.spliced(mhz, "shorted"), 5))
    return {
        # Nothing typed at the console, so that no measurement is kept to
        # be offered in the scenarios after it.
        "the analyzer": {"beforeLoad": web_analyzer_test.fake(), "steps": (
            [{"wait": F0}] + web_analyzer_test.CONNECT[3:] +
            web_analyzer_test.swept("shorted") + [web_analyzer_test.far_end("open")] +
            web_analyzer_test.swept("open") + [web_analyzer_test.far_end(50.0)] +
            web_analyzer_test.swept("terminated") + [
                {"screenshot": str(shots / "screenshot-analyzer.png"), "element": "#analyzer"}])},
        # A V2, its port just calibrated with the short, the open and the
        # load.
        "the V2": {"beforeLoad": web_analyzer_test.fake_v2(), "steps": (
            [{"wait": F0}] + web_analyzer_test.CONNECT[3:] + web_analyzer_test.CALIBRATE + [
                {"screenshot": str(shots / "screenshot-analyzer-v2.png"),
                 "element": "#analyzer"}])},
        "in time": [
            {"wait": F0}, {"upload": {"#sweep-shorted": str(spliced)}},
            {"until": "#sweep-shorted-said", "text": "points"},
            {"fill": {"#sweep-feet": "100"}}, {"until": "#time-faults", "text": "step up"},
            {"screenshot": str(shots / "screenshot-time.png"), "element": "#time-view"}],
    }


class Companion(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        scenarios = {}
        for name, (width, height) in SIZES.items():
            scenarios[name] = {"viewport": phone(width, height), "steps": [
                {"wait": F0}, {"visible": "(in MHz):", "as": "prompt"},
                {"keys": "19.3"}, {"visible": "19.3", "as": "answer"},
                {"keys": "\b\b\b\b15\n"}, {"wait": ENTER}, {"keys": "\x04"}, {"ended": True},
                {"controls": "end"}]}
        zo_at = WHOLE.index({"check": "Zo"})
        scenarios["wrapped on 360"] = {"viewport": phone(360, 740), "steps": WHOLE}
        scenarios["turned mid-answer"] = {"viewport": phone(390, 844), "steps": [
            {"wait": F0}, {"keys": "19.3"}, {"visible": "19.3", "as": "upright"},
            {"viewport": phone(844, 390)},
            {"visible": "for the cable (in MHz): 19.3", "as": "sideways"},
            {"viewport": phone(390, 844)}, {"visible": "(in MHz): 19.3", "as": "upright again"}]}
        scenarios["keys"] = {"steps": [
            {"wait": F0}, {"keys": "20"}, {"press": ["ArrowLeft", "ArrowLeft"]}, {"keys": "1"},
            {"check": "inserted"}, {"press": ["End"]}, {"keys": "\b"}, {"press": ["Home"]},
            {"press": ["Delete"]}, {"press": ["End"]}, {"keys": "0"},
            {"press": ["F5", "PageUp", "PageDown", "F12", "Insert", "Escape"]},
            {"check": "after other keys"}, {"keys": "\n"}, {"wait": ENTER}, {"keys": "\n"},
            {"wait": FN}, {"press": ["ArrowUp"]}, {"check": "recalled"},
            {"press": ["ArrowDown"]}, {"check": "back to the draft"}, {"keys": "10\n"},
            {"wait": FN2}, {"press": ["ArrowUp", "ArrowUp", "ArrowDown"]}, {"check": "up twice"},
            {"press": ["End"]}, {"keys": "\b\b30\n"}, {"wait": "valid."}, {"panel": "readings"}]}
        scenarios["whole measurement"] = {"steps": WHOLE[:1] + [{"axe": "at the start"}]
                                          + WHOLE[1:zo_at] + [{"panel": "at Zo"}]
                                          + WHOLE[zo_at:] + [
            {"panel": "end"}, {"save": "saved"}, {"print": "printed"}, {"click": "#settings summary"},
            {"axe": "filled"}]}
        scenarios["history"] = {"steps": [
            {"wait": F0}, {"click": "#delete-all"}, {"click": "#console"}] + WHOLE + [
            {"history": "before reload"}, {"reload": True}, {"wait": F0},
            {"history": "after reload"},
            {"click": '#history-list button[aria-label^="Delete"]'},
            {"history": "after delete"}]}
        # A browser that will not keep the list (its storage full): the
        # page says so in words, and the measurement on the screen stands.
        scenarios["storage full"] = {"beforeLoad": (
            "const setItem = Storage.prototype.setItem;"
            "Storage.prototype.setItem = function (key, value) {"
            "  if (key === 'coaxzo-history') {"
            "    throw new DOMException('full', 'QuotaExceededError');"
            "  }"
            "  return setItem.call(this, key, value);"
            "};"), "steps": WHOLE + [
            {"until": "#history-problem", "text": "would not keep more"},
            {"evaluate": "document.getElementById('history-problem').hidden", "as": "hidden"},
            {"history": "kept"}, {"panel": "shown"}]}
        # The bench helpers. The finder's readings come from the model's
        # 50 ft of RG-58 class cable near its third resonance.
        to_fn = [{"wait": F0}, {"keys": "20\n"}, {"wait": ENTER}, {"keys": "\n"}, {"wait": FN}]
        scenarios["finder"] = {"steps": to_fn + [
            {"fill": {"#band-low": "18.273", "#band-high": "19.919"}}, {"helpers": "band"},
            {"click": "#finder-type"}, {"check": "band typed"},
            {"click": 'input[name="finder-how"][value="x_crossing"]'},
            {"fill": {"#x-f1": "19.22", "#x-x1": "-0.585", "#x-f2": "19.26", "#x-x2": "0.388"}},
            {"helpers": "x"}, {"click": "#finder-type"}, {"check": "x typed"},
            {"click": 'input[name="finder-how"][value="parabola"]'},
            {"fill": {"#r-points": "18.3 6.3\n18.6 5.958\n18.9 5.679"}},
            {"helpers": "one-sided"},
            {"fill": {"#r-points": "18.6 5.958\n18.9 5.679\n19.1 5.638\n19.3 5.703\n"
                                    "19.6 6.004"}},
            {"helpers": "parabola"}, {"click": "#finder-type"}, {"check": "parabola typed"},
            {"keys": "\n"}, {"wait": FN2}, {"helpers": "at fn+2"}, {"keys": "25\n"},
            {"wait": "valid."}, {"helpers": "after fn+2"}]}
        # Both resonances from the finder's band edges, where the display
        # first showed R above its lowest (the model's, on a 1 ohm display
        # and 1 kHz steps); the rest as in the worked example.
        after_fn2 = WHOLE.index({"wait": "valid."})
        scenarios["finder's bands"] = {"steps": to_fn + [
            {"fill": {"#band-low": "18.323", "#band-high": "19.865"}},
            {"until": "#finder-result", "text": "Type 19.094 MHz"}, {"click": "#finder-type"},
            {"keys": "\n"}, {"wait": FN2},
            {"fill": {"#band-low": "24.824", "#band-high": "26.348"}},
            {"until": "#finder-result", "text": "Type 25.586 MHz"}, {"click": "#finder-type"},
            {"keys": "\n"}] + WHOLE[after_fn2:] + [
            {"until": "#corrections", "text": "phase velocity factor at f0"}, {"panel": "end"}]}
        scenarios["cut and identify"] = {"steps": WHOLE + [
            {"helpers": "example"},
            {"fill": {"#cut-mhz": "21"}}, {"helpers": "trimmed to 21 MHz"},
            {"select": {"#cut-kind": "degrees"}},
            {"fill": {"#cut-velf": "0.91", "#cut-mhz": "14.2", "#cut-count": "90"}},
            {"helpers": "ladder-line phasing line"},
            {"save": "saved"}, {"print": "printed"}]}
        rg6 = (ROOT / "examples" / "rg6_100ft.txt").read_text().split("\n")[:-1]
        scenarios["75 ohm foam"] = {"steps": self_answers(rg6) + [{"wait": "dB per 100 ft."},
                                                                 {"helpers": "identified"}]}
        made_up = ["20", "", "19.308", "25.841", "", "", "", "", "62", "0", "62", "0", "",
                   "50", "", "5", "7.287"]
        # A line of 405 ohm and VF 0.902, as 450 ohm window line measures.
        window = ["20", "", "19.308", "25.841", "", "", "", "", "405", "0", "405", "0", "",
                  "67.9"]
        scenarios["window line"] = {"steps": typed(window) + [
            {"wait": "Velocity Factor"}, {"helpers": "identified"}]}
        scenarios["made-up cable"] = {"steps": typed(made_up) + [
            {"wait": "dB per 100 ft."}, {"helpers": "identified"}]}

        # The model cables: a cut at another frequency than f0, and the
        # first lowest R, which gives the cut helper nothing.
        for name, (feet, f0, choice, mhz) in MODEL_CUTS.items():
            lines = model_answers(Readings(rg58(feet), f0, choice))
            scenarios[name] = {"steps": self_answers(lines) + [
                {"wait": "dB per 100 ft."}, {"fill": {"#cut-mhz": str(mhz)}},
                {"until": "#cut-result", "text": "at %.3f MHz is" % mhz}, {"helpers": "cut"}]}
        scenarios["first lowest R"] = {"steps": [
            {"wait": F0}, {"click": "#settings summary"},
            {"select": {"#set-placement": "first_lowest"}}, {"click": "#console"}] + WHOLE + [
            {"until": "#corrections", "text": "may read 5 to 40 % low"}, {"panel": "end"},
            {"helpers": "cut"}, {"click": "#settings summary"},
            {"select": {"#set-placement": "x_sign_change"}}]}

        # The example sweeps of 50 ft of RG-58 class cable: the answers
        # typed from them, and a file that is not a sweep.
        sweeps = {"#sweep-shorted": "rg58_50ft_short.s1p", "#sweep-open": "rg58_50ft_open.s1p",
                  "#sweep-terminated": "rg58_50ft_50ohm.s1p"}
        scenarios["from the sweeps"] = {"steps": [
            {"wait": F0}, {"upload": {box: str(ROOT / "examples" / name)
                                      for box, name in sweeps.items()}}] + [
            {"until": box + "-said", "text": "points"} for box in sweeps] + [
            {"fill": {"#sweep-feet": "50", "#sweep-waves": "5"}}, {"sweeps": "loaded"},
            {"click": "#sweep-log"}, {"sweeps": "log"}, {"click": "#sweep-log"},
            {"click": "#sweep-plot"}, {"press": ["ArrowRight"]},
            {"select": {"#sweep-check-show": "loss"}}, {"click": "#sweep-check-plot"},
            {"sweeps": "tapped"},
            {"click": "#console"}, {"keys": "20\n"}, {"until": "#sweep-next", "text": "Next answer"},
            {"click": "#sweep-type-all"}, {"wait": "dB per 100 ft."},
            {"until": "#corrections", "text": "From the count of half waves"},
            {"until": "#results-table", "text": "dB per 100 ft"}, {"panel": "end"},
            {"until": "#sweep-open-short", "text": "bridge method"},
            {"sweeps": "after the run"}, {"save": "saved", "files": 5},
            {"screenshot": str(pathlib.Path(PAGE).resolve().parent / "screenshot-sweeps.png"),
             "element": "#sweeps"}]}
        # On a phone: the plot across the screen, a tap reading it.
        scenarios["from the sweeps, phone"] = {"viewport": phone(390, 844), "steps": [
            {"wait": F0}, {"upload": {box: str(ROOT / "examples" / name)
                                      for box, name in sweeps.items()}}] + [
            {"until": box + "-said", "text": "points"} for box in sweeps] + [
            {"fill": {"#sweep-feet": "50", "#sweep-waves": "5"}},
            {"click": "#console"}, {"keys": "20\n"}, {"until": "#sweep-next", "text": "Next answer"},
            {"click": "#sweep-type-all"}, {"wait": "dB per 100 ft."},
            {"until": "#sweep-open-short", "text": "bridge method"},
            {"tap": "#sweep-plot", "across": 0.45}, {"sweeps": "phone"},
            {"screenshot": str(pathlib.Path(PAGE).resolve().parent /
                               "screenshot-sweeps-phone.png"), "element": "#sweeps"}]}
        # The analyzer on USB and the cable in time, for their pictures.
        if not SLOWED:
            scenarios.update(picture_scenarios())
        bad = pathlib.Path(PAGE).resolve().parent / "not_a_sweep.s1p"
        bad.write_bytes(b"# Hz S RI R 50\r\n1000000 0,5 0.1\r\n")
        scenarios["a file that is not a sweep"] = {"steps": [
            {"wait": F0}, {"upload": {"#sweep-shorted": str(bad)}},
            {"until": "#sweep-shorted-said", "text": "Line"}, {"sweeps": "refused"},
            {"panel": "after"}]}

        # For the README: the companion on a desktop, and on a phone.
        shots = pathlib.Path(PAGE).resolve().parent
        scenarios["screenshots, desktop"] = {"viewport": {"width": 1440, "height": 900},
                                             "steps": WHOLE + [
            {"screenshot": str(shots / "screenshot-desktop.png")},
            {"screenshot": str(shots / "screenshot-helpers.png"), "element": "#helpers"}]}
        scenarios["screenshots, phone"] = {"viewport": phone(390, 844), "steps": WHOLE[:zo_at] + [
            {"screenshot": str(shots / "screenshot-phone.png")}] + WHOLE[zo_at:] + [
            {"screenshot": str(shots / "screenshot-phone-results.png"), "element": "#results"}]}
        cls.started = time.time()
        cls.page = in_page(scenarios, PAGE)
        cls.native, status = native_results()
        assert status == 0

    def result(self, name):
        result = self.page[name]
        self.assertIsNone(result.get("error"), name)
        return result

    def assert_readable(self, where, what):
        self.assertTrue(where["found"], "%s not on the screen: %r" % (what, where["rows"]))
        self.assertGreaterEqual(where["fontSize"], 14, what)
        self.assertGreaterEqual(where["top"], where["area"]["top"] - 0.5, what)
        self.assertLessEqual(where["bottom"], where["area"]["height"] + 0.5, what)
        self.assertLessEqual(where["right"], where["area"]["width"] + 0.5, what)

    def test_phone_sizes_show_prompt_answer_and_the_end_readably(self):
        for name in SIZES:
            with self.subTest(name):
                probes = self.result(name)["probes"]
                self.assert_readable(probes["prompt"], "the prompt")
                self.assert_readable(probes["answer"], "the answer")
                end = probes["end"]
                for control in ("status", "again"):
                    self.assertFalse(end[control]["hidden"], control)
                    self.assertGreaterEqual(end[control]["top"], -0.5, control)
                    self.assertLessEqual(end[control]["bottom"], end["height"] + 0.5, control)
                self.assertIn("status 1", end["status"]["text"])
                self.assertTrue(end["endInput"]["hidden"], "End input after the end")

    def test_narrow_screen_wraps_between_words_only(self):
        page = self.result("wrapped on 360")
        terminal = in_terminal(WHOLE)
        self.assertEqual(page["status"], 0)
        for check, rows in terminal["checks"].items():
            with self.subTest(check):
                shown = [row.rstrip() for row in page["checks"][check]]
                self.assertLessEqual(max(len(row) for row in shown), 45)
                # Every word the page shows is a whole word of the
                # terminal's screen, in order: the end of that screen.
                self.assertGreater(len(words(shown)), 3)
                self.assertEqual(words(rows)[-len(words(shown)):], words(shown))

    def test_turning_the_phone_mid_answer_keeps_prompt_and_answer_whole(self):
        probes = self.result("turned mid-answer")["probes"]
        for where in ("upright", "sideways", "upright again"):
            with self.subTest(where):
                self.assert_readable(probes[where], where)
        self.assertIn("Enter the nominal frequency of interest for the cable (in MHz): 19.3",
                      probes["sideways"]["text"])

    def test_keys_edit_the_answer_and_recall_earlier_ones(self):
        result = self.result("keys")
        prompt = "Enter the nominal frequency of interest for the cable (in MHz): "
        row = lambda check, text: [r for r in result["checks"][check] if r.startswith(text)]
        self.assertEqual(row("inserted", prompt), [prompt + "120"])
        self.assertEqual(row("after other keys", prompt), [prompt + "20"])
        fn_prompt = "Enter that frequency, fn (in MHz):  "
        self.assertEqual(row("recalled", fn_prompt), [fn_prompt + "20"])
        self.assertEqual([r.rstrip() for r in row("back to the draft", fn_prompt)],
                         [fn_prompt.rstrip()])
        fn2_prompt = "Enter that frequency, fn+2 (in MHz):  "
        self.assertEqual(row("up twice", fn2_prompt), [fn2_prompt + "10"])
        readings = {r["key"]: r["cells"][1] for r in result["probes"]["readings"]["readings"]}
        self.assertEqual(readings, {"f0": "20.000 MHz", "fn": "10.000 MHz",
                                    "fnplus2": "30.000 MHz"})

    def panel_values(self, probe):
        values = {}
        for row in probe["results"]:
            value = row["cells"][1]
            values[row["key"]] = (value.split(" ± ")[0].split(" ")[0],
                                  " ± " in value, row["cells"][2])
        return values

    def test_panel_shows_the_programs_results_with_their_spreads(self):
        probes = self.result("whole measurement")["probes"]
        at_zo = self.panel_values(probes["at Zo"])
        self.assertEqual(set(at_zo), {"n", "flambda", "length", "degrees", "Ro", "Xo"})
        shown = self.panel_values(probes["end"])
        for key in ("n", "flambda", "length", "degrees", "Ro", "Xo", "velf", "loss"):
            with self.subTest(key):
                value, has_spread, limited_by = shown[key]
                self.assertEqual(value, self.native[key])
                self.assertTrue(has_spread)
                self.assertTrue(limited_by)
        # 1 ohm of the analyzer's R display sets the loss's spread.
        self.assertEqual(shown["loss"][2], "Set by the analyzer's R display at the loss")
        loss_row = [r for r in probes["end"]["results"] if r["key"] == "loss"][0]
        self.assertIn(self.native["floss"], loss_row["cells"][0])
        readings = {r["key"]: r["cells"][1] for r in probes["end"]["readings"]}
        self.assertEqual(readings["Xf1raw"], "-6.924")
        self.assertEqual(readings["Ri"], "7.287 ohm")
        self.assertEqual(readings["icase"], "5")
        corrections = probes["end"]["corrections"]
        # The group VF made the phase one by the corrected Zo's angle, less
        # the dielectric's share of it (0.6602 with it read as the conductor's).
        self.assertTrue(any("phase velocity factor at f0: 0.6601 ±" in c for c in corrections),
                        corrections)
        # fn 19.308 MHz is 3 half waves of 50 ft: 2 x 50 x 19.308 / (3 x 983.571).
        # Each with its own ±: fn+2's frequency error is a smaller share of it.
        self.assertTrue(any("0.6543 ± 0.00062 at fn and 0.6567 ± 0.00063 at fn+2" in c and
                            "Cut by this one" in c for c in corrections), corrections)
        self.assertTrue(any(c.startswith("fn read where X changes sign (as set); fn+2 read")
                            for c in corrections), corrections)
        # Each result is announced once, as it appears: the last one the loss.
        self.assertIn("Zo, reactive part Xo -0.578", probes["at Zo"]["announced"])
        self.assertNotIn("Quarter wavelengths", probes["at Zo"]["announced"])
        self.assertEqual(probes["end"]["announced"],
                         "Loss at 32.665 MHz 2.533, plus or minus 0.17")

    def test_save_gives_the_report_and_the_csv(self):
        files = self.result("whole measurement")["probes"]["saved"]
        report = [text for name, text in files.items() if name.endswith(".txt")][0]
        table = [text for name, text in files.items() if name.endswith(".csv")][0]
        # The date as people write it: today's, the month not one low.
        today = datetime.date.today().isoformat()
        self.assertRegex(report, r"Date: %s \d\d:\d\d" % today)
        self.assertTrue(all(name.startswith("coaxzo-" + today + "-") for name in files), files)
        self.assertIn("Program: coaxzo 1.1", report)
        self.assertIn("Frequency of interest f0: 20.000 MHz", report)
        self.assertRegex(report, r"Velocity factor: 0\.6642 ± 0\.00\d+ \(set by ")
        self.assertIn("Resolutions: analyzer frequency step 1 kHz", report)
        # The session's whole text, the answers included.
        self.assertIn("The Attenuation at 32.665 MHz is  2.533 dB per 100 ft.", report)
        self.assertIn("Enter the measured R in ohms   7.287", report)
        rows = list(csv.reader(io.StringIO(table)))
        self.assertEqual(rows[0], ["quantity", "value", "unit", "plus_minus", "set_by"])
        velf = [row for row in rows if row[0] == "Velocity factor"][0]
        self.assertEqual(velf[1], "0.6642")
        self.assertRegex(velf[3], r"^0\.00\d+$")

    def test_history_survives_a_reload_and_can_be_deleted(self):
        probes = self.result("history")["probes"]
        self.assertEqual(len(probes["before reload"]), 1)
        self.assertEqual(probes["after reload"], probes["before reload"])
        self.assertIn("f0 20.000 MHz", probes["after reload"][0])
        self.assertIn("VF 0.6642", probes["after reload"][0])
        self.assertIn("2.533 dB per 100 ft", probes["after reload"][0])
        self.assertEqual(probes["after delete"], [])

    def test_a_full_storage_is_said_and_the_measurement_stands(self):
        probes = self.result("storage full")["probes"]
        self.assertIs(probes["hidden"], False)
        self.assertEqual(probes["kept"], [])
        loss = [r for r in probes["shown"]["results"] if r["key"] == "loss"][0]
        self.assertIn(self.native["floss"], loss["cells"][0])

    def test_print_gives_the_report_not_the_console_or_controls(self):
        printed = self.result("whole measurement")["probes"]["printed"]
        self.assertIn("Velocity factor", printed)
        self.assertIn("0.6642 ±", printed)
        self.assertRegex(printed, r"Measured \d{4}-\d\d-\d\d \d\d:\d\d with coaxzo 1\.1")
        for absent in ("The Attenuation at", "New measurement", "Save", "Earlier measurements",
                       "Resolutions of your instruments", "Quorl"):
            self.assertNotIn(absent, printed)

    def helpers(self, name, probe):
        result = self.result(name)
        return result["probes"][probe]

    def test_finder_types_what_it_shows(self):
        result = self.result("finder")
        probes = result["probes"]
        fn_row = lambda check: [r for r in result["checks"][check]
                                if r.startswith("Enter that frequency, fn (in MHz):")][0]
        # The model: R lowest at 19.077 MHz, X changes sign at 19.244 MHz.
        for probe, check, value in (("band", "band typed", "19.096"),
                                    ("x", "x typed", "19.244"),
                                    ("parabola", "parabola typed", None)):
            with self.subTest(probe):
                shown = probes[probe]["finder"]
                found = re.match(r"Type (\d+\.\d{3}) MHz \(± (\d+\.?\d*) MHz\)", shown)
                self.assertIsNotNone(found, shown)
                if value:
                    self.assertEqual(found.group(1), value)
                else:
                    self.assertAlmostEqual(float(found.group(1)), 19.077, delta=0.03)
                self.assertTrue(fn_row(check).endswith("  " + found.group(1)), fn_row(check))
                self.assertFalse(probes[probe]["finderHidden"])
        self.assertEqual(probes["one-sided"]["finder"],
                         "The lowest R lies beyond these readings: add readings on its other "
                         "side.")
        self.assertIn("fn+2", probes["at fn+2"]["finderHeading"])
        self.assertTrue(probes["after fn+2"]["finderHidden"])

    def test_cut_helper_for_the_example_and_a_ladder_line(self):
        example = self.helpers("cut and identify", "example")["cut"]
        # By the count, 0.6543 at fn, 0.6544 at 20 MHz: a quarter wave there
        # is 0.6544 x 299.796 / 80 m = 2452 mm, 8 ft 0 1/2 in.
        self.assertIn("VF 0.6544 ± 0.00062", example[0])
        # The count's ± is 0.1 ft of tape on 50 ft: 0.095 % of 2452 mm.
        self.assertIn("(2452 mm), 8 ft 0 1/2 in, ± 2 mm from the measurement", example[0])
        self.assertIn("2.0 % long", example[1])
        self.assertIn("The measured 50.000 ft is λ/4 at", example[3])
        # At another frequency the phase velocity factor follows the
        # cable's dispersion, and says so.
        trimmed = self.helpers("cut and identify", "trimmed to 21 MHz")["cut"]
        self.assertIn("The phase velocity factor at 21.000 MHz is 0.654", trimmed[0])
        self.assertIn("to bring it to 21.000 MHz", trimmed[4])
        # 90 degrees at 14.2 MHz, VF 0.91: 4.8031 m.
        ladder = self.helpers("cut and identify", "ladder-line phasing line")["cut"]
        self.assertIn("90.000° at 14.200 MHz", ladder[0])
        self.assertIn("(4803 mm), 15 ft 9 1/8 in", ladder[0])

    def test_cut_at_another_frequency_lands_on_the_cables_own_length(self):
        # Within 0.3 % above f0 and 0.5 % below, where one velocity factor
        # at every frequency is 1.6 % short and 2.7 % long.
        for name, (feet, f0, _, mhz) in MODEL_CUTS.items():
            with self.subTest(name):
                cut = self.helpers(name, "cut")["cut"]
                self.assertTrue(cut[0].startswith("The phase velocity factor at"), cut)
                millimetres = float(re.search(r"\((\d+) mm\)", cut[1]).group(1))
                model = 1000 * rg58(feet).phase_vf(mhz) * C / (4 * mhz * 1e6)
                self.assertLess(abs(millimetres / model - 1), 0.003 if mhz > f0 else 0.005,
                                (millimetres, model))

    def test_the_finders_bands_set_the_lean_they_show(self):
        corrections = self.result("finder's bands")["probes"]["end"]["corrections"]
        self.assertTrue(any(c.startswith("fn read at the middle of the band of lowest R (typed "
                                         "by the finder); fn+2 read at the middle of the band "
                                         "of lowest R (typed by the finder)") for c in corrections),
                        corrections)
        said = [c for c in corrections if "phase velocity factor at f0" in c][0]
        value, spread = map(float, re.search(r"at f0: (\d\.\d+) ± (\d\.\d+)", said).groups())
        # The band's width tells its lean: the model's phase velocity factor
        # at 20 MHz within a ± under 0.1 %, where a middle typed by hand must
        # allow for the display's next step anywhere (± 0.0015).
        self.assertLess(abs(value - rg58(50).phase_vf(20)), spread)
        self.assertLess(spread, 0.001)

    def test_first_lowest_r_gives_the_cut_helper_no_velocity_factor(self):
        result = self.result("first lowest R")
        self.assertEqual(result["probes"]["cut"]["cutVelf"], "")
        self.assertEqual(result["probes"]["cut"]["cut"], [])
        corrections = result["probes"]["end"]["corrections"]
        self.assertTrue(any("may read 5 to 40 % low" in c for c in corrections), corrections)
        self.assertFalse(any("phase velocity factor at f0" in c for c in corrections))

    def test_answers_typed_from_the_sweeps_give_the_cables_figures(self):
        result = self.result("from the sweeps")
        loaded = result["probes"]["loaded"]
        self.assertTrue(all("401 points, 1.000 to 40.000 MHz" in said for said in loaded["said"]),
                        loaded["said"])
        self.assertTrue(loaded["plotShown"])
        # R, |Z| and X on one scale of ohms through zero; on a log scale R
        # and |Z| go on a scale of decades, X keeps its own at the right.
        log = result["probes"]["log"]
        self.assertEqual(len(loaded["traces"]), 3)
        self.assertNotEqual(log["traces"][:2], loaded["traces"][:2])
        self.assertIn("0", loaded["ticks"])
        self.assertTrue({"10", "100"} <= set(log["ticks"]), log["ticks"])
        # A click (and an arrow key), or on a phone a tap, reads the sweep
        # under it: the model cable's impedance there.
        tapped = result["probes"]["tapped"]
        phone = self.result("from the sweeps, phone")["probes"]["phone"]
        for probe, across in ((tapped, (15, 26)), (phone, (12, 25))):
            read = re.match(r"(\d+\.\d+) MHz: R (-?\d+\.\d+) ohm, X (-?\d+\.\d+) ohm",
                            probe["readout"])
            self.assertIsNotNone(read, probe["readout"])
            mhz, r, x = map(float, read.groups())
            self.assertTrue(across[0] < mhz < across[1], mhz)
            model = rg58(50).shorted(mhz)
            self.assertLess(abs(complex(r, x) - model), 0.002 * abs(model) + 0.002,
                            (mhz, r, x, model))
        self.assertIn("bridge method gave Zo 50.", phone["openShort"])
        # The open/short figures against frequency, the ill-conditioned
        # points shaded and left out; at the tap, the model's loss.
        self.assertTrue(tapped["checkShown"])
        self.assertGreater(tapped["checkTraces"], 1)
        self.assertGreaterEqual(tapped["checkLeftOut"], 5)
        read = re.match(r"(\d+\.\d+) MHz: (?:Zo (\d+\.\d+) .* factor (\d\.\d+), loss "
                        r"(\d+\.\d+) dB|near a quarter-wave multiple)", tapped["checkReadout"])
        self.assertIsNotNone(read, tapped["checkReadout"])
        if read.group(2):
            mhz = float(read.group(1))
            self.assertLess(abs(float(read.group(2)) / rg58(50).impedance(mhz).real - 1), 0.005)
            self.assertLess(abs(float(read.group(3)) / rg58(50).phase_vf(mhz) - 1), 0.005)
            self.assertLess(abs(float(read.group(4)) / rg58(50).loss_db_per_100ft(mhz) - 1), 0.05)
        # The model's series resonances (make_sweeps.py), found in the
        # shorted sweep, the third at 19.244055 MHz.
        third = [r for r in loaded["resonances"] if "3 half waves" in r]
        self.assertTrue(third, loaded["resonances"])
        self.assertLess(abs(float(third[0].split()[0]) - 19.244055), 0.00002, third)
        # Each within its ± of the model's, give or take the last digit.
        for k, shown in enumerate(loaded["resonances"], 1):
            found = re.match(r"(\d+\.\d+) MHz ± (\d+) Hz", shown)
            self.assertIsNotNone(found, shown)
            error = abs(float(found.group(1)) - resonance(rg58(50), k, "x")) * 1e6
            self.assertLessEqual(error, int(found.group(2)) + 0.5, shown)
        shown = {row["key"]: row["cells"][1] for row in result["probes"]["end"]["results"]}
        cable = rg58(50)
        within = lambda key, truth: self.assertLess(
            abs(float(shown[key].split(" ± ")[0].split()[0]) - truth),
            float(shown[key].split(" ± ")[1].split()[0]), (key, shown[key], truth))
        within("velf", cable.group_vf(22.5))
        corrections = result["probes"]["end"]["corrections"]
        loss, spread = map(float, re.search(r"(\d\.\d+) ± (\d\.\d+) dB per 100 ft with that "
                                            r"taken out", " ".join(corrections)).groups())
        self.assertLess(abs(loss - cable.loss_db_per_100ft(32.159)), spread, corrections)
        # The program's Ro carries the sweep's own ±, which says how close it
        # comes to what exact readings give; the bridge method's leavings
        # taken out, Zo is the cable's within its ±.
        limits = {row["key"]: row["cells"][2] for row in result["probes"]["end"]["results"]}
        self.assertEqual(limits["Ro"], "Set by the sweep files")
        corrected = [c for c in corrections if c.startswith("Zo with the resistor's mismatch")]
        ro, xo, spread = map(float, re.search(r"(\d+\.\d+) − j(\d+\.\d+) ± (\d+\.\d+) ohm",
                                              corrected[0]).groups())
        # Xo with its ±, Ro (which has none of its own) to its last digit shown.
        self.assertLess(abs(ro - cable.impedance(20).real), 0.002, corrected)
        self.assertLess(abs(-xo - cable.impedance(20).imag), spread + 0.0005, corrected)
        count = [c for c in corrections if c.startswith("From the count of half waves")]
        self.assertTrue(count, corrections)
        at_fn, at_fn_pm = map(float, re.search(r"factor is (\d\.\d+) ± (\d\.\d+) at fn",
                                               count[0]).groups())
        self.assertLess(abs(at_fn - cable.phase_vf(19.244055)), at_fn_pm + 0.00005, count)
        open_short = result["probes"]["after the run"]["openShort"]
        zo = float(re.search(r"Zo (\d+\.\d+)", open_short).group(1))
        self.assertLess(abs(zo / cable.impedance(20).real - 1), 0.005, open_short)
        # Beside it the panel's corrected figures, which stand for the
        # cable as the open/short ones do: Zo, the phase velocity factor,
        # and the loss at its own frequency.
        for pattern, within in ((r"With its corrections, .*\((-?\d+\.\d+) % apart on Ro", 0.5),
                                (r"phase velocity factor at f0, .*?\((-?\d+\.\d+) % apart", 0.2),
                                (r"with its correction, .*?\((-?\d+\.\d+) % apart", 5)):
            found = re.search(pattern, open_short)
            self.assertIsNotNone(found, (pattern, open_short))
            self.assertLess(abs(float(found.group(1))), within, open_short)
        report = [t for n, t in result["probes"]["saved"].items() if n.endswith(".txt")][0]
        self.assertIn("shorted: rg58_50ft_short.s1p, 401 points", report)
        self.assertIn("Typed from them: fn, fn+2, bridge R at f1", report)
        # A CSV per sweep beside the report; the shorted one with the
        # open/short figures.
        sheets = {n.rsplit("-", 1)[1]: t for n, t in result["probes"]["saved"].items()
                  if re.search(r"-(shorted|open|terminated)\.csv$", n)}
        self.assertEqual(set(sheets), {"shorted.csv", "open.csv", "terminated.csv"})
        shorted = list(csv.reader(io.StringIO(sheets["shorted.csv"])))
        self.assertEqual(shorted[0][:9], ["mhz", "r_ohm", "x_ohm", "z_ohm", "s11_re", "s11_im",
                                          "return_loss_db", "swr", "zo_r_ohm"])
        self.assertEqual(len(shorted), 402)
        at_20 = [row for row in shorted if row[0] == "20.012500"][0]
        self.assertLess(abs(float(at_20[8]) / cable.impedance(20.0125).real - 1), 0.005, at_20)

    def test_a_file_that_is_not_a_sweep_is_refused_by_its_line(self):
        refused = self.result("a file that is not a sweep")["probes"]["refused"]
        self.assertTrue(refused["said"][0].startswith("not_a_sweep.s1p: Line 2:"), refused)
        self.assertEqual(refused["resonances"], [])
        self.assertFalse(refused["plotShown"])
        self.assertFalse(refused["typeAll"])

    def test_identification_names_the_cable_or_says_no_match(self):
        example = self.helpers("cut and identify", "example")
        self.assertEqual(example["verdict"], "Most like RG-58 (solid polyethylene).")
        # The example's VF, 0.6642, is 0.6 % above the table's 0.66.
        self.assertIn("VF +0.6 % against 0.660", example["identify"][0])
        self.assertEqual(len(example["identify"]), 3)
        self.assertIn("close", example["identify"][0])
        foam = self.helpers("75 ohm foam", "identified")
        self.assertEqual(foam["verdict"], "Most like RG-6 (foam polyethylene).")
        window = self.helpers("window line", "identified")
        self.assertEqual(window["verdict"],
                         "Most like 450 ohm window line (Wireman 551): measures about 405 ohm.")
        made_up = self.helpers("made-up cable", "identified")
        self.assertEqual(made_up["verdict"], "No close match among the common lines.")
        self.assertEqual(len(made_up["identify"]), 3)

    def test_helpers_results_in_the_report_and_the_print(self):
        probes = self.result("cut and identify")["probes"]
        report = [t for n, t in probes["saved"].items() if n.endswith(".txt")][0]
        self.assertIn("\nCut\n", report)
        self.assertIn("(4803 mm), 15 ft 9 1/8 in", report)
        self.assertIn("\nCable\n  Most like RG-58 (solid polyethylene).", report)
        self.assertIn("Most like RG-58 (solid polyethylene).", probes["printed"])
        self.assertIn("15 ft 9 1/8 in", probes["printed"])

    def test_screenshots_were_taken(self):
        for name in ("screenshots, desktop", "screenshots, phone", "from the sweeps",
                     "from the sweeps, phone") + (() if SLOWED else ("the analyzer", "the V2",
                                                                     "in time")):
            self.assertIsNone(self.page[name].get("error"), name)
        # Each a picture made by this run, of the window or the element.
        shots = pathlib.Path(PAGE).resolve().parent
        for name, width in (("screenshot-desktop.png", 1440), ("screenshot-phone.png", 390),
                            ("screenshot-helpers.png", None),
                            ("screenshot-phone-results.png", None),
                            ("screenshot-sweeps.png", None), ("screenshot-sweeps-phone.png", None)
                            ) + (() if SLOWED else (("screenshot-analyzer.png", None),
                                                    ("screenshot-analyzer-v2.png", None),
                                                    ("screenshot-time.png", None))):
            with self.subTest(name):
                path = shots / name
                data = path.read_bytes()
                self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
                self.assertGreaterEqual(path.stat().st_mtime, self.started - 1)
                shown = int.from_bytes(data[16:20], "big")
                if width:
                    self.assertEqual(shown, width)
                else:
                    self.assertGreater(shown, 200)

    def test_pictures_show_todays_page(self):
        """Each picture in docs/ holds the figures the page showed where it
        was taken, and they are today's page's there; the figures a
        picture's caption names are among them."""
        shots = pathlib.Path(PAGE).resolve().parent
        captions = {}
        for document in [ROOT / "README.md"] + sorted((ROOT / "docs").glob("*.md")):
            for alt, picture in re.findall(r"!\[([^]]*)\]\((?:docs/)?(web_\w+\.png)\)",
                                           document.read_text()):
                captions.setdefault(picture, []).append(alt)
        for shot, picture in PICTURES.items():
            with self.subTest(picture):
                now = shot_figures(shots / shot)
                self.assertEqual(picture_figures(ROOT / "docs" / picture), now,
                                 "docs/%s is not today's page: remake the pictures with "
                                 "tests/make_pictures.py" % picture)
                self.assertIn(picture, captions)
                for alt in captions[picture]:
                    for figure in re.findall(r"[-+]?\d+(?:\.\d+)?", alt):
                        self.assertIn(figure, now, alt)

    def test_axe_finds_nothing_serious(self):
        probes = self.result("whole measurement")["probes"]
        for when in ("at the start", "filled"):
            with self.subTest(when):
                self.assertEqual(probes[when], [])


class OfflineSite(unittest.TestCase):
    def test_served_site_opens_again_with_the_network_off(self):
        site = pathlib.Path(PAGE).resolve().parent / "site"
        port = free_port()
        server = subprocess.Popen([sys.executable, "-m", "http.server", str(port), "--bind",
                                   "127.0.0.1", "--directory", str(site)],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            for _ in range(100):
                try:
                    socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
                    break
                except OSError:
                    time.sleep(0.05)
            url = "http://127.0.0.1:%d/" % port
            results = in_page({"site": {"url": url, "steps": [
                {"wait": F0}, {"serviceWorker": "installed"}, {"offline": True},
                {"reload": True}, {"wait": F0}, {"check": "offline"}]}}, PAGE)
        finally:
            server.kill()
            server.wait()
        result = results["site"]
        self.assertIsNone(result.get("error"))
        caches = result["probes"]["installed"]["caches"]
        self.assertEqual(len(caches), 1)
        name, held = next(iter(caches.items()))
        self.assertRegex(name, r"^coaxzo-1\.1-[0-9a-f]{16}$")
        self.assertEqual(sorted(held), sorted(["/", "/index.html", "/manifest.webmanifest",
                                               "/icon-192.png", "/icon-512.png"]))
        self.assertTrue(any("(in MHz):" in row for row in result["checks"]["offline"]))


if __name__ == "__main__":
    args = Binary.parse_args()
    PAGE = Binary.page
    unittest.main(argv=args)
