"""Whether each ± the page shows means what it says: over ensembles of model
cables (cable_model.py; each with its length within 1 %, Zo within 2 %,
loss within 10 % and its dielectric's loss tangent within 50 % of the
class's), read by a careful user in every way the page offers and at the
resolutions it offers, each ± must cover the errors it claims to.

The figures the program prints (VF, degrees, loss) are against what exact
readings taken the same way would give, Ro and Xo against exact bridge
readings at the frequencies the program names; the corrected ones (the
phase velocity factor and degrees, the corrected loss and Xo, the count's
velocity factor at fn and at fn+2, the cut helper's velocity factor at f0,
a tenth of it and twice it) against the cable's own; the finder's own ±
against where its way places the resonance. Each measurement goes through
the program's own dialogue in the analysis probe.

A ± is meant to cover 95 % of the errors. A cell (cable, placement,
resolution, figure; 200 cables) must cover at least 87.5 % with a median
|error| / ± of at most 0.9: a calibrated ± falls under 87.5 % of 200 with a
chance of about 1e-5, one that covers only 85 % fails four times in five.
The cells in KNOWN do not, and say why (the README lists them). Pooled over
every class and resolution, each placement and figure (at least 4,000
cases) must cover 93 to 98 % with a median ratio of 0.25 to 0.65: their
edges lie more than five sampling sigmas from 95 %, and every error shape
a calibrated ± can have (normal 0.34, uniform 0.53, all but constant 0.6
and more) falls inside the ratio window.

Each class is a ctest entry of its own, keeping its cases in --cells; the
Pooled entry pools them (working out any class not yet kept) and holds the
README's and docs/accuracy.md's coverage tables to what it finds;
--write-tables writes them, --report prints every cell.

Usage: python3 tests/closeness_coverage_test.py --binary build/release/coaxzo
           --probe build/release/tests/analysis_probe [--cells DIR]
           [--report | --write-tables] [Class ...]
"""

import argparse
import concurrent.futures
import json
import math
import os
import pathlib
import random
import re
import statistics
import unittest
import zlib

import model_figures_test as figures
from cable_model import Cable, minimise, minimum_number, resonance, zero_crossing
from screens import Binary

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Cable classes: Zo, VF, dB per 100 ft at 10 MHz, loss tangent, feet, and
# the measurement's f0 and half waves for the loss.
CLASSES = {
    "RG-58 class, 10 ft": ((50, 0.66, 1.4, 2e-4, 10), 40, 1),
    "RG-58 class, 50 ft": ((50, 0.66, 1.4, 2e-4, 50), 20, 5),
    "RG-58 class, 200 ft": ((50, 0.66, 1.4, 2e-4, 200), 3.7, 3),
    "RG-213 class, 66 ft": ((50, 0.66, 0.6, 2e-4, 66), 14, 2),
    "RG-6 foam, 100 ft": ((75, 0.85, 0.6, 1e-4, 100), 14, 3),
    "450 ohm ladder line, 66 ft": ((450, 0.91, 0.15, 1e-4, 66), 14, 3),
    "RG-11A class, 120 ft": ((75, 0.66, 0.7, 2e-4, 120), 10.1, 9),
    "LMR-400 class, 150 ft": ((50, 0.85, 0.4, 1e-4, 150), 15.3, 3),
}
# Every way the page offers of reading a resonance: the four the settings
# name, and the finder's three (the band's two edges, X on each side of
# its sign change, a parabola through R readings).
PLACEMENTS = {
    "x": "where X changes sign",
    "middle": "the band of lowest R's middle",
    "impedance": "the band of lowest |Z|'s middle",
    "first": "the first lowest R",
    "finder": "the finder, from the band's edges",
    "finder_x": "the finder, from X on each side",
    "parabola": "the finder, a parabola through R",
}
# How the page tells the closeness each way was read.
PROBE_PLACEMENT = {"x": "x", "middle": "middle", "impedance": "impedance", "first": "first",
                   "finder": "middle", "finder_x": "x", "parabola": "parabola"}
