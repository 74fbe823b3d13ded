"""The page's figures beyond the console, checked against the model cables:
the velocity factor from the count of resonances, and the phase velocity
factor moved to another frequency for a cut. Each measurement is the
careful user's readings of a model cable (cable_model.py), typed into the
program's own dialogue by the analysis probe, whose record is checked
against what the real binary prints for the same answers.

Usage: python3 tests/model_figures_test.py --binary build/release/coaxzo
           --probe build/release/tests/analysis_probe
"""

import argparse
import subprocess
import sys
import unittest

from cable_model import Cable, Readings, ladder450, lmr400, rg58, rg213, rg6_foam
from screens import Binary, run

PLACEMENTS = {"x": 0, "middle": 1, "first": 2, "impedance": 3, "parabola": 4}


def answers(readings):
    """What the user types for a whole measurement, worked out as the program
    will ask: the bridge at f0 -/+ an eighth wave, Ri at k half waves."""
    fn, fnplus2 = round(readings.fn, 3), round(readings.fnplus2, 3)
    flambda = 2 * (fnplus2 - fn)
    f1 = round(readings.f0 - flambda / 8, 3)
    f2 = round(f1 + flambda / 4, 3)
    typed = ["%.3f" % readings.f0, "%.3f" % fn, "%.3f" % fnplus2, "", "", ""]
    for index, mhz in enumerate((f1, f2)):
        r, dial = readings.bridge(index, mhz)
        typed += ["%.3f" % r, "%.3f" % dial]
    typed += ["%.3f" % readings.feet, str(readings.choice)]
    ri, _ = readings.ri(readings.choice * flambda / 2)
    typed.append("%.3f" % ri)
    return typed


def probe(requests):
    """The analysis probe's figures for each (resolutions, MHz list, answers)."""
    lines = []
    for (frequency, r_step, placement, bridge, dial, tape, *extra), at, typed in requests:
        # extra: the widths of the bands the finder was given for fn and
        # fn+2, then the finder's own ± for each ("found"), either as a pair
        # or None; "plain" for the program's figures alone.
        plain = "plain" in extra
        extra = [e for e in extra if e != "plain"]
        bands = extra[0] if extra else None
        found = extra[1] if len(extra) > 1 else None
        lines.append("%s%r %r %d %r %r %r%s%s | %s | %s" % (
            "plain " if plain else "", frequency, r_step, PLACEMENTS[placement], bridge, dial,
            tape, " %r %r" % bands if bands else "",
            " found %r %r %r %r" % found if found else "",
            ",".join("%r" % mhz for mhz in at) or "1", "|".join(typed)))
    return probe_lines(lines)


def probe_lines(lines):
    """The analysis probe's answer to each of its request lines."""
    done = subprocess.run([ARGS.probe], input="\n".join(lines) + "\n", capture_output=True,
                          text=True, check=True, timeout=600)
    results = []
    for line in done.stdout.splitlines():
        figures = dict(pair.split("=", 1) for pair in line.split())
        for listed in ("phase_velf_at", "cut_velf_at", "cut_pm_at"):
            if listed in figures:
                figures[listed] = [float(v) for v in figures[listed].split(",")]
        results.append({k: (float(v) if isinstance(v, str) else v) for k, v in figures.items()})
    return results


FINE = (0.001, 0.1, "x", 0.1, 0.1, 0.1)


