"""How accurate the program's results are: model cables measured through the
real binary, as in the model-cable tests, with the model's true values beside
what the program prints. Prints the Markdown table that the README shows; the
docs test checks that the two agree.

Usage: python3 tests/accuracy_table.py --binary build/release/coaxzo
"""

import math
import sys

from cable_model_test import C, Cable, measure
from screens import Binary

# (name, cable, f0 in MHz, menu choice)
CASES = [
    ("50 ohm solid PE (RG-58 class), 50 ft", Cable(50, 0.66, 1.4, 2e-4, feet=50), 20, 5),
    ("same cable, 10 ft, first R minimum", Cable(50, 0.66, 1.4, 2e-4, feet=10), 40, 1),
    ("same cable, 200 ft, loss at 9 half waves", Cable(50, 0.66, 1.4, 2e-4, feet=200), 14, 9),
    ("75 ohm foam (RG-6 class), 100 ft", Cable(75, 0.85, 0.6, 1e-4, feet=100), 14, 3),
    ("50 ohm low-loss foam (LMR-400 class), 100 ft", Cable(50, 0.85, 0.4, 1e-4, feet=100),
     28, 5),
    ("450 ohm twin-lead, 66 ft", Cable(450, 0.91, 0.15, 1e-4, feet=66), 14, 3),
]


def true_vf(cable, mhz):
    """The phase velocity over c at mhz (slightly below the nominal VF at
    low frequencies, where the conductor loss slows the wave)."""
    beta = cable.gamma(mhz).imag
    return 2 * math.pi * mhz * 1e6 / beta / C


def rows():
    yield ("| cable | f0 MHz | half waves at fn | Zo true | Zo shown | VF true | VF shown "
           "| loss at MHz | dB/100 ft true | dB/100 ft shown |")
    yield "|---|---|---|---|---|---|---|---|---|---|"
    for name, cable, f0, choice in CASES:
        got = measure(cable, f0, choice)
        zo = cable.impedance(f0)
        half_waves = math.floor(f0 / cable.half_wave_mhz())
        yield ("| %s | %g | %d | %.2f %+.2fj | %.3f %+.3fj | %.4f | %.4f | %.3f | %.3f | %.3f |"
               % (name, f0, half_waves, zo.real, zo.imag, got["ro"], got["xo"],
                  true_vf(cable, f0), got["velf"], got["floss"],
                  cable.loss_db_per_100ft(got["floss"]), got["db"]))


if __name__ == "__main__":
    Binary.parse_args()
    sys.stdout.write("\n".join(rows()) + "\n")
