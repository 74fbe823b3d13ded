"""The sweep part in headless Chromium with the files users have: sweeps of
10,001 and 100,000 points of the model cable (cable_model.py) opened,
plotted and typed through to results; a file too large, or not a sweep,
refused in words while the box keeps its earlier sweep; an open cable's
sweep put in the shorted box named as one; Type it at a pause; and the
answers keyed by what the program asks, after a slip sends it back to
the start.

The browser side is tests/web/page_driver.mjs.

Usage: python3 tests/web_sweeps_test.py --page build/web/coaxzo.html --binary build/release/coaxzo
"""

import csv
import io
import json
import math
import pathlib
import re
import unittest

import time_response_test
from cable_model import rg58
from screens import Binary
from sweep_resonances_test import ModelSweep
from web_page_test import ENTER, F0, FN, FN2, SCENARIOS, in_page

WHOLE = SCENARIOS["whole measurement"]

ROOT = pathlib.Path(__file__).resolve().parent.parent
EXAMPLES = ROOT / "examples"
PAGE = None


def model_files(folder, points, noise=0.0):
    """50 ft of RG-58 class cable, shorted, open and terminated in 50 ohm,
    from 1 to 40 MHz in points points, as an analyzer's program saves them,
    with noise rms on each part of S11 (from fixed seeds)."""
    cable = rg58(50)
    paths = {}
    for seed, (box, end) in enumerate((("#sweep-shorted", "short"), ("#sweep-open", "open"),
                                       ("#sweep-terminated", "50ohm"))):
        path = folder / ("rg58_50ft_%s_%d_%g.s1p" % (end, points, noise))
        if not path.exists():
            far_end = 50.0 if end == "50ohm" else end
            path.write_text(ModelSweep(cable, 1, 40, points, far_end).text(noise, seed))
        paths[box] = str(path)
    return paths


def through_type_all(files, feet="50"):
    """Opens the files, types f0 and hands the rest to Type all."""
    return [{"wait": F0}, {"upload": files}] + [
        {"until": box + "-said", "text": "points"} for box in files] + [
        {"fill": {"#sweep-feet": feet, "#sweep-waves": "5"}}, {"sweeps": "loaded"},
        {"click": "#console"}, {"keys": "20\n"}, {"until": "#sweep-next", "text": "Next answer"},
        {"click": "#sweep-type-all"}, {"wait": "dB per 100 ft."},
        {"until": "#results-table", "text": "dB per 100 ft"}, {"panel": "end"}]


def drop(target, files):
    """A script that drops files ({name: text}) on the element target, as a
    file manager does."""
    return """(() => {
        const moved = new DataTransfer();
        for (const [name, text] of Object.entries(%s)) {
            moved.items.add(new File([text], name));
        }
        document.querySelector(%s).dispatchEvent(new DragEvent('drop', {dataTransfer: moved,
            bubbles: true, cancelable: true}));
        return true;
    })()""" % (json.dumps(files), json.dumps(target))


# The sweep plot's frequency labels that stand outside its frame, even in
# part: at its ends they would run off a narrow screen.
LABELS_INSIDE = """(() => {
    const frame = document.querySelector('#sweep-plot rect.frame').getBoundingClientRect();
    const bottom = frame.bottom;
    return Array.from(document.querySelectorAll('#sweep-plot text.tick:not(.unit)'))
        .map((label) => label.getBoundingClientRect())
        .filter((box) => box.top > bottom && !(box.left >= frame.left - 0.5 &&
            box.right <= frame.right + 0.5)).length;
})()"""


class SweepFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        folder = pathlib.Path(PAGE).resolve().parent / "sweep-files"
        folder.mkdir(exist_ok=True)
        large = folder / "too_large.s1p"
        if not large.exists():
            large.write_bytes(b"# Hz S RI R 50\n" + b"! padding\n" * (3_400_000))
        bad = folder / "not_a_sweep.s1p"
        bad.write_bytes(b"# Hz S RI R 50\r\n1000000 0,5 0.1\r\n")
        page = folder / "saved_page.s1p"
        page.write_bytes(b"<!DOCTYPE html>\n<html><body>a sweep</body></html>\n")
        short = str(EXAMPLES / "rg58_50ft_short.s1p")
        short_text = (EXAMPLES / "rg58_50ft_short.s1p").read_text()
        scenarios = {
            "10,001 points": through_type_all(model_files(folder, 10001)),
            # As an analyzer's program saves a long sweep: with its noise.
            "10,001 noisy points": through_type_all(model_files(folder, 10001, 0.002)),
            "100,000 points": through_type_all(model_files(folder, 100000)),
            "refused, kept": [
                {"wait": F0}, {"upload": {"#sweep-shorted": short}},
                {"until": "#sweep-shorted-said", "text": "points"},
                {"upload": {"#sweep-shorted": str(large)}},
                {"until": "#sweep-shorted-said", "text": "too_large"}, {"sweeps": "too large"},
                {"upload": {"#sweep-shorted": str(bad)}},
                {"until": "#sweep-shorted-said", "text": "not_a_sweep"}, {"sweeps": "bad"},
                {"upload": {"#sweep-shorted": str(page)}},
                {"until": "#sweep-shorted-said", "text": "saved_page"}, {"sweeps": "page"}],
            "open in the shorted box": [
                {"wait": F0}, {"upload": {"#sweep-shorted": str(EXAMPLES / "rg58_50ft_open.s1p"),
                                          "#sweep-open": short}},
                {"until": "#sweep-open-said", "text": "points"},
                {"until": "#sweep-shorted-said", "text": "points"},
                {"click": "#console"}, {"keys": "20\n"}, {"wait": ENTER}, {"keys": "\n"},
                {"wait": FN}, {"sweeps": "swapped"}],
            "next measurement": through_type_all(
                {box: str(EXAMPLES / name) for box, name in (
                    ("#sweep-shorted", "rg58_50ft_short.s1p"),
                    ("#sweep-open", "rg58_50ft_open.s1p"),
                    ("#sweep-terminated", "rg58_50ft_50ohm.s1p"))}) + [
                {"click": "#again"}, {"wait": F0}, {"keys": "20\n"}, {"wait": ENTER},
                {"save": "saved", "files": 7}],
            # Two files dropped on the part's heading, each to the box its
            # name says; then one dropped onto the terminated box.
            "dropped": [
                {"wait": F0}, {"idle": True}, {"evaluate": drop("#sweeps-heading", {
                    "cable open.s1p": (EXAMPLES / "rg58_50ft_open.s1p").read_text(),
                    "cable short.s1p": short_text}), "as": "dropped"},
                {"until": "#sweep-open-said", "text": "points"},
                {"until": "#sweep-shorted-said", "text": "points"},
                {"evaluate": drop("#sweep-terminated", {
                    "any name.s1p": (EXAMPLES / "rg58_50ft_50ohm.s1p").read_text()}),
                 "as": "onto"},
                {"until": "#sweep-terminated-said", "text": "points"}, {"sweeps": "dropped"}],
            # On a phone, every frequency label whole within the plot.
            "phone": {"viewport": {"width": 360, "height": 740, "isMobile": True,
                                   "hasTouch": True, "deviceScaleFactor": 1}, "steps": [
                {"wait": F0}, {"upload": {"#sweep-shorted": short}},
                {"until": "#sweep-shorted-said", "text": "points"},
                {"evaluate": LABELS_INSIDE, "as": "labels"},
                {"until": "#time-end", "text": "The far end"},
                {"evaluate": "[document.documentElement.scrollWidth, "
                             "document.documentElement.clientWidth]",
                 "as": "widths"}]},
            "Type it": [
                {"wait": F0}, {"upload": {"#sweep-shorted": short}},
                {"until": "#sweep-shorted-said", "text": "points"},
                {"click": "#console"}, {"keys": "20\n"}, {"wait": ENTER},
                {"until": "#sweep-next", "text": "Next answer: ENTER"}, {"sweeps": "at a pause"},
                {"click": "#sweep-type"}, {"wait": FN},
                {"until": "#sweep-next", "text": "Next answer (fn)"},
                {"click": "#sweep-type"}, {"wait": FN2}, {"sweeps": "fn sent"},
                {"click": "#sweep-plot"}, {"sweeps": "cursor"}, {"press": ["ArrowRight"] * 3},
                {"sweeps": "right"}, {"press": ["ArrowLeft"]}, {"sweeps": "left"}],
            # The sweeps loaded, the answers typed by hand with the bridge's
            # dial read 5 off at both frequencies: the corrected Xo and the
            # open/short's lie far apart, and the page says so.
            "a dial misread": [
                {"wait": F0}, {"upload": {box: str(EXAMPLES / name) for box, name in (
                    ("#sweep-shorted", "rg58_50ft_short.s1p"),
                    ("#sweep-open", "rg58_50ft_open.s1p"),
                    ("#sweep-terminated", "rg58_50ft_50ohm.s1p"))}}] + [
                {"until": box + "-said", "text": "points"}
                for box in ("#sweep-shorted", "#sweep-open", "#sweep-terminated")] + [
                {"fill": {"#sweep-feet": "50", "#sweep-waves": "5"}}, {"click": "#console"}] + [
                {"keys": {"-6.924\n": "-1.924\n", "-16.917\n": "-11.917\n"}.get(
                    step["keys"], step["keys"])} if "keys" in step else step
                for step in WHOLE if "check" not in step] + [
                {"until": "#sweep-open-short", "text": "disagree"}, {"sweeps": "misread"}],
            "after a slip": [
                {"wait": F0}, {"upload": {"#sweep-shorted": short}},
                {"until": "#sweep-shorted-said", "text": "points"},
                {"click": "#console"}, {"keys": "20\n"}, {"wait": ENTER}, {"keys": "\n"},
                {"wait": FN}, {"keys": "19.308\n"}, {"wait": FN2}, {"keys": "18.5\n"},
                {"past warning": True}, {"wait": "should straddle"}, {"wait": ENTER},
                {"until": "#sweep-next", "text": "Next answer: ENTER"}, {"click": "#sweep-type"},
                {"wait": F0}, {"sweeps": "at f0 again"},
                {"keys": "20\n"}, {"wait": ENTER},
                {"until": "#sweep-next", "text": "Next answer: ENTER"}, {"click": "#sweep-type"},
                {"wait": FN}, {"until": "#sweep-next", "text": "Next answer (fn)"},
                {"sweeps": "at fn again"}],
        }
        # The cable in time: 100 ft with 75 ohm spliced in 30 ft along, swept
        # on a harmonic grid, the length typed; and the example's 50 ft,
        # swept from 1 MHz in other steps.
        spliced = folder / "spliced_100ft_short.s1p"
        spliced.write_text(time_response_test.sweep_text(
            (1, 1, 300), lambda mhz: time_response_test.spliced(mhz, "shorted"), 5))
        time_texts = {"evaluate": "['time-said', 'time-end', 'time-faults-said', 'time-faults']"
                                  ".map((id) => document.getElementById(id).textContent)",
                      "as": "time"}
        scenarios["in time"] = [
            {"wait": F0}, {"upload": {"#sweep-shorted": str(spliced)}},
            {"until": "#sweep-shorted-said", "text": "points"},
            {"fill": {"#sweep-feet": "100"}}, {"until": "#time-end", "text": "The far end"},
            {"until": "#time-faults", "text": "step up"}, time_texts,
            {"click": "#time-plot"}, {"press": ["ArrowRight"]},
            {"evaluate": "document.getElementById('time-readout').textContent", "as": "readout"},
            {"fill": {"#time-threshold": "abc"}},
            {"until": "#time-threshold-why", "text": "Still using"}, {"evaluate": (
                "document.getElementById('time-threshold-why').textContent"), "as": "refused"},
            # Another cable's sweep in the same box, every box as it was:
            # seen in time anew.
            {"upload": {"#sweep-shorted": short}}, {"until": "#time-said", "text": "Band-pass"},
            dict(time_texts, **{"as": "another sweep"})]
        # An analyzer's long sweep: 10,001 points from one step to 250 MHz,
        # with its noise; each window; then the findings kept with the
        # measurement once an answer is typed, as its report in the list.
        long_sweep = folder / "spliced_100ft_short_10001.s1p"
        long_sweep.write_text(time_response_test.sweep_text(
            (0.025, 0.025, 10001), lambda mhz: time_response_test.spliced(mhz, "shorted"), 7))
        windows = []
        for beta in ("0", "13", "6"):
            windows += [{"select": {"#time-window": beta}},
                        {"until": "#time-end", "text": "The far end"},
                        dict(time_texts, **{"as": "window " + beta})]
        scenarios["in time, 10,001 points"] = [
            {"wait": F0}, {"upload": {"#sweep-shorted": str(long_sweep)}},
            {"until": "#sweep-shorted-said", "text": "10001 points"},
            {"fill": {"#sweep-feet": "100"}}, {"until": "#time-faults", "text": "step up"},
            time_texts] + windows + [
            {"click": "#console"}, {"keys": "20\n"}, {"wait": ENTER},
            {"until": "#history-list", "text": "f0 20"},
            {"click": "#history-list li:first-child button[aria-label^='Open']"},
            {"until": "#history-list", "text": "The cable in time"},
            {"evaluate": "document.querySelector('#history-list li:first-child "
                         ".history-report').textContent", "as": "kept"}]
        # Without a shorted sweep, the open one: its far end told open, the
        # splice where it is, the loss taken out alike.
        spliced_open = folder / "spliced_100ft_open.s1p"
        spliced_open.write_text(time_response_test.sweep_text(
            (1, 1, 300), lambda mhz: time_response_test.spliced(mhz, "open"), 6))
        scenarios["in time, open only"] = [
            {"wait": F0}, {"upload": {"#sweep-open": str(spliced_open)}},
            {"until": "#sweep-open-said", "text": "points"},
            {"fill": {"#sweep-feet": "100"}}, {"until": "#time-faults", "text": "step up"},
            time_texts]
        # A good sweep seen in time, then in the same box one with a point
        # no cable gives (an overflow written out): said in words, and
        # nothing of the sweep before left beside them.
        wild = folder / "wild_point.s1p"
        lines = (EXAMPLES / "rg58_50ft_short.s1p").read_text().splitlines()
        hz = lines[42].split()[0]
        lines[42] = hz + " -0.549070 " + "7" * 59
        wild.write_text("\n".join(lines) + "\n")
        scenarios["in time, a wild point"] = [
            {"wait": F0}, {"upload": {"#sweep-shorted": str(spliced)}},
            {"until": "#time-faults", "text": "step up"},
            {"upload": {"#sweep-shorted": str(wild)}},
            {"until": "#time-said", "text": "a cable's reflections"},
            time_texts, {"evaluate": "[document.getElementById('time-plot').hasAttribute("
                                     "'hidden'), document.getElementById('time-key').hidden]",
                         "as": "hidden"}]
        cls.wild_mhz = int(hz) / 1e6
        scenarios["in time, band-pass"] = [
            {"wait": F0}, {"upload": {"#sweep-shorted": short}},
            {"until": "#sweep-shorted-said", "text": "points"},
            {"fill": {"#sweep-feet": "50"}}, {"until": "#time-end", "text": "The far end"},
            time_texts]
        cls.page = in_page(scenarios, PAGE)

    def result(self, name):
        result = self.page[name]
        self.assertIsNone(result.get("error"), name)
        return result

    def test_long_sweeps_open_plot_and_type_through_to_results(self):
        cable = rg58(50)
        for name, points in (("10,001 points", "10001"), ("10,001 noisy points", "10001"),
                             ("100,000 points", "100000")):
            with self.subTest(name):
                result = self.result(name)
                loaded = result["probes"]["loaded"]
                self.assertTrue(all(points + " points, 1.000 to 40.000 MHz" in said
                                    for said in loaded["said"]), loaded["said"])
                self.assertTrue(loaded["plotShown"])
                # Drawn a few points a pixel, not all of them.
                self.assertEqual(len(loaded["traces"]), 3)
                self.assertLess(len(loaded["traces"][0].split()), 5000)
                self.assertEqual(len(loaded["resonances"]), 6, loaded["resonances"])
                end = result["probes"]["end"]
                shown = {row["key"]: row["cells"][1] for row in end["results"]}
                value, spread = shown["velf"].split(" ± ")
                self.assertLess(abs(float(value) - cable.group_vf(22.5)), float(spread),
                                shown["velf"])
                # The cable's own figures, the method's leavings taken out.
                said = " ".join(end["corrections"])
                loss, spread = map(float, re.search(
                    r"(\d\.\d+) ± (\d\.\d+) dB per 100 ft with that taken out", said).groups())
                self.assertLess(abs(loss - cable.loss_db_per_100ft(32.159)), spread, said)
                ro, xo, spread = map(float, re.search(
                    r"Zo with the resistor's mismatch .*?: (\d+\.\d+) − j(\d+\.\d+) ± "
                    r"(\d+\.\d+) ohm", said).groups())
                # Xo with its ±, Ro (which has none of its own) to its last digit
                # shown, and on a noisy sweep within the ± of the program's Ro,
                # from which the correction moves it by hundredths of an ohm.
                ro_spread = float(shown["Ro"].split(" ± ")[1].split()[0]) if "noisy" in name \
                    else 0
                self.assertLess(abs(ro - cable.impedance(20).real), 0.002 + ro_spread, said)
                self.assertLess(abs(-xo - cable.impedance(20).imag), spread + 0.0005, said)
                vf, spread = map(float, re.search(
                    r"phase velocity factor at f0: (\d\.\d+) ± (\d\.\d+)", said).groups())
                self.assertLess(abs(vf - cable.phase_vf(20)), spread, said)
                self.assertIn("from the sweep", said)
                # Read from the model's own sweeps, the two agree.
                self.assertNotIn("disagree", said)

    def test_the_cable_in_time_finds_the_splice_where_it_is(self):
        probes = self.result("in time")["probes"]
        said, end, faults_said, faults = probes["time"]
        self.assertIn("Low-pass", said)
        self.assertIn("The far end (shorted)", end)
        # 100 ft one way, 154.8 ns; the splice moves the resonances, and
        # the page says the two disagree and why they may.
        self.assertRegex(end, r"^The far end \(shorted\): 154\.[6-9]\d* ± ")
        self.assertIn("changing along its length", end)
        first = re.match(r"([\d.]+) ± ([\d.]+) ft: a reflection of \+[\d.]+, a step up", faults)
        self.assertIsNotNone(first, faults)
        self.assertLessEqual(abs(float(first.group(1)) - 30), float(first.group(2)) + 0.005)
        self.assertIn("a step down", faults)
        # 75 over 50 ohm, the cable's loss to the splice and back taken out:
        # the box says the far end is shorted where the resonances do not.
        ratio = float(re.search(r"a step up in impedance, about ([\d.]+) times", faults).group(1))
        self.assertAlmostEqual(ratio, 1.5, delta=0.03)
        self.assertIn("loss to it and back", faults_said)
        self.assertRegex(probes["readout"], r"^[\d.]+ ft: impulse -?[\d.]+, step -?[\d.]+$")
        self.assertIn("above 0 and below 1", probes["refused"])
        # The example's 50 ft of RG-58 class cable, band-pass (no sign):
        # half the delay, no splice, the resonances agreeing.
        _, end, _, faults = probes["another sweep"]
        self.assertRegex(end, r"^The far end: 77\.\d+ ± ")
        self.assertIn("they agree", end)
        self.assertNotIn("step up", faults)

    def test_the_open_sweep_alone_is_seen_in_time_too(self):
        _, end, faults_said, faults = self.result("in time, open only")["probes"]["time"]
        self.assertRegex(end, r"^The far end \(open\): 154\.[6-9]\d* ± ")
        first = re.match(r"([\d.]+) ± ([\d.]+) ft: a reflection of \+[\d.]+, a step up in "
                         r"impedance, about ([\d.]+) times", faults)
        self.assertIsNotNone(first, faults)
        self.assertLessEqual(abs(float(first.group(1)) - 30), float(first.group(2)) + 0.005)
        self.assertAlmostEqual(float(first.group(3)), 1.5, delta=0.03)
        self.assertIn("loss to it and back", faults_said)

    def test_a_long_sweep_in_time_with_each_window_and_kept_in_history(self):
        probes = self.result("in time, 10,001 points")["probes"]
        said, end, _, faults = probes["time"]
        self.assertIn("Low-pass", said)
        self.assertRegex(end, r"^The far end \(shorted\): 154\.[6-9]\d* ± ")
        first = re.match(r"([\d.]+) ± ([\d.]+) ft: a reflection of \+[\d.]+, a step up", faults)
        self.assertIsNotNone(first, faults)
        self.assertLessEqual(abs(float(first.group(1)) - 30), float(first.group(2)) + 0.005)
        # The window's width sets what is told apart: finest with none,
        # widest with the lowest side lobes; the usual one as first shown.
        apart = {}
        for beta in ("0", "13", "6"):
            said = probes["window " + beta][0]
            apart[beta] = float(re.search(r"closer than ([\d.]+) ft", said).group(1))
        self.assertLess(apart["0"], apart["6"])
        self.assertLess(apart["6"], apart["13"])
        self.assertEqual(probes["window 6"], probes["time"])
        # With the lowest side lobes the splice is still found, a step up.
        self.assertIn("a step up", probes["window 13"][3])
        # The report kept in the list holds what the time view found.
        self.assertIn("The cable in time: " + end, probes["kept"])
        self.assertIn(faults.split(":")[0], probes["kept"])

    def test_a_sweep_not_from_one_step_above_zero_is_band_pass_and_says_so(self):
        said, end, faults_said, faults = self.result("in time, band-pass")["probes"]["time"]
        self.assertIn("Band-pass", said)
        self.assertIn("sign is lost", said)
        self.assertNotIn("(shorted)", end)
        self.assertIn("they agree", end)
        self.assertIn("No reflection", faults_said)

    def test_a_point_no_cable_gives_is_named_and_leaves_nothing_from_before(self):
        probes = self.result("in time, a wild point")["probes"]
        said, end, faults_said, faults = probes["time"]
        self.assertIn("|S11| is 7.78e+58 at %g MHz" % self.wild_mhz, said)
        self.assertEqual([end, faults_said, faults], ["", "", ""])
        self.assertEqual(probes["hidden"], [True, True])

    def test_a_file_refused_leaves_the_boxs_sweep_in_use(self):
        probes = self.result("refused, kept")["probes"]
        for probe, says in (("too large", r"too_large\.s1p: the file is 3\d\.\d MB; the page "
                                          r"reads sweep files of up to 32 MB"),
                            ("bad", r"not_a_sweep\.s1p: Line 2: \"0,5\" is not a number"),
                            ("page", r"saved_page\.s1p: This is not a Touchstone file: it looks "
                                     r"like a web page")):
            with self.subTest(probe):
                said = probes[probe]["said"][0]
                self.assertRegex(said, says)
                self.assertIn("Still in use: rg58_50ft_short.s1p: 401 points", said)
                self.assertTrue(probes[probe]["plotShown"])
                self.assertEqual(len(probes[probe]["resonances"]), 6)

    def test_two_estimates_that_disagree_are_said_to(self):
        said = self.result("a dial misread")["probes"]["misread"]["openShort"]
        self.assertRegex(said, r"The open/short's Xo and the corrected one disagree: "
                               r"0\.\d{3} ohm apart, \d+\.\d times what they may be off "
                               r"together\. Check the resistor")

    def test_an_open_sweep_in_the_shorted_box_is_named(self):
        swapped = self.result("open in the shorted box")["probes"]["swapped"]
        self.assertIn("odd quarter waves, as an open cable's do", swapped["said"][0])
        self.assertIn("whole half waves, as a shorted cable's do", swapped["said"][1])
        self.assertTrue(swapped["resonances"])
        self.assertFalse(any("half wave" in r for r in swapped["resonances"]),
                         swapped["resonances"])
        self.assertIn("looks like an open cable's", swapped["next"])

    def test_type_it_sends_what_it_shows(self):
        probes = self.result("Type it")["probes"]
        self.assertEqual(probes["at a pause"]["next"], "Next answer: ENTER")
        # The fn it showed went to the program, which now asks for fn+2.
        self.assertTrue(probes["fn sent"]["next"].startswith("Next answer (fn+2): 25.699"),
                        probes["fn sent"]["next"])

    def test_files_dropped_on_the_part_go_where_their_names_say(self):
        said = self.result("dropped")["probes"]["dropped"]["said"]
        self.assertTrue(said[0].startswith("cable short.s1p: 401 points"), said)
        self.assertTrue(said[1].startswith("cable open.s1p: 401 points"), said)
        self.assertTrue(said[2].startswith("any name.s1p: 401 points"), said)

    def test_nothing_in_the_part_runs_wider_than_a_phone(self):
        # A wider page zooms the phone out, and taps land off their mark.
        # (The phone widens its window to such a page: the screen is the
        # root's client width.)
        width, screen = self.result("phone")["probes"]["widths"]
        self.assertLessEqual(width, screen)

    def test_every_frequency_label_stands_whole_in_the_plot_on_a_phone(self):
        self.assertEqual(self.result("phone")["probes"]["labels"], 0)

    def test_the_plots_cursor_moves_as_its_arrow_keys_point(self):
        probes = self.result("Type it")["probes"]
        mhz = {name: float(probes[name]["readout"].split()[0])
               for name in ("cursor", "right", "left")}
        self.assertAlmostEqual(mhz["right"] - mhz["cursor"], 3 * 0.0975, places=4)
        self.assertAlmostEqual(mhz["right"] - mhz["left"], 0.0975, places=4)

    def test_a_new_measurement_keeps_the_files_not_what_was_typed_from_them(self):
        files = self.result("next measurement")["probes"]["saved"]
        report = [text for name, text in files.items() if name.endswith(".txt")][0]
        self.assertIn("shorted: rg58_50ft_short.s1p, 401 points", report)
        self.assertNotIn("Typed from them", report)
        # The resonances, in the report and a sheet of their own.
        self.assertIn("Resonances of the shorted sweep:\n    6.36009", report)
        sheet = [text for name, text in files.items() if name.endswith("-resonances.csv")][0]
        rows = list(csv.reader(io.StringIO(sheet)))
        self.assertEqual(rows[0][:5], ["mhz", "plus_minus_mhz", "r_ohm", "r_plus_minus_ohm",
                                       "half_waves"])
        self.assertEqual([row[4] for row in rows[1:]], ["1", "2", "3", "4", "5", "6"])
        # Each sweep's sheet: S11 as the file holds it, its return loss and
        # SWR beside R, X and |Z|.
        shorted = [text for name, text in files.items() if name.endswith("-shorted.csv")][0]
        rows = list(csv.reader(io.StringIO(shorted)))
        self.assertEqual(rows[0][:8], ["mhz", "r_ohm", "x_ohm", "z_ohm", "s11_re", "s11_im",
                                       "return_loss_db", "swr"])
        at_20 = [row for row in rows if row[0] == "20.012500"][0]
        s11 = complex(float(at_20[4]), float(at_20[5]))
        z = rg58(50).shorted(20.0125)
        self.assertLess(abs(s11 - (z - 50) / (z + 50)), 2e-6, at_20)
        self.assertAlmostEqual(float(at_20[6]), -20 * math.log10(abs(s11)), places=3)
        self.assertAlmostEqual(float(at_20[7]), (1 + abs(s11)) / (1 - abs(s11)), places=2)
        # The cable in time: in the report, and its responses in a sheet,
        # at distances by the length typed.
        self.assertIn("The cable in time: The far end", report)
        rows = list(csv.reader(io.StringIO(
            [text for name, text in files.items() if name.endswith("-time.csv")][0])))
        self.assertEqual(rows[0], ["round_trip_ns", "one_way_ns", "feet", "impulse", "step"])
        peak = max(rows[1:], key=lambda row: abs(float(row[3])))
        self.assertAlmostEqual(float(peak[2]), 50, delta=3.5)  # within a bin
        # The whole range, not only the part plotted (half as far again
        # as the far end): a row for each point of the transform.
        self.assertGreater(float(rows[-1][0]), 4 * float(peak[0]))
        points = len(rows) - 1
        self.assertEqual(points & (points - 1), 0, points)

    def test_the_next_answer_is_what_the_program_asks_after_a_slip(self):
        probes = self.result("after a slip")["probes"]
        self.assertIn("Type f0 at the console", probes["at f0 again"]["next"])
        self.assertTrue(re.match(r"Next answer \(fn\): 19\.24", probes["at fn again"]["next"]),
                        probes["at fn again"]["next"])


if __name__ == "__main__":
    args = Binary.parse_args()
    PAGE = Binary.page
    unittest.main(argv=args)
