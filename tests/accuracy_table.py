"""How accurate the program's results are: the model cables of
cable_model.py measured through the real binary, with the model's true
values beside what the program prints. Prints the Markdown table that the
README shows; the docs test checks that the two agree.

Usage: python3 tests/accuracy_table.py --binary build/release/coaxzo
"""

import sys

from cable_model import ROWS, measure, minimum_number
from screens import Binary

ORDINAL = {1: "1st", 2: "2nd", 3: "3rd"}
READ_AT = {"x": "X = 0", "r": "lowest R"}


def rows():
    yield ("| cable | f0 MHz | fn: minimum, read at | Zo true | Zo shown "
           "| VF phase | VF group | VF shown | VF x (1 + Xo/2Ro) "
           "| degrees true | degrees shown | loss read at MHz | dB/100 ft true | dB/100 ft shown |")
    yield "|---" * 14 + "|"
    for row in ROWS:
        got = measure(row.readings())
        cable, f0 = row.cable, row.f0
        k = minimum_number(cable, f0)
        zo = cable.impedance(f0)
        yield ("| %s | %g | %s, %s | %.2f %+.2fj | %.3f %+.3fj | %.4f | %.4f | %.4f | %.4f "
               "| %.1f | %.3f | %.3f | %.3f | %.3f |"
               % (row.name, f0, ORDINAL.get(k, "%dth" % k), READ_AT[row.placement],
                  zo.real, zo.imag, got["ro"], got["xo"], cable.phase_vf(f0),
                  cable.group_vf(f0), got["velf"],
                  got["velf"] * (1 + got["xo"] / (2 * got["ro"])),
                  cable.degrees(f0), got["degrees"], got["tuned"],
                  cable.loss_db_per_100ft(got["tuned"]), got["db"]))


if __name__ == "__main__":
    Binary.parse_args()
    sys.stdout.write("\n".join(rows()) + "\n")
