"""The example sweeps in examples/: 50 ft of RG-58 class cable from the
model of cable_model.py, as a small vector analyzer saves a sweep of S11 at
its port: a comment line, the option line, six decimals, CR LF. Shorted and
open at the far end, and terminated in a 50 ohm resistor, over 1 to 40 MHz
in 401 points; the shorted one again in 101 points as MHz and MA; and the
shorted and open ones again with noise on S11 as a real analyzer's (0.002
rms on each part, about -54 dB, from fixed seeds).

Usage: python3 tests/make_sweeps.py [--check]   (--check: the files in
examples/ are what this makes)
"""

import cmath
import math
import pathlib
import random
import sys

from cable_model import rg58

EXAMPLES = pathlib.Path(__file__).resolve().parent.parent / "examples"
CABLE = rg58(50)
R0 = 50.0
START_MHZ, STOP_MHZ = 1.0, 40.0


def reflection(z):
    return (z - R0) / (z + R0)


def sweeps():
    ends = {"short": CABLE.shorted, "open": lambda mhz: CABLE.terminated(mhz, 1e18),
            "50ohm": lambda mhz: CABLE.terminated(mhz, 50.0)}
    files = {}
    for end, impedance in ends.items():
        lines = ["!File created by coaxzo's make_sweeps.py: 50 ft of RG-58 class cable, "
                 "%s at the far end" % {"short": "shorted", "open": "open",
                                        "50ohm": "terminated in 50 ohm"}[end],
                 "# Hz S RI R 50"]
        for i in range(401):
            mhz = START_MHZ + (STOP_MHZ - START_MHZ) * i / 400
            s11 = reflection(impedance(mhz))
            lines.append("%d %.6f %.6f" % (round(mhz * 1e6), s11.real, s11.imag))
        files["rg58_50ft_%s.s1p" % end] = "\r\n".join(lines) + "\r\n"
    lines = ["!File created by coaxzo's make_sweeps.py: 50 ft of RG-58 class cable, shorted "
             "at the far end, 101 points", "# MHz S MA R 50"]
    for i in range(101):
        mhz = START_MHZ + (STOP_MHZ - START_MHZ) * i / 100
        s11 = reflection(CABLE.shorted(mhz))
        lines.append("%.6f %.6f %.6f" % (mhz, abs(s11), math.degrees(cmath.phase(s11))))
    files["rg58_50ft_short_101_ma.s1p"] = "\r\n".join(lines) + "\r\n"
    for end, seed in (("short", 2026), ("open", 2027)):
        noise = random.Random(seed)
        lines = ["!File created by coaxzo's make_sweeps.py: 50 ft of RG-58 class cable, "
                 "%s at the far end, with noise of 0.002 rms on each part of S11"
                 % {"short": "shorted", "open": "open"}[end], "# Hz S RI R 50"]
        for i in range(401):
            mhz = START_MHZ + (STOP_MHZ - START_MHZ) * i / 400
            s11 = reflection(ends[end](mhz)) + complex(noise.gauss(0, 0.002),
                                                       noise.gauss(0, 0.002))
            lines.append("%d %.6f %.6f" % (round(mhz * 1e6), s11.real, s11.imag))
        files["rg58_50ft_%s_noisy.s1p" % end] = "\r\n".join(lines) + "\r\n"
    return files


if __name__ == "__main__":
    check = "--check" in sys.argv
    differ = []
    for name, text in sweeps().items():
        path = EXAMPLES / name
        if check:
            if not path.exists() or path.read_bytes() != text.encode("ascii"):
                differ.append(name)
        else:
            path.write_bytes(text.encode("ascii"))
    if differ:
        sys.exit("not what make_sweeps.py makes: " + ", ".join(differ))
