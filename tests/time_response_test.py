"""The cable seen in time, on sweeps of the model cables (cable_model.py)
with noise, through the sweep probe: the far end's delay against the
model's group delay, weighed over the band as the window and the cable's
loss weigh it; open told from shorted; and a known fault, a 3 ft length of
75 ohm cable spliced in 30 ft from the near end of 100 ft of 50 ohm cable,
found where it is and named a step up in impedance. On harmonic grids
(low-pass) and others (band-pass), and the ± checked to cover the model's
error over every case.

Usage: python3 tests/time_response_test.py --probe build/debug/tests/sweep_probe [--report]
"""

import argparse
import cmath
import math
import random
import statistics
import subprocess
import sys
import unittest

from cable_model import C, Cable, lmr400, rg213, rg58

PROBE = None
REPORT = False
NOISE = 1e-3  # one sigma on each part of S11, as a small analyzer shows

# Sweeps as the analyzer would be set: (first MHz, step MHz, points).
HARMONIC = ((1, 1, 300), (0.25, 0.25, 1201), (1, 1, 101), (0.5, 0.5, 401))
OTHER = ((0.5, 1, 300), (2, 0.75, 401))
CABLES = (("RG-58 class 50 ft", lambda: rg58(50)), ("RG-58 class 100 ft", lambda: rg58(100)),
          ("RG-58 class 200 ft", lambda: rg58(200)), ("RG-213 class 100 ft", lambda: rg213(100)),
          ("LMR-400 class 100 ft", lambda: lmr400(100)))


def far_end(cable, mhz, end):
    """The impedance looking into a cable shorted or open at its far end."""
    if end == "shorted":
        return cable.shorted(mhz)
    return cable.impedance(mhz) / cmath.tanh(cable.gamma(mhz) * cable.metres)


def spliced(mhz, end, total_ft=100, near_ft=30, splice_ft=3):
    """The impedance into 100 ft of RG-58 class cable with 3 ft of 75 ohm
    cable (of the same velocity factor) spliced in 30 ft from its near end."""
    z = far_end(rg58(total_ft - near_ft - splice_ft), mhz, end)
    z = Cable(75, 0.66, 1.1, 2e-4, splice_ft).terminated(mhz, z)
    return rg58(near_ft).terminated(mhz, z)


def sweep_text(grid, impedance, seed):
    """A Touchstone file of S11 on the grid, with the analyzer's noise."""
    first, step, points = grid
    rng = random.Random(seed)
    lines = ["# Hz S RI R 50"]
    for i in range(points):
        mhz = first + i * step
        z = impedance(mhz)
        s = (z - 50) / (z + 50) + complex(rng.gauss(0, NOISE), rng.gauss(0, NOISE))
        lines.append("%.0f %.9f %.9f" % (mhz * 1e6, s.real, s.imag))
    return "\n".join(lines) + "\n"


def time_view(text, end, feet=0, beta=6, threshold=0.05):
    """The probe's time response: the far end's figures and each fault's."""
    out = subprocess.run([PROBE, "1", "time", end, str(beta), str(threshold), str(feet)],
                         input=text, capture_output=True, text=True, check=True).stdout
    found = {"faults": []}
    for line in out.splitlines():
        kind, *pairs = line.split()
        values = dict(pair.split("=", 1) for pair in pairs)
        if kind == "time":
            found.update(values)
        elif kind == "fault":
            found["faults"].append({k: float(v) for k, v in values.items()})
        elif kind == "band":
            found["band"] = {k: float(v) for k, v in values.items()}
    return found


def kaiser(u, beta=6):
    """The Kaiser window, from -1 to 1 across it."""
    def i0(x):
        total = term = 1.0
        for k in range(1, 60):
            term *= (x / (2 * k)) ** 2
            total += term
        return total
    return i0(beta * math.sqrt(max(0.0, 1 - u * u))) / i0(beta)