RESOLUTIONS = [(0.001, 1), (0.001, 0.1), (0.01, 1), (0.01, 0.1)]  # MHz step, ohm step
SAMPLES = 200
BRIDGE, DIAL, TAPE = 0.1, 0.1, 0.1
# The figures, in the tables' order, with the words for each.
FIGURES = {
    "velf": "VF",
    "degrees": "degrees",
    "loss": "loss",
    "Ro": "Ro",
    "Xo": "Xo",
    "Xo_corrected": "corrected Xo",
    "phase_velf": "phase VF",
    "phase_degrees": "phase degrees",
    "loss_corrected": "corrected loss",
    "count_velf": "count VF at fn",
    "count_velf_fnplus2": "count VF at fn+2",
    "cut_velf_f0": "cut VF at f0",
    "cut_velf_tenth": "cut VF at f0/10",
    "cut_velf_twice": "cut VF at 2 f0",
    "finder": "finder's own",
}
LEAST_COVERED, MOST_RATIO = 0.875, 0.9
POOLED_COVERED, POOLED_RATIO = (0.93, 0.98), (0.25, 0.65)


def display(value, step):
    """What a display of this step shows."""
    return round(value / step) * step


def digits_for(plus_minus):
    """The decimals the finder types an answer to: enough that the last one
    is well inside its ± (the page's digitsFor)."""
    for decimals in range(3, 6):
        if 0.5 * 10 ** -decimals <= plus_minus / 4:
            return decimals
    return 6


def find(way, step, step_mhz, readings):
    """The finder's answer from (MHz, value) readings, through the probe."""
    line = "find %s %r %r %s" % (way, step, step_mhz, " ".join("%r %r" % r for r in readings))
    (found,) = figures.probe_lines([line])
    return found


class Resonance:
    """One resonance as the user types it: the text, what the finder was
    given (its band's width, its own ±) and where its way aims."""

    def __init__(self, text, band=0.0, found=0.0, aim=None, reach=0.0):
        self.text, self.band, self.found, self.aim, self.reach = text, band, found, aim, reach
        self.mhz = float(text)


def reading(cable, k, placement, step_mhz, step_ohm, rng):
    """The k-th series resonance of the shorted cable as the user reads it
    on the analyzer's steps in the way placement names; exactly (where the
    way aims) when rng is None."""
    half = cable.half_wave_mhz()
    lo, hi = (k - 0.4) * half, (k + 0.4) * half
    # 60 halvings place each edge far closer than any display step.
    crossing = lambda f, low, high: zero_crossing(f, low, high, rounds=60)
    x = lambda f: cable.shorted(f).imag
    r = lambda f: cable.shorted(f).real
    x_zero = crossing(x, lo, hi)
    if placement in ("x", "finder_x"):
        if rng is None:
            return Resonance(repr(x_zero))
        if placement == "finder_x":
            return finder_x(x, x_zero, step_mhz, step_ohm)
        # The middle of the frequencies at which X shows zero.
        below = crossing(lambda f: x(f) + step_ohm / 2, lo, x_zero)
        above = crossing(lambda f: x(f) - step_ohm / 2, x_zero, hi)
        return grid_middle(below, above, x_zero, step_mhz, rng, "x")
    shown = (lambda f: abs(cable.shorted(f))) if placement == "impedance" else r
    lowest = minimise(shown, lo, hi)
    if placement == "parabola":
        return parabola(r, lowest, (hi - lo) / 0.8, step_mhz, step_ohm, rng)
    if rng is None and placement != "finder":
        return Resonance(repr(lowest))
    # The band over which the display shows its lowest.
    level = (round(shown(lowest) / step_ohm) + 0.5) * step_ohm
    below = crossing(lambda f: shown(f) - level, lo, lowest)
    above = crossing(lambda f: shown(f) - level, lowest, hi)
    if rng is None:
        # The finder's band, exactly: its middle's lean is the way's, not the
        # readings'.
        return Resonance(repr((below + above) / 2))
    return grid_middle(below, above, lowest, step_mhz, rng, placement,
                       first_from_above=k == minimum_number(cable, cable.f0))


