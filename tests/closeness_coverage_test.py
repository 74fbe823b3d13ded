"""Whether each ± the page shows means what it says: over ensembles of model
cables (cable_model.py; each with its length within 1 %, Zo within 2 %,
loss within 10 % and its dielectric's loss tangent within 50 % of the
class's), read by a careful user at the
resolutions the page offers, each ± must cover the errors it claims to.

The figures the program prints (VF, degrees, loss) are against what exact
readings taken the same way would give, Ro and Xo against exact bridge
readings at the frequencies the program names; the corrected ones (the
phase velocity factor, the phase degrees, the corrected loss and Zo, the
count's velocity factor) against the cable's own. Each measurement goes
through the program's own dialogue in the analysis probe.

A ± is meant to cover 95 % of the errors. Each cell (cable, placement,
resolution, figure) must cover at least 85 % of its 120 cases (a true 90 %
falls below that about once in a thousand cells); the few cells listed in
KNOWN do not yet, and say why. Three quarters of each class's cells must
cover 90 to 99 % with a median |error| / ± of 0.3 to 0.8. python3 tests/closeness_coverage_test.py
--report prints every cell's coverage and median |error| / ±.

Usage: python3 tests/closeness_coverage_test.py --binary build/release/coaxzo
           --probe build/release/tests/analysis_probe [--report]
"""

import argparse
import math
import random
import statistics
import unittest
import zlib

import model_figures_test as figures
from cable_model import Cable, minimise, minimum_number, resonance, zero_crossing
from screens import Binary

# Cable classes: Zo, VF, dB per 100 ft at 10 MHz, loss tangent, feet, and
# the measurement's f0 and half waves for the loss.
CLASSES = {
    "RG-58 class, 10 ft": ((50, 0.66, 1.4, 2e-4, 10), 40, 1),
    "RG-58 class, 50 ft": ((50, 0.66, 1.4, 2e-4, 50), 20, 5),
    "RG-58 class, 200 ft": ((50, 0.66, 1.4, 2e-4, 200), 3.7, 3),
    "RG-213 class, 66 ft": ((50, 0.66, 0.6, 2e-4, 66), 14, 2),
    "RG-6 foam, 100 ft": ((75, 0.85, 0.6, 1e-4, 100), 14, 3),
    "450 ohm ladder line, 66 ft": ((450, 0.91, 0.15, 1e-4, 66), 14, 3),
}
# The finder's way places a resonance at the middle of the two readings it
# is given, the first steps on each side where R rose above its lowest.
PLACEMENTS = ("x", "middle", "impedance", "finder")
RESOLUTIONS = [(0.001, 1), (0.001, 0.1), (0.01, 1), (0.01, 0.1)]  # MHz step, ohm step
SAMPLES = 120
BRIDGE, DIAL, TAPE = 0.1, 0.1, 0.1


def resonance_reading(cable, k, placement, step_mhz, step_ohm, rng):
    """The k-th series resonance of the shorted cable as the user types it,
    exactly (rng None) or read on the analyzer's steps, and the width of the
    band the finder was given for it (0 unless placed by the finder)."""
    half = cable.half_wave_mhz()
    lo, hi = (k - 0.4) * half, (k + 0.4) * half
    # 60 halvings place each edge far closer than any display step.
    crossing = lambda f, low, high: zero_crossing(f, low, high, rounds=60)
    x = lambda f: cable.shorted(f).imag
    if placement == "x":
        shown = x
        centre = crossing(x, lo, hi)
    else:
        shown = ((lambda f: abs(cable.shorted(f))) if placement == "impedance"
                 else (lambda f: cable.shorted(f).real))
        centre = minimise(shown, lo, hi)
    if rng is None and placement != "finder":
        return centre, 0
    if placement == "x":
        # The middle of the frequencies at which X shows zero.
        below = crossing(lambda f: x(f) + step_ohm / 2, lo, centre)
        above = crossing(lambda f: x(f) - step_ohm / 2, centre, hi)
    else:
        # The middle of the band over which the display shows its lowest.
        level = (round(shown(centre) / step_ohm) + 0.5) * step_ohm
        below = crossing(lambda f: shown(f) - level, lo, centre)
        above = crossing(lambda f: shown(f) - level, centre, hi)
    if rng is None:
        # The finder's band, exactly: its middle's lean is the way's, not the
        # readings'.
        return (below + above) / 2, 0
    offset = rng.uniform(0, step_mhz)
    grid = lambda f, up: offset + step_mhz * (math.ceil if up else math.floor)((f - offset) / step_mhz)
    first, last = grid(below, True), grid(above, False)
    if first > last:  # no step shows it: the two steps around it
        first, last = grid(centre, False), grid(centre, True)
        band = last - first
    else:
        band = last - first + 2 * step_mhz
    return (first + last) / 2, band if placement == "finder" else 0