class CountVelocity(unittest.TestCase):
    """Read where X changes sign, n lies near an even number and the count
    gives the phase velocity factor at fn and fn+2 from the frequency
    itself."""

    CASES = [  # cable, f0, choice
        ("RG-58 class, 50 ft", rg58(50), 20, 5),
        ("RG-58 class, 200 ft", rg58(200), 3.7, 3),
        ("RG-58 class, 200 ft", rg58(200), 14, 9),
        ("RG-213 class, 66 ft", rg213(66), 14, 2),
        ("RG-6 foam, 100 ft", rg6_foam(100), 14, 3),
        ("LMR-400 class, 100 ft", lmr400(100), 28, 5),
        ("450 ohm ladder line, 66 ft", ladder450(66), 14, 3),
    ]

    def test_the_probe_runs_the_programs_own_record(self):
        name, cable, f0, choice = self.CASES[0]
        typed = answers(Readings(cable, f0, choice))
        screens, status, _ = run("\n".join(typed) + "\n")
        (got,) = probe([(FINE, [], typed)])
        self.assertEqual(status, 0)
        self.assertIn("The Velocity Factor = %.4f" % got["velf"], screens)
        self.assertIn("%.3f +j %.3f" % (got["Ro"], got["Xo"]), screens.replace("  ", " "))

    def test_count_velocity_lies_within_its_plus_minus_of_the_phase_velocity(self):
        requests = [(FINE, [], answers(Readings(cable, f0, choice)))
                    for _, cable, f0, choice in self.CASES]
        for (name, cable, f0, _), got in zip(self.CASES, probe(requests)):
            with self.subTest(name, f0=f0):
                readings = Readings(cable, f0, 1)
                self.assertEqual(got["count_doubt"], 0)
                for at, mhz in (("count_at_fn", readings.fn), ("count_at_fnplus2",
                                                               readings.fnplus2)):
                    self.assertLess(abs(got[at] - cable.phase_vf(mhz)), got["count_pm"],
                                    (at, got[at], cable.phase_vf(mhz)))

    def test_a_count_that_cannot_be_sure_is_not_given(self):
        cable = rg58(50)
        readings = Readings(cable, 20, 5)
        misread = answers(readings)
        misread[2] = "%.3f" % (readings.fnplus2 * 1.05)  # n 2.4 quarter waves off 6
        # A 1 MHz frequency step: n's spread passes 0.5.
        coarse = (1.0, 1, "x", 0.1, 0.1, 0.1)
        first = (0.001, 1, "first", 0.1, 0.1, 0.1)
        got = probe([(FINE, [], misread), (coarse, [], answers(readings)),
                     (first, [], answers(readings))])
        self.assertEqual([g["count_doubt"] for g in got], [1, 2, 3])


class CorrectedLoss(unittest.TestCase):
    """The loss with the low-loss formula's bias taken out, against the
    model's where Ri was read: Ri is read at the loss frequency, where Ro is
    not what it is at f0 (the conductor's share moves it), and taking the
    one at f0 read a 75 ohm solid cable 0.3 % low."""

    def test_the_corrected_loss_is_the_cables(self):
        cases = [  # cable, f0, half waves, how close
            ("RG-11A class, 120 ft", Cable(75, 0.66, 0.7, 2e-4, 120), 10.1, 9, 0.0005),
            ("RG-58 class, 200 ft", rg58(200), 3.7, 3, 0.0015),
            ("RG-58 class, 50 ft", rg58(50), 20, 5, 0.0012),
        ]
        requests = [(FINE, [], answers(Readings(cable, f0, choice)))
                    for _, cable, f0, choice, _ in cases]
        for (name, cable, f0, choice, close), got in zip(cases, probe(requests)):
            readings = Readings(cable, f0, choice)
            flambda = 2 * (round(readings.fnplus2, 3) - round(readings.fn, 3))
            _, tuned = readings.ri(choice * flambda / 2)
            with self.subTest(name):
                truth = cable.loss_db_per_100ft(tuned)
                self.assertLess(abs(got["loss_corrected"] / truth - 1), close,
                                (got["loss_corrected"], truth))


class CutAtAnotherFrequency(unittest.TestCase):
    """The phase velocity factor at the cut's own frequency, from the
    dispersion fitted to the measurement, against the model's there."""

    def test_phase_velocity_moves_with_frequency_as_the_cables_does(self):
        # The first two are far enough from f0 that one velocity factor
        # would miss: that is what the model mends.
        cases = [  # cable, f0, choice, frequencies, how close
            ("RG-58 class, 200 ft, above", rg58(200), 3.7, 3, [14, 21, 28], 0.003),
            ("RG-58 class, 50 ft, below", rg58(50), 20, 5, [1.9, 3.6, 7.1], 0.005),
            ("RG-213 class, 66 ft", rg213(66), 14, 2, [1.9, 50], 0.003),
            ("RG-6 foam, 100 ft", rg6_foam(100), 14, 3, [3.6, 144], 0.003),
        ]
        requests = [(FINE, at, answers(Readings(cable, f0, choice)))
                    for _, cable, f0, choice, at, _ in cases]
        for number, ((name, cable, f0, _, at, close), got) in enumerate(
                zip(cases, probe(requests))):
            for mhz, vf in zip(at, got["phase_velf_at"]):
                with self.subTest(name, mhz=mhz):
                    self.assertLess(abs(vf / cable.phase_vf(mhz) - 1), close,
                                    (vf, cable.phase_vf(mhz)))
            if number < 2:
                with self.subTest(name, one_factor=True):
                    far = at[-1]
                    self.assertGreater(abs(cable.phase_vf(f0) / cable.phase_vf(far) - 1), close)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    ARGS, rest = parser.parse_known_args(Binary.parse_args())
    unittest.main(argv=rest)