def grid_middle(below, above, centre, step_mhz, rng, placement, first_from_above=True):
    """The middle of the run of display steps inside [below, above], the
    steps anywhere: typed by hand to the display's last digit and one more,
    by the finder to the digits the middle of its two readings has (those
    the first steps outside the band); or, for the first lowest, the first
    step inside met sweeping away from f0."""
    offset = rng.uniform(0, step_mhz)
    grid = lambda f, up: offset + step_mhz * (math.ceil if up else math.floor)(
        (f - offset) / step_mhz)
    first, last = grid(below, True), grid(above, False)
    if first > last:  # no step shows it: the two steps around it
        first, last = grid(centre, False), grid(centre, True)
        band = last - first
    else:
        band = last - first + 2 * step_mhz
    if placement == "first":
        return Resonance("%.4f" % (last if first_from_above else first))
    middle = (first + last) / 2
    if placement == "finder":
        return Resonance("%.6f" % middle, band=band, aim=(below + above) / 2)
    return Resonance("%.4f" % middle)


def finder_x(x, x_zero, step_mhz, step_ohm):
    """The finder given the last step below X's zero whose X shows below
    zero and the first above it whose X shows above (the analyzer's steps
    at whole multiples of its step, each frequency as it shows it)."""
    low = math.floor(x_zero / step_mhz)
    while display(x(low * step_mhz), step_ohm) >= 0:
        low -= 1
    high = math.ceil(x_zero / step_mhz)
    while display(x(high * step_mhz), step_ohm) <= 0:
        high += 1
    readings = [(round(i * step_mhz, 6), display(x(i * step_mhz), step_ohm)) for i in (low, high)]
    found = find("x", step_ohm, step_mhz, readings)
    return Resonance("%.*f" % (digits_for(found["plus_minus"]), found["mhz"]),
                     found=found["plus_minus"], aim=x_zero)


def parabola(r, lowest, spacing, step_mhz, step_ohm, rng):
    """The finder given five R readings about its lowest, spread where R
    rises a few display steps (or, on a line whose R hardly rises, over a
    fifth of the spacing), their middle anywhere within a quarter of their
    spread of the lowest; None when it refuses them, as it does when R
    shows too few steps."""
    rmin = r(lowest)
    reach = min(0.5, math.sqrt(3 * step_ohm / rmin)) * spacing / math.pi
    if rng is None:
        return Resonance(repr(lowest))
    middle = lowest + rng.uniform(-0.25, 0.25) * reach
    at = [round(round((middle + place * reach) / step_mhz) * step_mhz, 6)
          for place in (-1, -0.5, 0, 0.5, 1)]
    found = find("parabola", step_ohm, step_mhz, [(mhz, display(r(mhz), step_ohm)) for mhz in at])
    if found["refusal"] != 0:
        return None
    # Where the way places it: the vertex through R read exactly there.
    vertex = find("parabola", 1e-9, step_mhz, [(mhz, r(mhz)) for mhz in at])["mhz"]
    return Resonance("%.*f" % (digits_for(found["plus_minus"]), found["mhz"]),
                     found=found["plus_minus"], aim=vertex, reach=found["reach"])


def answers(cable, f0, choice, fn, fnplus2, step_ohm, rng, exact_bridge=False):
    """Everything typed for one measurement with the resonances read as fn
    and fn+2 say, the rest exact when rng is None; with exact_bridge, the
    bridge read exactly at the frequencies named."""
    exact = rng is None
    rounded = lambda value, step: value if exact else round(value / step) * step
    typed3 = lambda value: "%.3f" % value if not exact else repr(value)
    flambda = 2 * (fnplus2.mhz - fn.mhz)
    f1 = f0 - flambda / 8
    f2 = f1 + flambda / 4
    typed = [typed3(f0), fn.text, fnplus2.text, "", "", ""]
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
    return typed, tuned


def cable_of_class(figures_of_class, rng):
    """One cable of a class's ensemble: its length within 1 %, Zo within 2 %,
    loss within 10 % and loss tangent within 50 % of the class's figures
    (Zo, VF, dB per 100 ft at 10 MHz, loss tangent, feet); nominal, the Zo
    of the resistor the bridge is read with."""
    zo, vf, db, tan_delta, feet = figures_of_class
    cable = Cable(zo * (1 + rng.uniform(-0.02, 0.02)), vf, db * (1 + rng.uniform(-0.1, 0.1)),
                  tan_delta * (1 + rng.uniform(-0.5, 0.5)), feet * (1 + rng.uniform(-0.01, 0.01)))
    cable.nominal = zo
    return cable


