"""Whether the ± of figures typed from sweep files means what it says: over
an ensemble of model cables of each class (as the closeness coverage test
makes them), each swept shorted and terminated as a small analyzer saves
it (401 points, 0.002 rms of noise on each part of S11, a seed a cable),
every answer Type all gives is typed from the sweeps with the ± the sweeps
give it, and the page's figures are worked out with those ± in place of
the instruments' resolutions.

The program's figures (VF, degrees, loss, Ro, Xo) are against what exact
readings give (X's zeros, Zo's R and X at the program's frequencies, R
where X is zero for the loss), the corrected ones against the cable's own.
Each figure's ± must cover its error in at least 87.5 % of a class's
cables, and 93 to 98 % of all of them.

Usage: python3 tests/sweep_closeness_test.py --probe build/debug/tests/analysis_probe
           --sweep-probe build/debug/tests/sweep_probe [--report]
"""

import argparse
import math
import random
import subprocess
import sys
import unittest
import zlib

from cable_model import minimum_number, resonance
from closeness_coverage_test import CLASSES, TAPE, cable_of_class
from sweep_resonances_test import ModelSweep

CABLES = 120
POINTS = 401
NOISE = 0.002
FIGURES = ("velf", "degrees", "loss", "Ro", "Xo", "Xo_corrected", "phase_velf", "phase_degrees",
           "loss_corrected", "count_velf")


def swept(text, *more):
    """What the sweep part finds in a file: its resonances, and with "at"
    and frequencies, the impedance there."""
    done = subprocess.run([ARGS.sweep_probe, "1", *more], input=text, capture_output=True,
                          text=True, check=True, timeout=60)
    found = {"resonance": [], "at": []}
    for line in done.stdout.splitlines():
        kind, *pairs = line.split()
        if kind in found:
            found[kind].append({k: float(v) for k, v in (p.split("=") for p in pairs)})
    return found


def probe(lines):
    """The analysis probe's figures for each request line."""
    done = subprocess.run([ARGS.probe], input="\n".join(lines) + "\n", capture_output=True,
                          text=True, check=True, timeout=120)
    return [{k: float(v) for k, v in (pair.split("=", 1) for pair in line.split())
             if not k.endswith("_at")} for line in done.stdout.splitlines()]


def request(typed, spreads=None):
    """A probe line for answers typed, from the sweeps with these ± (fn,
    fn+2, Rf1, Xf1raw, Rf2, Xf2raw, Ri) or exactly."""
    sweep = " sweep " + " ".join("%r" % s for s in spreads) if spreads else ""
    return "0.001 1 0 0.1 0.1 %r%s | 1 | %s" % (TAPE, sweep, "|".join(typed))


def typed_run(f0, fn, fnplus2, bridge, feet, choice, ri):
    """The answers in the order the probe's dialogue takes them."""
    return [f0, fn, fnplus2, "", "", "", *bridge, feet, str(choice), ri]


def frequencies(f0, fn, fnplus2, feet, choice):
    """f1, f2 and the loss frequency the program names for fn and fn+2."""
    got = probe([request(typed_run(f0, fn, fnplus2, ["50", "0", "50", "0"], feet, choice,
                                   "1"))])[0]
    return got["f1"], got["f2"], got["floss"]


def one_cable(cable, f0, choice, seed):
    """(shown, exact, cable's own) for one cable swept with noise of seed."""
    half = cable.half_wave_mhz()
    k = minimum_number(cable, f0)
    top = max(k + 2, choice * 1.0 + 1) * half
    short = ModelSweep(cable, 0.3 * half, top, POINTS)
    load = ModelSweep(cable, 0.3 * half, top, POINTS, cable.nominal)
    feet = "%.3f" % (round(cable.feet / TAPE) * TAPE)
    found = swept(short.text(NOISE, seed))["resonance"]
    series = [r for r in found if r["series"] == 1 and r["doubtful"] == 0]
    below = [r for r in series if r["mhz"] < f0]
    above = [r for r in series if r["mhz"] > f0]
    if not below or not above:
        return None
    r_fn, r_fn2 = below[-1], above[0]
    fn, fnplus2 = "%.6f" % r_fn["mhz"], "%.6f" % r_fn2["mhz"]
    f1, f2, floss = frequencies("%.3f" % f0, fn, fnplus2, feet, choice)
    at = swept(load.text(NOISE, seed + 1), "at", repr(f1), repr(f2))["at"]
    ri = min(series, key=lambda r: abs(r["mhz"] - floss))
    bridge = ["%.3f" % at[0]["r"], "%.3f" % (at[0]["x"] * f1),
              "%.3f" % at[1]["r"], "%.3f" % (at[1]["x"] * f2)]
    # Each ± with half the last digit it is typed to, as the page adds it.
    spreads = [r_fn["plus_minus"] + 5e-7, r_fn2["plus_minus"] + 5e-7,
               at[0]["r_plus_minus"] + 5e-4, at[0]["x_plus_minus"] * f1 + 5e-4,
               at[1]["r_plus_minus"] + 5e-4, at[1]["x_plus_minus"] * f2 + 5e-4,
               ri["r_plus_minus"] + 5e-4]
    shown_line = request(typed_run("%.3f" % f0, fn, fnplus2, bridge, feet, choice,
                                   "%.3f" % ri["r"]), spreads)
    # Exact readings: X's zeros, Zo's R and X where the program names them,
    # R at X's zero near the loss frequency.
    x_fn = resonance(cable, k, "x")
    x_fn2 = resonance(cable, k + 1, "x")
    e1, e2, efloss = frequencies("%.3f" % f0, repr(x_fn), repr(x_fn2), repr(cable.feet), choice)
    exact_bridge = []
    for mhz in (e1, e2):
        z = cable.terminated(mhz, cable.nominal)
        exact_bridge += [repr(z.real), repr(z.imag * mhz)]
    tuned = resonance(cable, max(1, round(efloss / half)), "x")
    exact_line = request(typed_run("%.3f" % f0, repr(x_fn), repr(x_fn2), exact_bridge,
                                   repr(cable.feet), choice, repr(cable.shorted(tuned).real)))
    shown, exact = probe([shown_line, exact_line])
    own = {"Xo_corrected": cable.impedance(f0).imag, "phase_velf": cable.phase_vf(f0),
           "phase_degrees": cable.degrees(f0), "loss_corrected": cable.loss_db_per_100ft(tuned),
           "count_velf": cable.phase_vf(x_fn)}
    return shown, exact, own