def model_delay(cable, grid, low_pass):
    """The model's round-trip group delay, weighed over the band as the
    transform weighs it: the window, and the loss of the echo there."""
    first, step, points = grid
    last = first + (points - 1) * step
    total = weights = 0
    for i in range(points):
        mhz = first + i * step
        u = mhz / last if low_pass else 2 * (mhz - first) / (last - first) - 1
        weight = kaiser(u) * math.exp(-2 * cable.gamma(mhz).real * cable.metres)
        total += weight * 2 * cable.metres / (cable.group_vf(mhz) * C)
        weights += weight
    return total / weights


def band_delay(cable, from_mhz, to_mhz, steps=400):
    """The model's round-trip group delay taken evenly over the band, as
    counted resonances take it."""
    width = (to_mhz - from_mhz) / steps
    return sum(2 * cable.metres / (cable.group_vf(from_mhz + (i + 0.5) * width) * C)
               for i in range(steps)) / steps


class TheFarEnd(unittest.TestCase):
    """The far end's delay within its ± and 0.2 % of the model's, and what
    it is, on every cable, grid and far end."""

    @classmethod
    def setUpClass(cls):
        cls.cases = []
        for name, make in CABLES:
            cable = make()
            for grid in HARMONIC + OTHER:
                for end in ("shorted", "open"):
                    for seed in (1, 2):
                        low_pass = grid[0] == grid[1]
                        found = time_view(sweep_text(grid, lambda f: far_end(cable, f, end),
                                                     seed), end)
                        truth = model_delay(cable, grid, low_pass)
                        cls.cases.append({"where": "%s, %s, %s" % (name, grid, end),
                                          "cell": "%s, %s" % (name, grid),
                                          "end": end, "low_pass": low_pass, "found": found,
                                          "error": float(found["end_s"]) - truth,
                                          "plus_minus": float(found["end_plus_minus_s"]),
                                          "truth": truth,
                                          "band_error": found["band"]["delay_s"] -
                                          band_delay(cable, 5, 50),
                                          "band_plus_minus": found["band"]["plus_minus_s"]})
        if REPORT:
            band = [abs(c["band_error"]) / c["band_plus_minus"] for c in cls.cases]
            print("over 5 to 50 MHz: %.1f %% covered, median |error| / ± %.2f, worst %.2f" %
                  (100 * sum(r <= 1 for r in band) / len(band), statistics.median(band),
                   max(band)))
            ratios = [abs(c["error"]) / c["plus_minus"] for c in cls.cases]
            print("far end: %d cases, %.1f %% covered, median |error| / ± %.2f, worst error "
                  "%.3f %%" % (len(ratios), 100 * sum(r <= 1 for r in ratios) / len(ratios),
                               statistics.median(ratios),
                               100 * max(abs(c["error"]) / c["truth"] for c in cls.cases)))

    def test_the_delay_within_a_fifth_of_a_percent(self):
        for case in self.cases:
            with self.subTest(case["where"]):
                self.assertEqual(case["found"]["error"], "")
                self.assertLessEqual(abs(case["error"]), 0.002 * case["truth"])

    def assert_calibrated(self, error, plus_minus):
        # Over the ensemble: each cable and grid's sweeps (both far ends,
        # two seeds) covered at least three times in four, all of them
        # together at least nine in ten, and the median error a share of
        # the ± neither as small as a wide net's nor near the ± itself.
        # Most of what is left after the dispersion's shift is the same on
        # every sweep of a cable and grid, so a cell is covered whole or
        # not at all.
        cells = {}
        for case in self.cases:
            cells.setdefault(case["cell"], []).append(abs(case[error]) <= case[plus_minus])
        for cell, covered in cells.items():
            with self.subTest(cell):
                self.assertGreaterEqual(sum(covered) / len(covered), 0.75)
        ratios = [abs(c[error]) / c[plus_minus] for c in self.cases]
        self.assertGreaterEqual(sum(r <= 1 for r in ratios) / len(ratios), 0.9)
        self.assertGreater(statistics.median(ratios), 0.05)
        self.assertLess(statistics.median(ratios), 0.6)

    def test_the_plus_minus_is_calibrated(self):
        self.assert_calibrated("error", "plus_minus")

    def test_the_group_delay_over_the_resonances_band(self):
        # Taken evenly over 5 to 50 MHz, as the resonances there take it, a
        # lossy cable's delay is longer than over the whole sweep: the
        # model of the cable's skin effect carries the far end's delay
        # there, within the ± it adds.
        self.assert_calibrated("band_error", "band_plus_minus")

    def test_open_told_from_shorted_in_low_pass_and_not_claimed_in_band_pass(self):
        for case in self.cases:
            with self.subTest(case["where"]):
                self.assertEqual(case["found"]["low_pass"], "1" if case["low_pass"] else "0")
                expected = ("1" if case["end"] == "open" else "-1") if case["low_pass"] else "0"
                self.assertEqual(case["found"]["end_sign"], expected)

    def test_the_step_response_flat_along_the_line_then_the_far_ends(self):
        # A step sent in sees the line's own impedance, about 50 ohm, until
        # the far end, then the open's or the short's reflection, less
        # what the cable loses.
        for case in self.cases:
            if not case["low_pass"]:
                continue
            with self.subTest(case["where"]):
                found = case["found"]
                rho = float(found["end_rho"])
                self.assertLess(abs(float(found["step_before_end"])), 0.1)
                self.assertGreater(float(found["step_after_end"]) * rho, 0.9 * rho * rho)

    def test_the_plus_minus_is_not_a_wide_net(self):
        # The ± is the noise and what the dispersion's model leaves out:
        # on these cables under a fiftieth of a percent.
        for case in self.cases:
            with self.subTest(case["where"]):
                self.assertLess(case["plus_minus"], 0.0002 * case["truth"])