def ensemble(name, placement, step_mhz, step_ohm, samples=SAMPLES):
    """Errors and ± of each figure over the ensemble: {figure: [(error, ±)]},
    and how many cables the finder refused."""
    figures_of_class, f0, choice = CLASSES[name]
    rng = random.Random(zlib.crc32(repr((name, placement, step_mhz, step_ohm)).encode()))
    requests, cables = [], []
    refused = 0
    steps = (step_mhz, step_ohm, PROBE_PLACEMENT[placement], BRIDGE, DIAL, TAPE)
    at = [f0, f0 / 10, 2 * f0]
    while len(cables) < samples:
        cable = cable_of_class(figures_of_class, rng)
        cable.f0 = f0
        k = minimum_number(cable, f0)
        fn, fnplus2 = (reading(cable, number, placement, step_mhz, step_ohm, rng)
                       for number in (k, k + 1))
        if fn is None or fnplus2 is None:
            # The finder refused the readings; on a line whose R shows too
            # few steps it refuses most, and the way is not one to offer.
            refused += 1
            if refused > samples:
                return {}, refused
            continue
        # The first lowest has no exact reading (where it falls is the
        # display step's doing): the program's figures are against the same
        # resonances with every other reading exact.
        # A parabola's way places it at the vertex through R read exactly at
        # the frequencies read.
        if placement == "first":
            exact_fn, exact_fnplus2 = fn, fnplus2
        elif placement == "parabola":
            exact_fn, exact_fnplus2 = Resonance(repr(fn.aim)), Resonance(repr(fnplus2.aim))
        else:
            exact_fn, exact_fnplus2 = (reading(cable, number, placement, step_mhz, step_ohm, None)
                                       for number in (k, k + 1))
        state = rng.getstate()
        read, tuned = answers(cable, f0, choice, fn, fnplus2, step_ohm, rng)
        rng.setstate(state)
        bridge, _ = answers(cable, f0, choice, fn, fnplus2, step_ohm, rng, exact_bridge=True)
        exact, _ = answers(cable, f0, choice, exact_fn, exact_fnplus2, step_ohm, None)
        extra = ((fn.band, fnplus2.band) if fn.band or fnplus2.band else None,
                 (fn.found, fnplus2.found, fn.reach, fnplus2.reach)
                 if fn.found or fnplus2.found else None)
        requests += [(steps + extra, at, read), (steps + ("plain",), [], exact),
                     (steps + ("plain",), [], bridge)]
        cables.append((cable, tuned, k, fn, fnplus2))
    got = figures.probe(requests)
    errors = {}
    add = lambda figure, error, pm: errors.setdefault(figure, []).append((error, pm))
    for (cable, tuned, k, fn, fnplus2), shown, exact, bridge in zip(
            cables, got[0::3], got[1::3], got[2::3]):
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
            for figure, number, value, pm in (
                    ("count_velf", k, shown["count_at_fn"], shown["count_pm"]),
                    ("count_velf_fnplus2", k + 1, shown["count_at_fnplus2"],
                     shown["count_pm_fnplus2"])):
                x0 = reading(cable, number, "x", 0, 0, None).mhz
                add(figure, value - cable.phase_vf(x0), pm)
        for figure, mhz, velf, pm in zip(("cut_velf_f0", "cut_velf_tenth", "cut_velf_twice"),
                                         at, shown["cut_velf_at"], shown["cut_pm_at"]):
            add(figure, velf - cable.phase_vf(mhz), pm)
        for resonance_read in (fn, fnplus2):
            if resonance_read.aim is not None:
                pm = resonance_read.found or (1 - math.sqrt(0.05)) * step_mhz / 2
                add("finder", resonance_read.mhz - resonance_read.aim, pm)
    return errors, refused


def ratios_of(pairs):
    """|error| / ± over the cases where the page shows a ±."""
    return [abs(e) / pm if pm > 0 else math.inf for e, pm in pairs
            if math.isfinite(pm) and math.isfinite(e)]


