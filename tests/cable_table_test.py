"""The table of cables the page names a cable from (analysis/cables.csv),
held to what its sources state (tests/cable_sources.csv: each line's
impedance, velocity of propagation and losses in the source's own terms and
frequencies) and, where physics tells a figure without any maker, to
physics: the velocity factor of solid polyethylene, and the open-wire
line worked out from its wires.

Usage: python3 tests/cable_table_test.py
"""

import csv
import math
import pathlib
import unittest

ROOT = pathlib.Path(__file__).resolve().parent.parent
TABLE = ROOT / "analysis" / "cables.csv"
SOURCES = ROOT / "tests" / "cable_sources.csv"


def read(path):
    """The rows of a CSV file with # comment lines, by name."""
    lines = [line for line in path.read_text().splitlines() if line and not line.startswith("#")]
    return {row["name"]: row for row in csv.DictReader(lines)}


def stated_losses(text):
    """A source's losses, {MHz: dB per 100 ft}, from '10=1.1 100=3.8'."""
    return {float(mhz): float(db) for mhz, db in (item.split("=") for item in text.split())}


def loss_at(losses, mhz):
    """The loss at mhz from a source's figures: its own where it gives one,
    else scaled from its nearest as the square root of frequency, as the
    table's notes say (the conductor's loss, which is most of it)."""
    if mhz in losses:
        return losses[mhz]
    nearest = min(losses, key=lambda f: abs(math.log(f / mhz)))
    return losses[nearest] * math.sqrt(mhz / nearest)


def decimals(text):
    """How many decimals a figure in the table is written to."""
    return len(text.split(".")[1]) if "." in text else 0


class TheSourcesFigures(unittest.TestCase):
    def setUp(self):
        self.table, self.sources = read(TABLE), read(SOURCES)

    def test_every_line_has_its_source_and_every_source_its_line(self):
        made = {name for name, row in self.table.items() if row["source"].startswith("worked out")}
        self.assertEqual(set(self.table) - made, set(self.sources))
        for name, stated in self.sources.items():
            self.assertEqual(self.table[name]["source"], stated["source"], name)

    def test_each_figure_is_its_sources_to_the_digits_the_table_keeps(self):
        for name, stated in self.sources.items():
            row = self.table[name]
            with self.subTest(name):
                self.assertEqual(float(row["zo_ohm"]), float(stated["impedance_ohm"]))
                self.assertAlmostEqual(float(row["velocity_factor"]),
                                       float(stated["propagation_percent"]) / 100, places=6)
                losses = stated_losses(stated["loss_db_per_100ft"])
                for column, mhz in (("db_10mhz", 10), ("db_100mhz", 100)):
                    kept = decimals(row[column])
                    self.assertEqual(float(row[column]), round(loss_at(losses, mhz), kept),
                                     "%s at %d MHz" % (name, mhz))


class Physics(unittest.TestCase):
    def setUp(self):
        self.table = read(TABLE)

    def test_solid_polyethylene_is_a_velocity_factor_of_one_over_its_index(self):
        # Polyethylene's permittivity is 2.25 to 2.3: a velocity factor of
        # 0.659 to 0.667.
        solid = [row for name, row in self.table.items() if "solid polyethylene" in name]
        self.assertGreaterEqual(len(solid), 4)
        for row in solid:
            self.assertTrue(1 / math.sqrt(2.3) - 0.002 <= float(row["velocity_factor"])
                            <= 1 / math.sqrt(2.25) + 0.002, row["name"])

    def test_the_open_wire_line_is_what_its_wires_make(self):
        row = self.table["600 ohm open-wire line"]
        d = 0.0808 * 0.0254   # #12 AWG, m
        spacing = 6 * 0.0254  # m
        zo = 120 * math.acosh(spacing / d)  # in air
        self.assertAlmostEqual(float(row["zo_ohm"]), zo, delta=0.01 * zo)
        # Each wire's skin-effect resistance, Rs / (pi d) per metre, over
        # 2 Zo; proximity and radiation only add to it.
        mu0, copper = 4e-7 * math.pi, 5.8e7
        for column, mhz in (("db_10mhz", 10), ("db_100mhz", 100)):
            rs = math.sqrt(math.pi * mhz * 1e6 * mu0 / copper)
            nepers_per_m = 2 * rs / (math.pi * d) / (2 * zo)
            db = nepers_per_m * 8.686 * 30.48
            with self.subTest(mhz):
                self.assertGreaterEqual(float(row[column]), 0.95 * db)
                self.assertLessEqual(float(row[column]), 1.25 * db)
        self.assertTrue(0.95 <= float(row["velocity_factor"]) <= 0.99)


if __name__ == "__main__":
    unittest.main()
