"""The program measuring model cables: every reading comes from a
transmission-line model of a real coax, taken at the frequencies the program
names, and the results must land near the model's true Zo, velocity factor
and loss. A wrong formula shows here even where a transcript would only
repeat it."""

import cmath
import math
import re
import subprocess
import threading
import unittest

from screens import Binary, OUTPUT_LIMIT

C = 299792458.0  # m/s
FT = 0.3048  # m


class Cable:
    """A uniform line with skin-effect conductor loss and dielectric loss."""

    def __init__(self, zo, vf, db_per_100ft_at_10mhz, tan_delta, feet):
        self.zo, self.vf, self.metres = zo, vf, feet * FT
        self.l = zo / (vf * C)  # H/m
        self.c = 1 / (zo * vf * C)  # F/m
        self.tan_delta = tan_delta
        # Conductor loss alone sets the quoted 10 MHz figure (alpha = R / 2 Zo).
        alpha = db_per_100ft_at_10mhz / 8.685889638 / (100 * FT)
        self.r_at_10mhz = 2 * zo * alpha

    def _per_metre(self, mhz):
        w = 2 * math.pi * mhz * 1e6
        series = self.r_at_10mhz * math.sqrt(mhz / 10) + 1j * w * self.l
        shunt = w * self.c * self.tan_delta + 1j * w * self.c
        return series, shunt

    def impedance(self, mhz):
        series, shunt = self._per_metre(mhz)
        return cmath.sqrt(series / shunt)

    def gamma(self, mhz):
        series, shunt = self._per_metre(mhz)
        return cmath.sqrt(series * shunt)

    def loss_db_per_100ft(self, mhz):
        return self.gamma(mhz).real * 8.685889638 * 100 * FT

    def shorted(self, mhz):
        return self.impedance(mhz) * cmath.tanh(self.gamma(mhz) * self.metres)

    def terminated(self, mhz, load):
        zc, t = self.impedance(mhz), cmath.tanh(self.gamma(mhz) * self.metres)
        return zc * (load + zc * t) / (zc + load * t)

    def half_wave_mhz(self):
        return self.vf * C / (2 * self.metres) / 1e6


def minimise(f, lo, hi):
    """Golden-section search for the minimum of f on [lo, hi]."""
    g = (math.sqrt(5) - 1) / 2
    a, b = lo, hi
    while b - a > 1e-9:
        c, d = b - g * (b - a), a + g * (b - a)
        if f(c) < f(d):
            b = d
        else:
            a = c
    return (a + b) / 2


def zero_crossing(f, lo, hi):
    """Bisection for a sign change of f on [lo, hi]."""
    for _ in range(200):
        mid = (lo + hi) / 2
        if (f(lo) > 0) == (f(mid) > 0):
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


class Bench:
    """The user at the bench: reads each screen up to its prompt, answers it
    from the instruments, and collects the results."""

    def __init__(self):
        self.proc = subprocess.Popen(Binary.command(), stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE)
        # A session that loops or hangs is stopped, not waited on forever.
        self.watchdog = threading.Timer(60, self.proc.kill)
        self.watchdog.start()
        self.screen = ""
        self.total = 0

    def read_to(self, prompt):
        self.screen = ""
        while not self.screen.endswith(prompt):
            self.total += 1
            if self.total > OUTPUT_LIMIT:
                self.proc.kill()
                raise AssertionError("the program printed more than %d bytes" % OUTPUT_LIMIT)
            ch = self.proc.stdout.read(1)
            if not ch:
                raise AssertionError("program ended before %r: %r" % (prompt, self.screen))
            self.screen += ch.decode("latin-1")
        return self.screen

    def send(self, text):
        self.proc.stdin.write((text + "\n").encode())
        self.proc.stdin.flush()

    def answer(self, prompt, text):
        self.read_to(prompt)
        self.send(text)

    def number(self, pattern):
        return [float(x) for x in re.search(pattern, self.screen).groups()]

    def finish(self):
        self.proc.stdin.close()
        rest = self.proc.stdout.read(OUTPUT_LIMIT).decode("latin-1")
        self.proc.stdout.close()
        status = self.proc.wait(timeout=30)
        self.watchdog.cancel()
        return rest, status