# Cells whose ± does not cover what it should, and why: (cable, placement,
# MHz step, ohm step, figure) -> (the README's few words, the reason in
# full as docs/accuracy.md gives it).
RI_HALF_A_STEP = (
    "10 ft of RG-58 class cable, its loss on a 1 ohm display: Ri is read half a step off",
    "Ri of 1.4 to 1.6 ohm on a 1 ohm display is read as 1 or 2 on nearly every cable: half a "
    "step off each time, where the ± allows for it anywhere")
ZEROS_ALIKE = (
    "the finder's X way where X steps through zero alike on every cable of a class",
    "X steps through zero by a like share of a display step at each frequency step on every "
    "cable of the class, so the steps that show zero number nearly the same on each, where the "
    "finder's ± takes that number as unknown to a whole step")
LADDER_BAND = (
    "ladder line's count and cut VF by the finder's band on 1 kHz steps",
    "on ladder line R rises so little across the band of lowest R that the band's lean, fitted "
    "over all the model cables, leaves a little more than its rule says")
KNOWN = {
    **{("RG-58 class, 10 ft", placement, step, 1, figure): RI_HALF_A_STEP
       for placement in PLACEMENTS for step in (0.001, 0.01)
       for figure in ("loss", "loss_corrected")},
    **{("RG-58 class, 200 ft", "finder_x", step, ohm, figure): ZEROS_ALIKE
       for step, ohm in ((0.001, 0.1), (0.01, 1))
       for figure in ("velf", "degrees", "phase_velf", "phase_degrees", "count_velf",
                      "cut_velf_f0", "cut_velf_twice", "finder")},
    **{("450 ohm ladder line, 66 ft", "finder_x", step, 0.1, "phase_degrees"): ZEROS_ALIKE
       for step in (0.001, 0.01)},
    **{("450 ohm ladder line, 66 ft", "finder", 0.001, ohm, figure): LADDER_BAND
       for ohm in (0.1, 1) for figure in ("count_velf", "cut_velf_f0", "cut_velf_tenth")},
    ("RG-58 class, 10 ft", "middle", 0.001, 1, "degrees"): (
        "10 ft's degrees at a band's middle typed by hand, 1 kHz and 1 ohm",
        "the band of lowest R on 10 ft spans hundreds of 1 kHz steps and its middle typed by "
        "hand leans by where in the display's step R's lowest falls, which the ± allows for "
        "anywhere: most errors are a tenth of it, a few lie past it"),
}


def class_cells(name):
    """{(placement, MHz step, ohm step, figure): ratios} for a class, with
    the cables refused by the finder per (placement, MHz step, ohm step)."""
    cells, refusals = {}, {}
    jobs = [(name, placement, step_mhz, step_ohm) for placement in PLACEMENTS
            for step_mhz, step_ohm in RESOLUTIONS]
    workers = max(1, min(len(jobs), os.cpu_count() or 1))
    with concurrent.futures.ProcessPoolExecutor(workers, initializer=set_probe,
                                                initargs=(figures.ARGS.probe,)) as pool:
        for (_, placement, step_mhz, step_ohm), (errors, refused) in zip(
                jobs, pool.map(ensemble_of_job, jobs)):
            refusals["%s %r %r" % (placement, step_mhz, step_ohm)] = refused
            for figure, pairs in errors.items():
                ratios = ratios_of(pairs)
                if ratios:
                    cells["%s %r %r %s" % (placement, step_mhz, step_ohm, figure)] = ratios
    return {"cells": cells, "refused": refusals}


def set_probe(probe):
    figures.ARGS = argparse.Namespace(probe=probe)


def ensemble_of_job(job):
    return ensemble(*job)


KEPT = {}


def kept(name, fresh=False):
    """A class's cells: worked out afresh (and kept in --cells) when fresh,
    else from --cells when kept there after the probe and this file last
    changed."""
    if name in KEPT:
        return KEPT[name]
    folder = pathlib.Path(ARGS.cells) if ARGS.cells else None
    path = folder / (re.sub(r"\W+", "_", name) + ".json") if folder else None
    newest = max(pathlib.Path(ARGS.probe).stat().st_mtime, pathlib.Path(__file__).stat().st_mtime)
    if not fresh and path is not None and path.exists() and path.stat().st_mtime > newest:
        KEPT[name] = json.loads(path.read_text())
        return KEPT[name]
    KEPT[name] = class_cells(name)
    if path is not None:
        folder.mkdir(parents=True, exist_ok=True)
        path.write_text(json.dumps(KEPT[name]))
    return KEPT[name]


