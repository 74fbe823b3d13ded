"""The program measuring model cables (see cable_model.py): every reading
comes from a transmission-line model of a real cable, taken as a careful
user takes it, and the results must land within each row's stated distance
of the model's true Zo, velocity factor and loss. A wrong formula shows here
even where a transcript would only repeat it; so does a README figure that
promises more than the method gives."""

import re
import unittest

from cable_model import ROWS, minimum_number, measure
from screens import Binary


def errors(row, got):
    """How far each printed result lies from the model's true value, as a
    fraction of it."""
    cable, f0 = row.cable, row.f0
    phase = cable.phase_vf(f0)
    corrected = got["velf"] * (1 + got["xo"] / (2 * got["ro"]))
    true_zo = cable.impedance(f0)
    return {
        "vf": got["velf"] / phase - 1,
        "group_vf": got["velf"] / cable.group_vf(f0) - 1,
        "phase_vf": corrected / phase - 1,
        "zo": abs(complex(got["ro"], got["xo"]) - true_zo) / abs(true_zo),
        "loss": got["db"] / cable.loss_db_per_100ft(got["tuned"]) - 1,
    }


class ModelCables(unittest.TestCase):
    def check_row(self, row):
        got = measure(row.readings())
        self.assertEqual(got["status"], 0)
        # The menu names k half waves at the measured velocity factor.
        half = row.cable.half_wave_mhz()
        self.assertAlmostEqual(got["floss"], row.choice * half, delta=0.06 * row.choice * half)
        err = errors(row, got)
        # The spacing of two resonances gives the group velocity, above the
        # phase velocity: the error has a sign.
        self.assertGreater(err["vf"], 0)
        self.assertLessEqual(err["vf"], row.vf)
        self.assertLessEqual(abs(err["phase_vf"]), row.phase_vf)
        if row.placement == "x":
            self.assertLessEqual(abs(err["group_vf"]), 0.0005)
        self.assertLessEqual(err["zo"], row.zo)
        self.assertLessEqual(abs(err["loss"]), row.loss)

    def test_lowest_r_reads_the_velocity_factor_higher_than_x_zero(self):
        # R's minimum lies below the frequency where the line is a whole
        # number of half waves long, the more so at the first minimum.
        pairs = {}
        for row in ROWS:
            pairs.setdefault((row.name, row.f0), []).append(row)
        pairs = [rows for rows in pairs.values() if len(rows) == 2]
        self.assertTrue(pairs)
        for rows in pairs:
            x_row, r_row = sorted(rows, key=lambda r: r.placement != "x")
            self.assertLess(r_row.readings().fn, x_row.readings().fn)
            self.assertGreater(measure(r_row.readings())["velf"],
                               measure(x_row.readings())["velf"])


# Every row of the table is a test of its own.
for number, table_row in enumerate(ROWS):
    name = "test_%02d_%s_at_%s_mhz_minimum_%d_read_at_%s" % (
        number, re.sub(r"\W+", "_", table_row.name.lower()).strip("_"),
        ("%g" % table_row.f0).replace(".", "_"), minimum_number(table_row.cable, table_row.f0),
        {"x": "x_zero", "r": "lowest_r"}[table_row.placement])
    setattr(ModelCables, name, lambda self, row=table_row: self.check_row(row))


if __name__ == "__main__":
    unittest.main(argv=Binary.parse_args())