def ensemble(name):
    """{figure: [(error, ±)]} over the class's cables."""
    figures, f0, choice = CLASSES[name]
    rng = random.Random(zlib.crc32(("sweeps " + name).encode()))
    errors = {}
    for number in range(CABLES):
        cable = cable_of_class(figures, rng)
        got = one_cable(cable, f0, choice, 1000 * number + 7)
        if got is None:
            errors.setdefault("missing", []).append(number)
            continue
        shown, exact, own = got
        for figure in ("velf", "degrees", "loss", "Ro", "Xo"):
            errors.setdefault(figure, []).append((shown[figure] - exact[figure],
                                                  shown[figure + "_pm"]))
        for figure, truth in own.items():
            if figure == "count_velf":
                if shown["count_doubt"] != 0:
                    continue
                value, pm = shown["count_at_fn"], shown["count_pm"]
            else:
                value, pm = shown[figure], shown[figure + "_pm"]
            errors.setdefault(figure, []).append((value - truth, pm))
    return errors


def shown(pairs):
    """The cases where the page shows the figure with its ± (the count's
    velocity factor only where the count is sure)."""
    return [(e, pm) for e, pm in pairs if math.isfinite(e) and math.isfinite(pm)]


def covered(pairs):
    return sum(abs(e) <= pm for e, pm in pairs) / len(pairs)


ENSEMBLES = {}


def ensemble_of(name):
    if name not in ENSEMBLES:
        ENSEMBLES[name] = ensemble(name)
    return ENSEMBLES[name]


class FromTheSweeps(unittest.TestCase):
    def test_each_class_and_all_together(self):
        pooled = {}
        for name in CLASSES:
            errors = ensemble_of(name)
            with self.subTest(name, missing=True):
                self.assertNotIn("missing", errors)
            for figure in FIGURES:
                pairs = shown(errors.get(figure, []))
                pooled.setdefault(figure, []).extend(pairs)
                with self.subTest(name, figure=figure):
                    self.assertGreaterEqual(len(pairs), CABLES * 0.5)
                    self.assertGreaterEqual(covered(pairs), 0.875,
                                            sorted(abs(e) / pm for e, pm in pairs)[-4:])
        for figure, pairs in pooled.items():
            with self.subTest(figure, pooled=True):
                self.assertGreaterEqual(covered(pairs), 0.93)
                self.assertLessEqual(covered(pairs), 0.98)


def report():
    pooled = {}
    for name in CLASSES:
        errors = ensemble_of(name)
        for figure in FIGURES:
            pairs = shown(errors.get(figure, []))
            pooled.setdefault(figure, []).extend(pairs)
            ratios = sorted(abs(e) / pm for e, pm in pairs)
            print("%-28s %-15s %3.0f %% median %.2f of %d" % (
                name, figure, covered(pairs) * 100, ratios[len(ratios) // 2], len(pairs)))
    for figure, pairs in pooled.items():
        ratios = sorted(abs(e) / pm for e, pm in pairs)
        print("%-28s %-15s %3.0f %% median %.2f" % ("pooled", figure, covered(pairs) * 100,
                                                 ratios[len(ratios) // 2]))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--sweep-probe", required=True)
    parser.add_argument("--report", action="store_true")
    ARGS, rest = parser.parse_known_args()
    if ARGS.report:
        report()
    else:
        unittest.main(argv=[sys.argv[0]] + rest)