def cell_verdict(ratios):
    """Coverage, the median of |error| / ±, and the count of a cell."""
    return sum(r <= 1 for r in ratios) / len(ratios), statistics.median(ratios), len(ratios)


def pooled_cells():
    """{(placement, figure): ratios} over every class and resolution."""
    pooled = {}
    for name in CLASSES:
        for key, ratios in kept(name)["cells"].items():
            placement, _, _, figure = key.split(" ")
            pooled.setdefault((placement, figure), []).extend(ratios)
    return pooled


def pooled_table(pooled):
    """The README's table: each figure's pooled coverage by placement (a
    blank where the page shows no such ±)."""
    columns = list(PLACEMENTS)
    lines = ["| figure | " + " | ".join(PLACEMENT_SHORT[p] for p in columns) + " |",
             "|---|" + "---|" * len(columns)]
    for figure, words in FIGURES.items():
        cells = []
        for placement in columns:
            ratios = pooled.get((placement, figure))
            cells.append("%.1f" % (100 * cell_verdict(ratios)[0]) if ratios else "")
        lines.append("| %s | %s |" % (words, " | ".join(cells)))
    return "\n".join(lines) + "\n"


PLACEMENT_SHORT = {"x": "X = 0", "middle": "R band", "impedance": "\\|Z\\| band",
                   "first": "first R", "finder": "finder band", "finder_x": "finder X",
                   "parabola": "parabola"}


def exceptions_text(full):
    """The cells that fall short, by reason: in a few words with their
    count and least coverage (the README), or in full with each cell
    (docs/accuracy.md)."""
    by_reason = {}
    for (name, placement, step_mhz, step_ohm, figure), reason in sorted(KNOWN.items()):
        cell = kept(name)["cells"].get("%s %r %r %s" % (placement, step_mhz, step_ohm, figure))
        if cell is None:
            continue
        covered, ratio, _ = cell_verdict(cell)
        if covered >= LEAST_COVERED and ratio <= MOST_RATIO:
            continue
        by_reason.setdefault(reason, []).append(
            (name, placement, step_mhz, step_ohm, figure, covered, ratio))
    lines = []
    for (short, long), cells in by_reason.items():
        low = min(cell[5] for cell in cells)
        if not full:
            lines.append("- %s: %d cell%s, %.0f %% covered at the least." % (
                short[0].upper() + short[1:], len(cells), "s" * (len(cells) > 1), 100 * low))
            continue
        lines.append("- %s%s:" % (long[0].upper(), long[1:]))
        for name, placement, step_mhz, step_ohm, figure, covered, ratio in cells:
            lines.append("  %s, %s, %g kHz, %g ohm, %s: %.1f %%, median %.2f." % (
                name, PLACEMENTS[placement], step_mhz * 1000, step_ohm, FIGURES[figure],
                100 * covered, ratio))
    return "\n".join(lines) + ("\n" if lines else "")


# Which blocks each document shows.
DOCUMENTS = {"README.md": ("coverage table", "coverage exceptions"),
             "docs/accuracy.md": ("coverage table", "coverage exceptions in full")}


def marked(text, marker):
    """The block of text between <!-- marker --> and <!-- end of marker -->."""
    found = re.search(r"<!-- %s -->\n(.*?)<!-- end of %s -->" % (marker, marker), text, re.S)
    return found.group(1) if found else None


def with_block(text, marker, block):
    return re.sub(r"(<!-- %s -->\n).*?(<!-- end of %s -->)" % (marker, marker),
                  lambda m: m.group(1) + block + m.group(2), text, flags=re.S)


def tables():
    """The blocks the documents show, by their markers."""
    return {"coverage table": pooled_table(pooled_cells()),
            "coverage exceptions": exceptions_text(False),
            "coverage exceptions in full": exceptions_text(True)}


