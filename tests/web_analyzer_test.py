"""The sweep part with an analyzer on USB, played by tests/web/fake_analyzer.js
in place of navigator.serial (injected before the page loads) over the model
cable of cable_model.py: Connect, the cable swept shorted, open and
terminated, Type all, and the results equal to those of the same sweeps
opened as files; each fault said in words with every sweep already taken
kept; a browser without Web Serial told so in one line. A V2, whose stream
comes through its port's own errors, is calibrated with a short, an open and
a load first, and gives the same results.

The browser side is tests/web/page_driver.mjs.

Usage: python3 tests/web_analyzer_test.py --page build/web/coaxzo.html --binary build/release/coaxzo
"""

import json
import pathlib
import unittest

from cable_model import rg58
from screens import Binary
from web_page_test import ENTER, F0, in_page

HERE = pathlib.Path(__file__).resolve().parent
FAKE = (HERE / "web" / "fake_analyzer.js").read_text()
PAGE = None


def fake(most=101, older=False, faults=None, delay_ms=0):
    """The script that puts the played analyzer in place: 50 ft of the
    model's RG-58 class cable, shorted to begin with."""
    cable = rg58(50)
    options = {"most": most, "older": older, "faults": faults or {}, "delayMs": delay_ms,
               "cable": {"zo": cable.zo, "vf": cable.vf, "rAt10mhz": cable.r_at_10mhz,
                         "tanDelta": cable.tan_delta, "metres": cable.metres,
                         "end": "shorted"}}
    return FAKE + "\ncoaxzoFakeAnalyzer.installSerial(%s);\n" % json.dumps(options)


def fake_v2(faults=None, v2_most=1024, mid_pass=0):
    """The played V2 in place, over the same cable, nothing on its port but
    the cable."""
    return fake(faults=faults).replace(
        "installSerial({", "installSerial({\"v2\": true, \"v2Most\": %d, \"midPass\": %d, "
        % (v2_most, mid_pass))


def on_port(standard):
    """The user puts a standard on the V2's port (None: the cable again)."""
    return {"evaluate": "(coaxzoFakePort.options.onPort = %s, true)" % json.dumps(standard),
            "as": "on port " + str(standard)}


def far_end(end):
    """The user turns the cable's far end, for the next sweep."""
    return {"evaluate": "(coaxzoFakePort.options.cable.end = %s, true)" % json.dumps(end),
            "as": "far end " + str(end)}


CONNECT = [{"wait": F0}, {"keys": "20\n"}, {"wait": ENTER}, {"click": "#analyzer-connect"},
           {"until": "#analyzer-said", "text": "Connected"},
           {"until": "#analyzer-plan", "text": "401 points"}]


def swept(box):
    """Sweeps the cable into box and waits until the box holds it."""
    return [{"click": "#analyzer-" + box}, {"until": "#analyzer-said", "text": "Swept " + box},
            {"until": "#sweep-%s-said" % box, "text": "points"}]


CALIBRATE = [step for standard in ("short", "open", "load") for step in (
    on_port(standard), {"click": "#analyzer-standard-" + standard},
    {"until": "#analyzer-said", "text": "Swept the " + standard})] + [
    {"until": "#analyzer-said", "text": "Port 1 is calibrated"}, on_port(None)]

THREE = (CONNECT + swept("shorted") + [far_end("open")] + swept("open") + [far_end(50.0)] +
         swept("terminated"))

TYPE_ALL = [{"fill": {"#sweep-feet": "50", "#sweep-waves": "5"}},
            {"until": "#sweep-next", "text": "Next answer"}, {"click": "#sweep-type-all"},
            {"wait": "dB per 100 ft."}, {"until": "#results-table", "text": "dB per 100 ft"},
            {"panel": "end"}]

PLAN = ("['analyzer-start', 'analyzer-stop', 'analyzer-points', 'analyzer-plan']"
        ".map((id) => document.getElementById(id).value || "
        "document.getElementById(id).textContent)")

# Whether the V2's standards are on the screen.
STANDARDS_SHOWN = {"evaluate": "document.getElementById('analyzer-standard-short')"
                               ".getClientRects().length > 0", "as": "standards shown"}

PHONE = {"width": 360, "height": 740, "isMobile": True, "hasTouch": True,
         "deviceScaleFactor": 1}