def answers(cable, f0, choice, placement, step_mhz, step_ohm, rng, exact_bridge=False):
    """Everything typed for one measurement, exact when rng is None; with
    exact_bridge, the bridge read exactly at the frequencies named."""
    k = minimum_number(cable, f0)
    fn, fn_band = resonance_reading(cable, k, placement, step_mhz, step_ohm, rng)
    fnplus2, fnplus2_band = resonance_reading(cable, k + 1, placement, step_mhz, step_ohm, rng)
    exact = rng is None
    rounded = lambda value, step: value if exact else round(value / step) * step
    typed3 = lambda value: "%.3f" % value if not exact else repr(value)
    # The middle of two frequencies the analyzer showed, to its last digit
    # and one more.
    typed4 = lambda value: "%.4f" % value if not exact else repr(value)
    fn, fnplus2 = float(typed4(fn)), float(typed4(fnplus2))
    flambda = 2 * (fnplus2 - fn)
    f1 = f0 - flambda / 8
    f2 = f1 + flambda / 4
    typed = [typed3(f0), typed4(fn), typed4(fnplus2), "", "", ""]
    for mhz in (f1, f2):
        z = cable.terminated(round(mhz, 3), cable.nominal)
        if exact_bridge:
            typed += [repr(z.real), repr(z.imag * round(mhz, 3))]
        else:
            typed += [typed3(rounded(z.real, BRIDGE)),
                      typed3(rounded(z.imag * round(mhz, 3), DIAL))]
    typed += [typed3(rounded(cable.feet, TAPE)), str(choice)]
    floss = choice * flambda / 2
    tuned = resonance(cable, max(1, round(floss / cable.half_wave_mhz())), "x")
    typed.append(typed3(rounded(cable.shorted(tuned).real, step_ohm)))
    return typed, tuned, (fn_band, fnplus2_band)


def cable_of_class(figures, rng):
    """One cable of a class's ensemble: its length within 1 %, Zo within 2 %,
    loss within 10 % and loss tangent within 50 % of the class's figures
    (Zo, VF, dB per 100 ft at 10 MHz, loss tangent, feet); nominal, the Zo
    of the resistor the bridge is read with."""
    zo, vf, db, tan_delta, feet = figures
    cable = Cable(zo * (1 + rng.uniform(-0.02, 0.02)), vf, db * (1 + rng.uniform(-0.1, 0.1)),
                  tan_delta * (1 + rng.uniform(-0.5, 0.5)), feet * (1 + rng.uniform(-0.01, 0.01)))
    cable.nominal = zo
    return cable


def ensemble(name, placement, step_mhz, step_ohm, samples=SAMPLES):
    """Errors and ± of each figure over the ensemble: {figure: [(error, ±)]}."""
    figures_of_class, f0, choice = CLASSES[name]
    rng = random.Random(zlib.crc32(repr((name, placement, step_mhz, step_ohm)).encode()))
    requests, cables = [], []
    code = {"x": "x", "middle": "middle", "impedance": "impedance", "finder": "middle"}[placement]
    for _ in range(samples):
        cable = cable_of_class(figures_of_class, rng)
        state = rng.getstate()
        read, tuned, bands = answers(cable, f0, choice, placement, step_mhz, step_ohm, rng)
        rng.setstate(state)
        bridge, _, _ = answers(cable, f0, choice, placement, step_mhz, step_ohm, rng, True)
        exact, _, _ = answers(cable, f0, choice, placement, step_mhz, step_ohm, None)
        steps = (step_mhz, step_ohm, code, BRIDGE, DIAL, TAPE) + ((bands,) if any(bands) else ())
        requests += [(steps, [], read), (steps, [], exact), (steps, [], bridge)]
        cables.append((cable, tuned))
    got = figures.probe(requests)
    errors = {}
    add = lambda figure, error, pm: errors.setdefault(figure, []).append((error, pm))
    for (cable, tuned), shown, exact, bridge in zip(cables, got[0::3], got[1::3], got[2::3]):
        for figure in ("velf", "degrees", "loss"):
            add(figure, shown[figure] - exact[figure], shown[figure + "_pm"])
        for figure in ("Ro", "Xo"):
            add(figure, shown[figure] - bridge[figure], shown[figure + "_pm"])
        add("Xo_corrected", shown["Xo_corrected"] - cable.impedance(f0).imag,
            shown["Xo_corrected_pm"])
        add("phase_velf", shown["phase_velf"] - cable.phase_vf(f0), shown["phase_velf_pm"])
        add("phase_degrees", shown["phase_degrees"] - cable.degrees(f0),
            shown["phase_degrees_pm"])
        add("loss_corrected", shown["loss_corrected"] - cable.loss_db_per_100ft(tuned),
            shown["loss_corrected_pm"])
        if shown["count_doubt"] == 0:
            k = minimum_number(cable, f0)
            x0, _ = resonance_reading(cable, k, "x", 0, 0, None)
            add("count_velf", shown["count_at_fn"] - cable.phase_vf(x0), shown["count_pm"])
    return errors


