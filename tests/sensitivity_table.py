"""How far each result moves for one step of each reading: the real program
run on a model cable's readings (cable_model.py), once as a careful user
takes them and once with one reading moved by one step of the instrument.
Prints the Markdown tables that docs/accuracy.md shows; the docs test checks that
they agree. The last line of each table names the reading whose step moves
each result most.

Usage: python3 tests/sensitivity_table.py --binary build/release/coaxzo
"""

import sys

from cable_model import Readings, flat_band, measure, minimum_number, rg58
from screens import Binary

# (title, cable, f0, menu choice)
CABLES = [
    ("RG-58 class, 50 ft, f0 20 MHz (fn the 3rd minimum), loss at 5 half waves",
     rg58(50), 20, 5),
    ("RG-58 class, 10 ft, f0 40 MHz (fn the 1st minimum), loss at 1 half wave",
     rg58(10), 40, 1),
]


def first_lowest(step):
    """Sweeping away from f0 and stopping at the first frequency that shows
    the lowest R: fn at the top of its flat band, fn+2 at the bottom."""
    def move(r):
        k = minimum_number(r.cable, r.f0)
        r.fn = flat_band(r.cable, k, step)[1]
        r.fnplus2 = flat_band(r.cable, k + 1, step)[0]
    return move


def band_middle(step):
    """The middle of each band of lowest R."""
    def move(r):
        k = minimum_number(r.cable, r.f0)
        r.fn = sum(flat_band(r.cable, k, step)) / 2
        r.fnplus2 = sum(flat_band(r.cable, k + 1, step)) / 2
    return move


def shift(attribute, by):
    def move(r):
        setattr(r, attribute, getattr(r, attribute) + by)
    return move


def bridge(index, dr, ddial):
    def move(r):
        r.bridge_offsets[index] = (dr, ddial)
    return move


# (the reading and its step, how it moves the readings)
STEPS = [
    ("fn +1 kHz", shift("fn", 0.001)),
    ("fn+2 +1 kHz", shift("fnplus2", 0.001)),
    ("fn, fn+2 at the first lowest R, 0.1 ohm display", first_lowest(0.1)),
    ("fn, fn+2 at the first lowest R, 1 ohm display", first_lowest(1.0)),
    ("fn, fn+2 in the middle of the lowest R, 1 ohm display", band_middle(1.0)),
    ("bridge R at f1 +1 ohm", bridge(0, 1.0, 0)),
    ("bridge dial at f1 +1", bridge(0, 0, 1.0)),
    ("length +0.1 ft", shift("feet", 0.1)),
    ("a connector's 1 in left out of the length", shift("feet", -1 / 12)),
    ("Ri +0.1 ohm", shift("ri_offset", 0.1)),
    ("Ri +1 ohm", shift("ri_offset", 1.0)),
]

# (column, result, how its change is shown)
COLUMNS = [
    ("degrees", "degrees", lambda d, base: "%+.2f" % d),
    ("Ro ohm", "ro", lambda d, base: "%+.3f" % d),
    ("Xo ohm", "xo", lambda d, base: "%+.3f" % d),
    ("VF", "velf", lambda d, base: "%+.2f %%" % (100 * d / base)),
    ("loss", "db", lambda d, base: "%+.1f %%" % (100 * d / base)),
]


def table(cable, f0, choice):
    base = measure(Readings(cable, f0, choice))
    yield "| reading, one step | " + " | ".join(c[0] for c in COLUMNS) + " |"
    yield "|---" * (len(COLUMNS) + 1) + "|"
    largest = [(0.0, "none")] * len(COLUMNS)
    for label, move in STEPS:
        readings = Readings(cable, f0, choice)
        move(readings)
        got = measure(readings)
        cells = []
        for index, (_, key, show) in enumerate(COLUMNS):
            change = got[key] - base[key]
            cells.append(show(change, base[key]) if change else "0")
            if abs(change) > largest[index][0]:
                largest[index] = (abs(change), label)
        yield "| %s | %s |" % (label, " | ".join(cells))
    yield "| **moved most by** | %s |" % " | ".join(name for _, name in largest)


def tables():
    for title, cable, f0, choice in CABLES:
        yield "**%s**\n" % title
        yield from table(cable, f0, choice)
        yield ""


if __name__ == "__main__":
    Binary.parse_args()
    sys.stdout.write("\n".join(tables()))