class Coverage(unittest.TestCase):
    """The cells of one cable class: every placement, resolution and
    figure."""

    def check(self, name):
        found = kept(name, fresh=True)
        for key, ratios in sorted(found["cells"].items()):
            placement, step_mhz, step_ohm, figure = key.split(" ")
            covered, ratio, count = cell_verdict(ratios)
            if (name, placement, float(step_mhz), float(step_ohm), figure) in KNOWN:
                continue
            with self.subTest(placement=placement, figure=figure,
                              step_khz=float(step_mhz) * 1000, step_ohm=step_ohm):
                # Read at the first lowest R on a low-loss line, fn and fn+2
                # often do not straddle f0 and the program refuses them: no
                # figure, and no ± to test. Nowhere else. (The count's VF is
                # shown only where the count is sure.)
                if placement == "first" and count < SAMPLES / 2:
                    continue
                if not figure.startswith("count_") and figure != "finder":
                    self.assertGreaterEqual(count, SAMPLES * 0.7)
                self.assertGreaterEqual(covered, LEAST_COVERED,
                                        "%s covers %.1f %% of %d, median |error|/± %.2f"
                                        % (figure, covered * 100, count, ratio))
                self.assertLessEqual(ratio, MOST_RATIO,
                                     "%s covers %.1f %% of %d, median |error|/± %.2f"
                                     % (figure, covered * 100, count, ratio))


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


class RG11AClass120Ft(Coverage):
    def test_every_cell(self):
        self.check("RG-11A class, 120 ft")


class LMR400Class150Ft(Coverage):
    def test_every_cell(self):
        self.check("LMR-400 class, 150 ft")


class Pooled(unittest.TestCase):
    """Every class together: each placement and figure, and the tables the
    README and docs/accuracy.md show of it."""

    def test_each_placement_and_figure(self):
        for (placement, figure), ratios in sorted(pooled_cells().items()):
            covered, ratio, count = cell_verdict(ratios)
            with self.subTest(placement=placement, figure=figure):
                if figure.startswith("count_") or figure == "finder":
                    self.assertGreaterEqual(count, 2000)
                else:
                    self.assertGreaterEqual(count, 4000)
                self.assertTrue(POOLED_COVERED[0] <= covered <= POOLED_COVERED[1] and
                                POOLED_RATIO[0] <= ratio <= POOLED_RATIO[1],
                                "%s by %s covers %.1f %% of %d, median |error|/± %.2f"
                                % (figure, placement, covered * 100, count, ratio))

    def test_the_documents_show_these_tables(self):
        made = tables()
        for document, markers in DOCUMENTS.items():
            text = (ROOT / document).read_text()
            for marker in markers:
                with self.subTest(document=document, table=marker):
                    self.assertEqual(marked(text, marker), made[marker],
                                     "write them with --write-tables")


def report():
    """Every cell's coverage and median |error| / ±, then the pooled ones."""
    for name in CLASSES:
        for key, ratios in sorted(kept(name)["cells"].items()):
            placement, step_mhz, step_ohm, figure = key.split(" ")
            covered, ratio, count = cell_verdict(ratios)
            flag = "" if covered >= LEAST_COVERED and ratio <= MOST_RATIO else "  <"
            print("%-28s %-9s %5g kHz %4s ohm %-18s %5.1f %% %.2f of %d%s" % (
                name, placement, float(step_mhz) * 1000, step_ohm, figure, covered * 100,
                ratio, count, flag))
    for (placement, figure), ratios in sorted(pooled_cells().items()):
        covered, ratio, count = cell_verdict(ratios)
        print("%-28s %-9s %-18s %5.1f %% %.2f of %d" % ("pooled", placement, figure,
                                                         covered * 100, ratio, count))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--cells")
    parser.add_argument("--report", action="store_true")
    parser.add_argument("--write-tables", action="store_true")
    ARGS, rest = parser.parse_known_args(Binary.parse_args())
    figures.ARGS = ARGS
    if ARGS.report:
        report()
    elif ARGS.write_tables:
        made = tables()
        for document, markers in DOCUMENTS.items():
            path = ROOT / document
            text = path.read_text()
            for marker in markers:
                text = with_block(text, marker, made[marker])
            path.write_text(text)
    else:
        unittest.main(argv=rest)
