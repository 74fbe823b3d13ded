"""A build for another platform against the Linux x86-64 build: for every
readings file the tests know (the example files, the fuzz seeds, and a few
hundred generated sessions with readings of every size), the same bytes on
the screen and the same exit status."""

import pathlib
import random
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


class SameAsLinux(unittest.TestCase):
    def assert_same(self, readings):
        mine = run(readings)
        theirs = run(readings, command=[Binary.reference])
        self.assertEqual(mine[:2], theirs[:2])

    def test_example_files_and_fuzz_seeds(self):
        paths = sorted((ROOT / "examples").glob("*.txt"))
        paths += sorted((ROOT / "fuzz" / "corpus" / "session").iterdir())
        for path in paths:
            with self.subTest(path.name):
                self.assert_same(path.read_bytes())

    def test_generated_sessions(self):
        for number, readings in enumerate(generated_sessions(300)):
            with self.subTest(number=number, readings=readings):
                self.assert_same(readings)


if __name__ == "__main__":
    unittest.main(argv=Binary.parse_args())
