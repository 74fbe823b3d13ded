"""A build for another platform against the Linux x86-64 build: for every
readings file the tests know (the example files, the fuzz seeds, and a few
hundred generated sessions with readings of every size), the same screens
and the same exit status.

Byte for byte, with one exception that the README states: Zo is worked out
with the C library's atan2, cos and sin, which differ between C libraries
in the last bit for some arguments. A last-bit difference moves Ro or Xo by
at most a few parts in 10^16 of |Zo|, and the loss, which divides by Ro, in
proportion. So the Zo line and the loss line may differ by that much (plus
the last printed digit's rounding), and nothing else may differ at all."""

import math
import pathlib
import random
import re
import unittest

from screens import Binary, run

ROOT = pathlib.Path(__file__).resolve().parent.parent


def generated_sessions(count, seed=1):
    """Whole sessions with readings drawn over many orders of magnitude, so
    that the arithmetic meets large, small and awkward values."""
    rng = random.Random(seed)

    def number():
        kind = rng.random()
        if kind < 0.6:
            return "%.*f" % (rng.randint(0, 6), rng.uniform(-200, 200))
        if kind < 0.9:
            return "%.6e" % (rng.choice((-1, 1)) * 10 ** rng.uniform(-320, 308))
        return rng.choice(["0", "-0", "1e308", "-1e999", "x", "14.2 MHz", ".", "5e-324"])

    for _ in range(count):
        f0 = rng.uniform(0.1, 60)
        fn = f0 * rng.uniform(0.5, 0.99)
        fnplus2 = f0 * rng.uniform(1.01, 1.6)
        answers = ["%.4f" % f0, "%.4f" % fn, "%.4f" % fnplus2, "", "", ""]
        answers += [number() for _ in range(5)]
        answers += [rng.choice("123456789q"), number()]
        yield "\n".join(answers) + "\n"


ZO_LINE = re.compile(r"At +\S+ MHz the Zo of the line is +(-?\d+\.\d+) \+j +(-?\d+\.\d+)$")
LOSS_LINE = re.compile(r"The Attenuation at +\S+ MHz is +(-?\d+\.\d+) dB per 100 ft\. $")
LAST_BITS = 1e-15  # of |Zo|: several times what one last-bit difference can do
PRINTED = 0.0011  # one unit in the third decimal, and a little more


def differences(mine, theirs):
    """Why two transcripts differ beyond what the C libraries may make of Zo,
    or None when they do not."""
    zo = ro = None
    mine_lines, theirs_lines = mine.split("\n"), theirs.split("\n")
    for number, (a, b) in enumerate(zip(mine_lines, theirs_lines)):
        if a == b:
            if ZO_LINE.match(b):
                ro, xo = (float(v) for v in ZO_LINE.match(b).groups())
                zo = math.hypot(ro, xo)
            continue
        zo_a, zo_b = ZO_LINE.match(a), ZO_LINE.match(b)
        loss_a, loss_b = LOSS_LINE.match(a), LOSS_LINE.match(b)
        if zo_a and zo_b:
            (ra, xa), (rb, xb) = ((float(v) for v in m.groups()) for m in (zo_a, zo_b))
            zo, ro = math.hypot(rb, xb), rb
            allowed = PRINTED + LAST_BITS * zo
            if abs(ra - rb) > allowed or abs(xa - xb) > allowed:
                return "line %d: Zo differs beyond the last bits: %r, %r" % (number, a, b)
            # The attenuation test is refused below an Ro of 0.0005: when Ro
            # lies that close to it, either way is right.
            if abs(rb - 0.0005) <= allowed:
                return None
        elif loss_a and loss_b and zo is not None:
            la, lb = float(loss_a.group(1)), float(loss_b.group(1))
            share = LAST_BITS * zo / max(ro - 0.0005, 1e-300)
            if abs(la - lb) > PRINTED + abs(lb) * share:
                return "line %d: loss differs beyond the last bits: %r, %r" % (number, a, b)
        else:
            return "line %d differs: %r, %r" % (number, a, b)
    if len(mine_lines) != len(theirs_lines):
        return "%d lines against %d" % (len(mine_lines), len(theirs_lines))
    return None


class Comparison(unittest.TestCase):
    """Runs readings through both builds; each set of readings is a class
    (and a ctest entry, with a time limit) of its own."""

    @classmethod
    def setUpClass(cls):
        if not pathlib.Path(Binary.reference or "").is_file():
            raise AssertionError("no Linux build at %s: build the release preset first "
                                 "(cmake --preset release && cmake --build --preset release)"
                                 % Binary.reference)

    def assert_same(self, readings):
        mine, mine_status, _ = run(readings)
        theirs, theirs_status, _ = run(readings, command=[Binary.reference])
        self.assertIsNone(differences(mine, theirs))
        self.assertEqual(mine_status, theirs_status)


class SameAsLinux(Comparison):
    def test_example_files_and_fuzz_seeds(self):
        paths = sorted((ROOT / "examples").glob("*.txt"))
        paths += sorted((ROOT / "fuzz" / "corpus" / "session").iterdir())
        for path in paths:
            with self.subTest(path.name):
                self.assert_same(path.read_bytes())


class SameAsLinuxOnGeneratedSessions(Comparison):
    def test_generated_sessions(self):
        for number, readings in enumerate(generated_sessions(300)):
            with self.subTest(number=number, readings=readings):
                self.assert_same(readings)


if __name__ == "__main__":
    unittest.main(argv=Binary.parse_args())
