"""The resonances the sweep part finds, against sweeps of the model cables
(cable_model.py) as analyzers save them: 401 to 10,001 points, with an
analyzer's noise on S11 from fixed seeds, on every class of cable, the
450 ohm ladder line among them, whose parallel resonances the noise turns
wild. Every series resonance the part takes as clear must be one of the
cable's, with its count of half waves right, in every seed; the cable's
own must be found; an open cable's sweep must be told from a shorted one.

Usage: python3 tests/sweep_resonances_test.py --probe build/debug/tests/sweep_probe
"""

import argparse
import random
import subprocess
import sys
import unittest

from cable_model import ladder450, lmr400, rg58, rg213, rg6_foam, zero_crossing

R0 = 50.0
SEEDS = range(10)


def reflection(z, r0=R0):
    return (z - r0) / (z + r0)


class ModelSweep:
    """A cable's sweep from start to stop MHz in points points, shorted or
    open at the far end, or terminated in a resistor of end ohms; its exact
    S11 worked out once, the noise added for each seed."""

    def __init__(self, cable, start, stop, points, end="short"):
        self.cable, self.end = cable, end
        self.mhz = [start + (stop - start) * i / (points - 1) for i in range(points)]
        load = {"short": None, "open": 1e18}.get(end, end)
        impedance = cable.shorted if load is None else (lambda f: cable.terminated(f, load))
        self.s11 = [reflection(impedance(f)) for f in self.mhz]

    def text(self, noise, seed, separator=" "):
        draw = random.Random(seed)
        lines = ["! a model cable's sweep", "# Hz S RI R 50"]
        for f, s in zip(self.mhz, self.s11):
            if noise:
                s += complex(draw.gauss(0, noise), draw.gauss(0, noise))
            lines.append(separator.join(("%d" % round(f * 1e6), "%.6f" % s.real,
                                         "%.6f" % s.imag)))
        return "\r\n".join(lines) + "\r\n"

    def series(self):
        """The cable's series resonances within the sweep, as (half waves,
        MHz): X through zero, rising, near each whole half wave."""
        half = self.cable.half_wave_mhz()
        x = lambda f: self.cable.shorted(f).imag
        found = []
        for k in range(1, int(self.mhz[-1] / half) + 2):
            lo, hi = (k - 0.3) * half, (k + 0.3) * half
            if x(lo) < 0 < x(hi):
                f = zero_crossing(x, lo, hi)
                if self.mhz[0] < f < self.mhz[-1]:
                    found.append((k, f))
        return found


def probe(text):
    """What the sweep part finds in a file's text: the resonances, and what
    they say of the far end."""
    done = subprocess.run([ARGS.probe, "1"], input=text, capture_output=True, text=True,
                          check=True, timeout=60)
    resonances, end = [], None
    for line in done.stdout.splitlines():
        kind, *pairs = line.split()
        if kind == "resonance":
            r = {k: float(v) for k, v in (pair.split("=") for pair in pairs)}
            resonances.append(r)
        elif kind == "far_end":
            end = pairs[0]
        elif kind == "read":
            assert line.endswith("error="), line
    return resonances, end


CASES = [  # name, sweep, noise
    ("ladder line 66 ft, 401 points, 0.01", ModelSweep(ladder450(66), 1, 50, 401), 0.01),
    ("ladder line 66 ft, 1,001 points, 0.01", ModelSweep(ladder450(66), 1, 50, 1001), 0.01),
    ("ladder line 66 ft, 10,001 points, 0.002", ModelSweep(ladder450(66), 1, 50, 10001), 0.002),
    ("RG-58 class 50 ft, 10,001 points", ModelSweep(rg58(50), 1, 40, 10001), 0.002),
    ("RG-213 class 66 ft, 10,001 points", ModelSweep(rg213(66), 1, 40, 10001), 0.002),
    ("RG-6 foam 100 ft, 10,001 points", ModelSweep(rg6_foam(100), 1, 30, 10001), 0.002),
    ("LMR-400 class 150 ft, 10,001 points", ModelSweep(lmr400(150), 1, 25, 10001), 0.002),
]


class NoisySweeps(unittest.TestCase):
    """Series resonances only, each counted right, through the noise."""

    def test_every_clear_series_resonance_is_the_cables_and_counted_right(self):
        for name, sweep, noise in CASES:
            truth = sweep.series()
            half = sweep.cable.half_wave_mhz()
            step = sweep.mhz[1] - sweep.mhz[0]
            inner = [(k, f) for k, f in truth
                     if sweep.mhz[0] + 3 * step < f < sweep.mhz[-1] - 3 * step]
            covered = total = 0
            for seed in SEEDS:
                found, end = probe(sweep.text(noise, seed))
                series = [r for r in found if r["series"] == 1]
                clear = [r for r in series if r["doubtful"] == 0]
                with self.subTest(name, seed=seed):
                    self.assertEqual(end, "shorted")
                    for r in clear:
                        k, f = min(truth, key=lambda t: abs(t[1] - r["mhz"]))
                        self.assertLess(abs(r["mhz"] - f), 0.05 * half, (r, truth))
                        self.assertEqual(r["half_waves"], k, (r, truth))
                        covered += abs(r["mhz"] - f) <= r["plus_minus"]
                        total += 1
                    # The cable's own are all there, and all but one clear.
                    for k, f in inner:
                        self.assertTrue(any(abs(r["mhz"] - f) < 0.05 * half for r in series),
                                        (k, f, series))
                    self.assertGreaterEqual(len(clear), len(inner) - 1, (inner, series))
            with self.subTest(name, coverage=covered / total):
                # Where each one lies, within its ± in most seeds.
                self.assertGreaterEqual(covered / total, 0.875)


class FarEnd(unittest.TestCase):
    """The open cable's sweep is told from the shorted one's by its
    resonances alone, and none of them is counted as half waves."""

    def test_an_open_sweep_says_so(self):
        cases = [
            ("RG-58 class 50 ft open", ModelSweep(rg58(50), 1, 40, 401, "open"), 0.002, " "),
            # A handheld analyzer's short cable, 200 to 1500 MHz, tab-separated.
            ("RG-213 class 3.3 ft open", ModelSweep(rg213(3.3), 200, 1500, 401, "open"), 0.002,
             "\t"),
            ("ladder line 66 ft open", ModelSweep(ladder450(66), 1, 50, 1001, "open"), 0.01, " "),
        ]
        for name, sweep, noise, separator in cases:
            for seed in SEEDS[:3]:
                with self.subTest(name, seed=seed):
                    found, end = probe(sweep.text(noise, seed, separator))
                    self.assertEqual(end, "open")
                    self.assertTrue(any(r["series"] == 1 for r in found))
                    self.assertTrue(all(r["half_waves"] == 0 for r in found), found)
        short = ModelSweep(rg213(3.3), 200, 1500, 401)
        self.assertEqual(probe(short.text(0.002, 1, "\t"))[1], "shorted")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