class TheSplice(unittest.TestCase):
    """The 75 ohm splice 30 ft in: found within its ± of 30 ft by the
    length typed, named a step up of 1.5 times, its far side a step down,
    3 ft on."""

    def test_the_splice_where_it_is_and_what_it_is(self):
        for grid in HARMONIC[:2] + OTHER[:1]:
            low_pass = grid[0] == grid[1]
            for end in ("shorted", "open"):
                with self.subTest(grid=grid, end=end):
                    found = time_view(sweep_text(grid, lambda f: spliced(f, end), 3), end,
                                      feet=100)
                    faults = found["faults"]
                    self.assertEqual(len(faults), 2, faults)
                    near, far = faults
                    self.assertLessEqual(abs(near["feet"] - 30), near["plus_minus_feet"])
                    self.assertLess(near["plus_minus_feet"], 0.5 if low_pass else 3)
                    self.assertAlmostEqual(far["feet"] - near["feet"], 3, delta=0.3)
                    # Its size as the splice makes it, the cable's loss to
                    # it and back taken out: 75 over 50 ohm, a reflection of
                    # 0.2 each way.
                    for fault in faults:
                        self.assertAlmostEqual(abs(fault["rho"]), 0.2, delta=0.01)
                    if low_pass:
                        self.assertAlmostEqual(near["impedance_ratio"], 75 / 50, delta=0.03)
                        self.assertAlmostEqual(far["impedance_ratio"], 50 / 75, delta=0.03)
                    else:
                        self.assertTrue(math.isnan(near["impedance_ratio"]))

    def test_the_threshold_is_on_the_size_where_the_reflection_is(self):
        text = sweep_text(HARMONIC[0], lambda f: spliced(f, "open"), 4)
        # The splice's 0.2 comes back as about 0.15 through 30 ft of cable
        # and back: a threshold between the two still lists it.
        self.assertEqual(len(time_view(text, "open", feet=100, threshold=0.18)["faults"]), 2)
        self.assertEqual(time_view(text, "open", feet=100, threshold=0.3)["faults"], [])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--report", action="store_true")
    args, rest = parser.parse_known_args()
    PROBE, REPORT = args.probe, args.report
    unittest.main(argv=[sys.argv[0]] + rest)