# The analyzer part's controls that stick out of the screen, and how much
# wider than the screen the page is. The screen's width is the root's
# client width: a phone widens its window (innerWidth) to a page too wide
# and zooms out.
ON_SCREEN = {"evaluate": "((screen) => [Array.from(document.querySelectorAll('#analyzer "
                         "button, #analyzer input'), (e) => [e.id || e.textContent, "
                         "e.getBoundingClientRect()]).filter(([, r]) => r.width > 0 && "
                         "(r.left < 0 || r.right > screen)).map(([name]) => name), "
                         "document.documentElement.scrollWidth - screen])"
                         "(document.documentElement.clientWidth)"}

SAID = {"evaluate": "['analyzer-said', 'sweep-shorted-said', 'sweep-open-said', "
                    "'sweep-terminated-said'].map((id) => document.getElementById(id)"
                    ".textContent)", "as": "said"}


class Analyzer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Each save waits for its file beside those saved before it.
        saves = [{"save": "saved " + box, "button": "#analyzer-save-" + box, "files": i + 1}
                 for i, box in enumerate(("shorted", "open", "terminated"))]
        scenarios = {
            "three sweeps": {"beforeLoad": fake(), "steps": THREE + [STANDARDS_SHOWN,
                {"until": "#time-end", "text": "The far end"},
                {"evaluate": "['analyzer-plan', 'time-said'].map((id) => document"
                             ".getElementById(id).textContent)", "as": "in time"}] + TYPE_ALL +
                saves},
            # The sweeps kept with the measurement: through a reload, and a
            # deletion undone, each saved from the list as it was swept.
            "kept in history": {"beforeLoad": fake(), "steps": THREE + TYPE_ALL + [
                {"until": "#history-list", "text": "Save terminated sweep"},
                {"reload": True}, {"wait": F0},
                {"until": "#history-list", "text": "Save terminated sweep"},
                {"click": "#history-list li:first-child button[aria-label^='Delete']"},
                {"until": "#history-undo-words", "text": "Deleted"},
                {"click": "#history-undo-button"},
                {"until": "#history-list", "text": "Save terminated sweep"},
                {"evaluate": "Array.from(document.querySelectorAll('#history-list li:first-child "
                             "button'), (b) => b.textContent)", "as": "buttons"},
                {"save": "from history", "files": 1, "button":
                    "#history-list li:first-child button[aria-label^='Save the shorted sweep']"}]},
            # A long cable typed: the step made finer until the range in
            # time covers it, and the sweep of that many points taken in
            # segments; a short one leaves the suggestion as it was.
            "a long cable": {"beforeLoad": fake(), "steps": CONNECT + [
                {"fill": {"#sweep-feet": "2000"}},
                {"until": "#analyzer-plan", "text": "covers the 2000 ft"},
                {"evaluate": PLAN, "as": "long"},
                {"fill": {"#sweep-feet": "100"}},
                {"until": "#analyzer-plan", "text": "covers the 100 ft"},
                {"evaluate": PLAN, "as": "short"},
                {"fill": {"#sweep-feet": "2000"}},
                {"until": "#analyzer-plan", "text": "covers the 2000 ft"}] + swept("shorted") + [
                {"evaluate": "document.getElementById('sweep-shorted-said').textContent",
                 "as": "taken"}]},
            "a larger board": {"beforeLoad": fake(most=401), "steps": THREE + TYPE_ALL},
            "older firmware": {"beforeLoad": fake(older=True), "steps": THREE + TYPE_ALL},
            # A V2 that sweeps 101 points at once, its first records after
            # the settings from the middle of a pass: calibrated, then the
            # three sweeps, then Type all.
            "a V2": {"beforeLoad": fake_v2(v2_most=101, mid_pass=30), "steps": CONNECT + [
                STANDARDS_SHOWN] + CALIBRATE + THREE[len(CONNECT):] + TYPE_ALL + [
                {"save": "saved", "button": "#analyzer-save-shorted", "files": 1}]},
            # On a phone held upright and turned: every control of the part,
            # the V2's standards among them, whole within the screen.
            "a V2 on a phone": {"beforeLoad": fake_v2(), "viewport": PHONE, "steps": CONNECT + [
                STANDARDS_SHOWN, ON_SCREEN | {"as": "upright"},
                {"viewport": {**PHONE, "width": PHONE["height"], "height": PHONE["width"]}},
                ON_SCREEN | {"as": "turned"}]},
            "V2 not calibrated": {"beforeLoad": fake_v2(), "steps": CONNECT + [
                on_port("short"), {"click": "#analyzer-standard-short"},
                {"until": "#analyzer-said", "text": "Still to sweep"}, on_port(None),
                {"click": "#analyzer-shorted"},
                {"until": "#analyzer-said", "text": "Calibrate port 1"}, SAID]},
            # Calibrated over one sweep, then the points changed: the
            # standards do not hold for the new one.
            "V2 plan changed": {"beforeLoad": fake_v2(), "steps": CONNECT + CALIBRATE + [
                {"fill": {"#analyzer-points": "301"}},
                {"until": "#analyzer-plan", "text": "301 points"},
                {"click": "#analyzer-shorted"},
                {"until": "#analyzer-said", "text": "Calibrate port 1"}, SAID]},
            "V2 unplugged": {"beforeLoad": fake_v2(faults={"unplugAfter": 1800}),
                             "steps": CONNECT + CALIBRATE + swept("shorted") + [
                                 far_end("open"), {"click": "#analyzer-open"},
                                 {"until": "#analyzer-said", "text": "unplugged"}, SAID]},
            "V2 no forward signal": {"beforeLoad": fake_v2(faults={"noForwardAt": 1800}),
                                     "steps": CONNECT + CALIBRATE + swept("shorted") + [
                                         {"click": "#analyzer-open"},
                                         {"until": "#analyzer-said", "text": "not used"}, SAID]},
            # A browser that keeps the list but not the sweeps with it: said
            # in words; the measurement is kept, the sweeps stay in their
            # boxes to be saved from there.
            "sweeps not kept": {"beforeLoad": fake() + (
                "const setItem = Storage.prototype.setItem;"
                "Storage.prototype.setItem = function (key, value) {"
                "  if (key.startsWith('coaxzo-sweeps-')) {"
                "    throw new DOMException('full', 'QuotaExceededError');"
                "  }"
                "  return setItem.call(this, key, value);"
                "};"), "steps": THREE + TYPE_ALL + [
                {"until": "#history-problem", "text": "would not keep the analyzer's sweeps"},
                {"evaluate": "document.getElementById('history-problem').hidden",
                 "as": "hidden"},
                {"history": "kept"},
                {"evaluate": "Array.from(document.querySelectorAll('#history-list "
                             "li:first-child button'), (b) => b.textContent)", "as": "buttons"},
                SAID]},
            "no Web Serial": {"beforeLoad": "delete Navigator.prototype.serial;", "steps": [
                {"wait": F0}, {"until": "#analyzer-said", "text": "no Web Serial"},
                {"evaluate": "document.getElementById('analyzer-connect').hidden",
                 "as": "connect hidden"}]},
            # The shorted sweep taken, then the cable pulled out during the
            # open one: said, the shorted kept, the console still answers.
            "unplugged": {"beforeLoad": fake(faults={"unplugAfter": 600}),
                          "steps": CONNECT + swept("shorted") + [
                              far_end("open"), {"click": "#analyzer-open"},
                              {"until": "#analyzer-said", "text": "unplugged"}, SAID,
                              {"click": "#console"}, {"keys": "\n"},
                              {"wait": "Enter that frequency"},
                              # A sweep asked for with nothing connected.
                              {"click": "#analyzer-open"},
                              {"until": "#analyzer-said", "text": "Connect the analyzer"}]},
            "not a number": {"beforeLoad": fake(faults={"garbageAt": 450}),
                             "steps": CONNECT + swept("shorted") + [
                                 {"click": "#analyzer-open"},
                                 {"until": "#analyzer-said", "text": "not used"}, SAID]},
            "gone quiet": {"beforeLoad": fake(faults={"quietAfter": 8}),
                           "steps": CONNECT + swept("shorted") + [
                               {"click": "#analyzer-open"},
                               {"until": "#analyzer-said", "text": "did not answer"}, SAID]},
            "short": {"beforeLoad": fake(faults={"shortBy": 1}), "steps": CONNECT[:-1] + [
                {"click": "#analyzer-shorted"}, {"until": "#analyzer-said", "text": "stopped"},
                SAID]},
            # The bar shown and moving as segments come in; Stop while the
            # analyzer holds its third segment back, then let it go on.
            "stopped": {"beforeLoad": fake(faults={"holdAfter": 202}), "steps": CONNECT + [
                {"click": "#analyzer-shorted"},
                {"until": "#analyzer-said", "text": "Sweeping"},
                {"untilTrue": "document.getElementById('analyzer-progress').value > 0"},
                {"evaluate": "[document.getElementById('analyzer-progress').value, document"
                             ".getElementById('analyzer-progress').getClientRects().length > 0]",
                 "as": "progress"},
                {"click": "#analyzer-stop-sweep"},
                {"evaluate": "(delete coaxzoFakePort.options.faults.holdAfter, true)",
                 "as": "let go"},
                {"until": "#analyzer-said", "text": "was stopped"}, SAID]},
            "connect twice": {"beforeLoad": fake(), "steps": CONNECT + [
                {"click": "#analyzer-connect"},
                {"until": "#analyzer-said", "text": "already connected"},
                {"evaluate": "coaxzoFakePort.opened", "as": "opened"}]},
            "chooser closed": {"beforeLoad": fake().replace(
                "installSerial({", "installSerial({\"refuse\": true, "), "steps": [
                    {"wait": F0}, {"click": "#analyzer-connect"},
                    {"until": "#analyzer-said", "text": "No analyzer was chosen"}]},
        }
        cls.page = in_page(scenarios, PAGE)
        saved = cls.page["three sweeps"].get("probes", {})
        folder = pathlib.Path(PAGE).resolve().parent / "analyzer-sweeps"
        folder.mkdir(exist_ok=True)
        uploads = {}
        for box in ("shorted", "open", "terminated"):
            # Each save sees the files downloaded before it too.
            for name, text in saved.get("saved " + box, {}).items():
                if box in name:
                    path = folder / name.replace(" ", "_")
                    path.write_text(text)
                    uploads["#sweep-" + box] = str(path)
        cls.files = in_page({"as files": [{"wait": F0}, {"upload": uploads}] + [
            {"until": box + "-said", "text": "points"} for box in uploads] + [
            {"click": "#console"}, {"keys": "20\n"}, {"wait": ENTER}] + TYPE_ALL}, PAGE)
        cls.saved = saved

    def result(self, name, results=None):
        result = (results or self.page)[name]
        self.assertIsNone(result.get("error"), name)
        return result

    def test_three_sweeps_then_type_all_equal_the_same_sweeps_as_files(self):
        analyzer = self.result("three sweeps")["probes"]["end"]
        files = self.result("as files", self.files)["probes"]["end"]
        self.assertEqual(analyzer, files)
        self.assertTrue(any("dB per 100 ft" in str(row) for row in analyzer["results"]), analyzer)

    def test_each_sweep_is_a_touchstone_file_of_the_plan(self):
        text = self.saved["saved shorted"]["analyzer shorted.s1p"]
        lines = text.splitlines()
        self.assertTrue(lines[0].startswith("! Swept by coaxzo from Board: NanoVNA-H"))
        self.assertEqual(lines[1], "# Hz S RI R 50")
        hz = [int(line.split()[0]) for line in lines[2:]]
        self.assertEqual(len(hz), 401)
        self.assertEqual(len(set(hz)), 401, "a point swept twice")
        self.assertEqual(hz, [hz[0] * (k + 1) for k in range(401)], "not harmonic")
        said = self.result("three sweeps")["probes"]["in time"]
        self.assertIn("low-pass (it starts one step above zero)", said[0])
        self.assertIn("Low-pass", said[1])
        self.assertFalse(self.result("three sweeps")["probes"]["standards shown"],
                         "an analyzer that calibrates itself is offered a V2's standards")

    def test_the_sweeps_are_kept_with_the_measurement_in_history(self):
        probes = self.result("kept in history")["probes"]
        self.assertEqual([b for b in probes["buttons"] if "sweep" in b],
                         ["Save shorted sweep", "Save open sweep", "Save terminated sweep"])
        # The played analyzer sweeps alike in every scenario.
        self.assertEqual(probes["from history"],
                         {"analyzer shorted.s1p":
                          self.saved["saved shorted"]["analyzer shorted.s1p"]})

    def test_the_sweep_reaches_past_a_typed_length_in_time(self):
        probes = self.result("a long cable")["probes"]
        f0 = 20
        for name, feet in (("long", 2000), ("short", 100)):
            with self.subTest(name):
                start, stop, points, said = probes[name]
                start, stop, points = float(start), float(stop), int(points)
                # Harmonic, past fn+2, on whole kHz.
                self.assertAlmostEqual(stop, start * points, places=6)
                self.assertGreaterEqual(stop, 2.5 * f0)
                self.assertEqual(round(start * 1000), start * 1000)
                # The range in time, one way: c VF / (2 step), at the lowest
                # VF of the usual cables, half as long again as the cable.
                range_feet = 299792458 * 0.6 / (2 * start * 1e6) / 0.3048
                self.assertGreaterEqual(range_feet, 1.5 * feet)
                self.assertIn("covers the %d ft typed" % feet, said)
        self.assertEqual(int(probes["short"][2]), 401, "a short cable needs no more points")
        self.assertGreater(int(probes["long"][2]), 401)
        self.assertIn(probes["long"][2] + " points", probes["taken"])

    def test_every_board_and_firmware_gives_the_same_results(self):
        base = self.result("three sweeps")["probes"]["end"]
        for name in ("a larger board", "older firmware"):
            with self.subTest(name):
                self.assertEqual(self.result(name)["probes"]["end"], base)

    def test_a_v2_calibrated_on_its_port_gives_the_same_results(self):
        probes = self.result("a V2")["probes"]
        self.assertTrue(probes["standards shown"], "a V2 is offered its standards")
        self.assertEqual(probes["end"], self.result("three sweeps")["probes"]["end"])
        # Its file holds the cable's own reflection, the port's errors out:
        # the text shell's file to the quantization of the V2's waves.
        v2 = self.result("a V2")["probes"]["saved"]["analyzer shorted.s1p"].splitlines()
        shell = self.saved["saved shorted"]["analyzer shorted.s1p"].splitlines()
        self.assertIn("corrected by the short, open and load swept on port 1", v2[0])
        self.assertEqual(len(v2), len(shell))
        for ours, theirs in zip(v2[2:], shell[2:]):
            a, b = [float(x) for x in ours.split()], [float(x) for x in theirs.split()]
            self.assertEqual(a[0], b[0])
            self.assertAlmostEqual(a[1], b[1], delta=2e-7)
            self.assertAlmostEqual(a[2], b[2], delta=2e-7)

    def test_a_v2_on_a_phone_keeps_every_control_on_the_screen(self):
        probes = self.result("a V2 on a phone")["probes"]
        self.assertTrue(probes["standards shown"])
        for held in ("upright", "turned"):
            with self.subTest(held):
                self.assertEqual(probes[held], [[], 0])

    def test_a_v2_sweeps_the_cable_only_once_its_port_is_calibrated_for_that_sweep(self):
        for name, left in (("V2 not calibrated", "the open and the load"),
                           ("V2 plan changed", "the short, the open and the load")):
            with self.subTest(name):
                said, shorted, _, _ = self.result(name)["probes"]["said"]
                self.assertIn("sweep " + left + " on it", said)
                self.assertNotIn("points", shorted)

    def test_sweeps_the_browser_would_not_keep_are_said_and_stay_in_their_boxes(self):
        probes = self.result("sweeps not kept")["probes"]
        self.assertFalse(probes["hidden"], "the words are shown")
        # Newest first: this measurement, whole (the browser's profile holds
        # the other scenarios' too).
        self.assertIn("dB per 100 ft", probes["kept"][0], "the measurement itself is kept")
        self.assertFalse([b for b in probes["buttons"] if "sweep" in b], probes["buttons"])
        _, shorted, opened, terminated = probes["said"]
        for said in (shorted, opened, terminated):
            self.assertIn("points", said)

    def test_without_web_serial_one_line_says_so(self):
        probes = self.result("no Web Serial")["probes"]
        self.assertTrue(probes["connect hidden"])

    def test_each_fault_is_said_and_keeps_the_sweeps_already_taken(self):
        for name, words in (("unplugged", "unplugged"), ("not a number", "overflow!"),
                            ("gone quiet", "did not answer"), ("V2 unplugged", "unplugged"),
                            ("V2 no forward signal", "no forward signal")):
            with self.subTest(name):
                said, shorted, opened, _ = self.result(name)["probes"]["said"]
                self.assertIn(words, said)
                self.assertIn("points", shorted, "the shorted sweep already taken")
                self.assertNotIn("points", opened, "a sweep cut short was used")
        said, shorted, _, _ = self.result("short")["probes"]["said"]
        self.assertIn("stopped short", said)
        self.assertNotIn("points", shorted)

    def test_stop_ends_a_sweep_without_using_it(self):
        value, shown = self.result("stopped")["probes"]["progress"]
        self.assertTrue(shown, "the progress bar is on the screen")
        self.assertLess(value, 1, "the sweep was still under way")
        said, shorted, _, _ = self.result("stopped")["probes"]["said"]
        self.assertIn("it is not used", said)
        self.assertNotIn("points", shorted)

    def test_a_second_connect_is_told_and_opens_nothing_more(self):
        self.assertEqual(self.result("connect twice")["probes"]["opened"], 1)
        self.result("chooser closed")


if __name__ == "__main__":
    args = Binary.parse_args()
    PAGE = Binary.page
    unittest.main(argv=args)
