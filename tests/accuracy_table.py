"""How accurate the program's results are: the model cables of
cable_model.py measured through the real binary, with the model's true
values beside what the program prints. Prints the Markdown tables that
docs/accuracy.md shows (and, with --short, the README's summary of it);
the docs test checks that they agree.

Usage: python3 tests/accuracy_table.py --binary build/release/coaxzo [--short]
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


# The rows the README's summary keeps: 50 ft read both ways, 10 ft at the
# lowest R, 200 ft at 3.7 MHz, ladder line.
SUMMARY = (0, 1, 3, 5, 10)


def short_rows():
    """The README's summary: how far each figure the program prints lies
    from the model cable's own, in per cent."""
    yield "| cable | resonances read at | VF against the phase VF | Ro | loss |"
    yield "|---" * 5 + "|"
    for row in (ROWS[i] for i in SUMMARY):
        got = measure(row.readings())
        cable, f0 = row.cable, row.f0
        yield ("| %s at %g MHz | %s | %+.2f %% | %+.2f %% | %+.1f %% |"
               % (row.name, f0, READ_AT[row.placement],
                  100 * (got["velf"] / cable.phase_vf(f0) - 1),
                  100 * (got["ro"] / cable.impedance(f0).real - 1),
                  100 * (got["db"] / cable.loss_db_per_100ft(got["tuned"]) - 1)))


if __name__ == "__main__":
    short = "--short" in sys.argv
    if short:
        sys.argv.remove("--short")
    Binary.parse_args()
    sys.stdout.write("\n".join(short_rows() if short else rows()) + "\n")