ENTER = "Please press ENTER "
NUM = r"(-?\d+\.\d+)"


def measure(cable, f0, choice):
    """Walks one whole measurement of the cable; returns the printed results."""
    bench = Bench()
    half = cable.half_wave_mhz()
    k = math.floor(f0 / half)
    r = lambda mhz: cable.shorted(mhz).real
    fn = minimise(r, (k - 0.25) * half, (k + 0.25) * half)
    fnplus2 = minimise(r, (k + 0.75) * half, (k + 1.25) * half)

    # Answers go down a pipe, as from a readings file: a pause that follows
    # a numeric answer ends with that answer's line and needs no ENTER.
    bench.answer("(in MHz): ", "%.3f" % f0)
    bench.answer("fn (in MHz):  ", "%.3f" % fn)
    bench.answer("fn+2 (in MHz):  ", "%.3f" % fnplus2)
    bench.read_to("valid.\n")
    for _ in range(3):  # results, termination and bridge screens
        bench.answer(ENTER, "")

    for _ in range(2):
        bench.read_to("ohms:  ")
        (f,) = bench.number(r"At a frequency of\s+" + NUM)
        z = cable.terminated(f, cable.zo)  # the far end in the nominal resistance
        bench.send("%.3f" % z.real)
        bench.answer("Mhz)   ", "%.3f" % (z.imag * f))  # the dial reads X times MHz

    bench.read_to(ENTER)
    ro, xo = bench.number(r"the Zo of the line is\s+" + NUM + r" \+j\s+" + NUM)
    bench.answer("calculate VF:   ", "%.2f" % (cable.metres / FT))
    bench.read_to(ENTER)
    (velf,) = bench.number(r"The Velocity Factor = (\d+\.\d+)")

    bench.answer("Q to Quit    ", str(choice))
    bench.read_to("R in ohms   ")
    (floss,) = bench.number(r"At frequency =\s+" + NUM)
    # Tune to where the shorted line's reactance crosses zero, as the prompt
    # asks, and read R there.
    x = lambda mhz: cable.shorted(mhz).imag
    tuned = zero_crossing(x, floss - 0.2 * half, floss + 0.2 * half)
    bench.send("%.3f" % cable.shorted(tuned).real)
    rest, status = bench.finish()
    (db,) = [float(v) for v in re.search(r"MHz is\s+" + NUM + " dB per 100 ft", rest).groups()]
    return {"ro": ro, "xo": xo, "velf": velf, "floss": floss, "db": db, "status": status}


class ModelCables(unittest.TestCase):
    def check(self, cable, f0, choice):
        got = measure(cable, f0, choice)
        self.assertEqual(got["status"], 0)
        true_zo = cable.impedance(f0)
        self.assertAlmostEqual(got["ro"], true_zo.real, delta=0.01 * true_zo.real)
        self.assertAlmostEqual(got["xo"], true_zo.imag, delta=0.1)
        # A lossy line's Zo has a small negative reactance, which moves each R
        # minimum a little off the half-wave point; the spacing of two
        # minima, and so the velocity factor, comes out within about 1%.
        self.assertAlmostEqual(got["velf"], cable.vf, delta=0.01 * cable.vf)
        self.assertAlmostEqual(got["floss"], choice * cable.half_wave_mhz(),
                               delta=0.01 * choice * cable.half_wave_mhz())
        true_db = cable.loss_db_per_100ft(got["floss"])
        self.assertAlmostEqual(got["db"], true_db, delta=0.03 * true_db)

    def test_fifty_ohm_solid_polyethylene(self):
        # RG-58 class: VF 0.66, about 1.4 dB per 100 ft at 10 MHz.
        self.check(Cable(50, 0.66, 1.4, 2e-4, feet=50), f0=20, choice=5)

    def test_seventy_five_ohm_foam(self):
        # RG-6 class foam: VF 0.85, about 0.6 dB per 100 ft at 10 MHz.
        self.check(Cable(75, 0.85, 0.6, 1e-4, feet=100), f0=14, choice=3)


if __name__ == "__main__":
    unittest.main(argv=Binary.parse_args())