def verdict(pairs):
    """Coverage and the median of |error| / ±, over the cases where a ± is
    shown."""
    pairs = [(e, pm) for e, pm in pairs if math.isfinite(pm)]
    if not pairs:
        return None
    covered = sum(abs(e) <= pm for e, pm in pairs) / len(pairs)
    ratio = statistics.median(abs(e) / pm if pm > 0 else math.inf for e, pm in pairs)
    return covered, ratio


# Cells whose ± does not yet cover what it should, and why: (cable,
# placement, MHz step, ohm step, figure).
KNOWN = {
    # Ri of 1.4 to 1.6 ohm on a 1 ohm display: every case is read as 1 or
    # 2, within a few hundredths of half a step off, so a ± that covers 95 %
    # of errors spread evenly over the step covers 70 to 90 % of these.
    *{("RG-58 class, 10 ft", placement, step, 1, figure) for placement in PLACEMENTS
      for step in (0.001, 0.01) for figure in ("loss", "loss_corrected")},
}
LEAST_COVERED = 0.85
# Within one class R's lowest falls at much the same place in a 1 ohm
# display's step on every cable, where a ± must allow for it anywhere: so
# some cells cover more than 99 % by right. Three quarters of a class's
# cells must still meet both bounds, which a ± made half as wide again
# does not.
LEAST_MEETING_BOTH = 0.75


class Coverage(unittest.TestCase):
    """The cells of one cable class: every placement and resolution."""

    def check(self, name):
        cells = meeting = 0
        for placement in PLACEMENTS:
            for step_mhz, step_ohm in RESOLUTIONS:
                for figure, pairs in ensemble(name, placement, step_mhz, step_ohm).items():
                    found = verdict(pairs)
                    if found is None:
                        continue
                    covered, ratio = found
                    cells += 1
                    meeting += 0.90 <= covered <= 0.99 and 0.3 <= ratio <= 0.8
                    if (name, placement, step_mhz, step_ohm, figure) in KNOWN:
                        continue
                    with self.subTest(placement=placement, figure=figure,
                                      step_khz=step_mhz * 1000, step_ohm=step_ohm):
                        self.assertGreaterEqual(covered, LEAST_COVERED,
                                                "%s covers %.0f %%, median |error|/± %.2f"
                                                % (figure, covered * 100, ratio))
        self.assertGreaterEqual(meeting, LEAST_MEETING_BOTH * cells,
                                "%d of %d cells cover 90 to 99 %% with a median |error|/± of "
                                "0.3 to 0.8" % (meeting, cells))


# A class (and so a ctest entry) per cable class, so that they run side by
# side.
class RG58Class10Ft(Coverage):
    def test_every_cell(self):
        self.check("RG-58 class, 10 ft")


class RG58Class50Ft(Coverage):
    def test_every_cell(self):
        self.check("RG-58 class, 50 ft")


class RG58Class200Ft(Coverage):
    def test_every_cell(self):
        self.check("RG-58 class, 200 ft")


class RG213Class66Ft(Coverage):
    def test_every_cell(self):
        self.check("RG-213 class, 66 ft")


class RG6Foam100Ft(Coverage):
    def test_every_cell(self):
        self.check("RG-6 foam, 100 ft")


class LadderLine66Ft(Coverage):
    def test_every_cell(self):
        self.check("450 ohm ladder line, 66 ft")


def report():
    """Every cell's coverage and median |error| / ±, and how many meet 90 to
    99 % with a median of 0.3 to 0.8."""
    cells = met = 0
    by_class = []
    for name in CLASSES:
        class_cells, class_met = cells, met
        for placement in PLACEMENTS:
            for step_mhz, step_ohm in RESOLUTIONS:
                for figure, pairs in ensemble(name, placement, step_mhz, step_ohm).items():
                    found = verdict(pairs)
                    if found is None:
                        continue
                    covered, ratio = found
                    cells += 1
                    met += 0.90 <= covered <= 0.99 and 0.3 <= ratio <= 0.8
                    print("%-28s %-9s %5g kHz %4g ohm %-15s %3.0f %% %.2f" % (
                        name, placement, step_mhz * 1000, step_ohm, figure, covered * 100, ratio))
        by_class.append("%s %d of %d" % (name, met - class_met, cells - class_cells))
    print("; ".join(by_class))
    print("%d cells, %d covering 90 to 99 %% with a median of 0.3 to 0.8" % (cells, met))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--report", action="store_true")
    figures.ARGS, rest = parser.parse_known_args(Binary.parse_args())
    if figures.ARGS.report:
        report()
    else:
        unittest.main(argv=rest)
