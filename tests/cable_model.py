"""Model cables, and a careful user measuring them with the real program.

A cable is a uniform line with, per metre:
  R  conductor resistance, rising as the square root of frequency (skin
     effect), fitted so that the matched loss at 10 MHz is the datasheet's;
  L  the external inductance plus the conductor's internal inductance, whose
     reactance equals R (a skin-effect conductor's surface impedance is
     R(1 + j));
  C  fixed, and G = wC tan(delta) for the dielectric.
So Zo and the velocity factor depend on frequency at HF, as real coax does,
and the phase velocity (what a stub is cut by) differs from the group
velocity (what the spacing of two resonances measures).

The instruments are read as a careful user reads them: each resonance where
the analyzer's X changes sign (or, for the rows that show that way, at the
lowest R), the bridge at the program's two frequencies with the nominal
resistor, Ri where X is zero. Every reading is typed to the digits the
instruments show.
"""

import cmath
import math
import re
import subprocess
import threading

from screens import OUTPUT_LIMIT, Binary, session_timeout

C = 299792458.0  # m/s
FT = 0.3048  # m
DB_PER_NEPER = 20 / math.log(10)


class Cable:
    """A uniform line; zo and vf are its high-frequency limits."""

    def __init__(self, zo, vf, db_per_100ft_at_10mhz, tan_delta, feet):
        self.zo, self.vf, self.feet = zo, vf, feet
        self.metres = feet * FT
        self.l_ext = zo / (vf * C)  # H/m
        self.c = 1 / (zo * vf * C)  # F/m
        self.tan_delta = tan_delta
        self.r_at_10mhz = self._fit_conductor(db_per_100ft_at_10mhz)

    def _fit_conductor(self, db_per_100ft):
        """The conductor resistance at 10 MHz that gives the datasheet's
        matched loss there, dielectric loss included."""
        lo, hi = 0.0, 10.0
        self.r_at_10mhz = hi
        while self.loss_db_per_100ft(10) < db_per_100ft:
            hi *= 2
            self.r_at_10mhz = hi
        for _ in range(200):
            self.r_at_10mhz = (lo + hi) / 2
            if self.loss_db_per_100ft(10) < db_per_100ft:
                lo = self.r_at_10mhz
            else:
                hi = self.r_at_10mhz
        return (lo + hi) / 2

    def _per_metre(self, mhz):
        w = 2 * math.pi * mhz * 1e6
        r = self.r_at_10mhz * math.sqrt(mhz / 10)
        series = r + 1j * (w * self.l_ext + r)
        shunt = w * self.c * self.tan_delta + 1j * w * self.c
        return series, shunt

    def impedance(self, mhz):
        series, shunt = self._per_metre(mhz)
        return cmath.sqrt(series / shunt)

    def gamma(self, mhz):
        series, shunt = self._per_metre(mhz)
        return cmath.sqrt(series * shunt)

    def loss_db_per_100ft(self, mhz):
        return self.gamma(mhz).real * DB_PER_NEPER * 100 * FT

    def phase_vf(self, mhz):
        """Phase velocity over c: what a stub or a phasing line is cut by."""
        return 2 * math.pi * mhz * 1e6 / self.gamma(mhz).imag / C

    def group_vf(self, mhz):
        """Group velocity over c: d(omega)/d(beta)."""
        h = mhz * 1e-4
        dbeta = self.gamma(mhz + h).imag - self.gamma(mhz - h).imag
        return 2 * math.pi * 2 * h * 1e6 / dbeta / C

    def degrees(self, mhz):
        """Electrical length in degrees: beta times the length."""
        return math.degrees(self.gamma(mhz).imag * self.metres)

    def shorted(self, mhz):
        return self.impedance(mhz) * cmath.tanh(self.gamma(mhz) * self.metres)

    def terminated(self, mhz, load):
        zc, t = self.impedance(mhz), cmath.tanh(self.gamma(mhz) * self.metres)
        return zc * (load + zc * t) / (zc + load * t)

    def half_wave_mhz(self):
        """Roughly where the line is one half wavelength long."""
        return self.vf * C / (2 * self.metres) / 1e6


def minimise(f, lo, hi):
    """Golden-section search for the minimum of f on [lo, hi]."""
    g = (math.sqrt(5) - 1) / 2
    a, b = lo, hi
    while b - a > 1e-10 * hi:
        c, d = b - g * (b - a), a + g * (b - a)
        if f(c) < f(d):
            b = d
        else:
            a = c
    return (a + b) / 2


def zero_crossing(f, lo, hi, rounds=200):
    """Bisection for a sign change of f on [lo, hi]."""
    low_positive = f(lo) > 0
    for _ in range(rounds):
        mid = (lo + hi) / 2
        if (f(mid) > 0) == low_positive:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def resonance(cable, k, placement):
    """The k-th resonance of the shorted line, read where X changes sign
    ("x") or where R is lowest ("r")."""
    half = cable.half_wave_mhz()
    lo, hi = (k - 0.3) * half, (k + 0.3) * half
    if placement == "x":
        return zero_crossing(lambda f: cable.shorted(f).imag, lo, hi)
    return minimise(lambda f: cable.shorted(f).real, lo, hi)


def flat_band(cable, k, step):
    """The band around the k-th R minimum over which R stays within one
    display step of its lowest: (low edge, high edge) in MHz."""
    r = lambda f: cable.shorted(f).real
    fmin = resonance(cable, k, "r")
    rmin = r(fmin)
    above = lambda f: r(f) - (rmin + step)
    half = cable.half_wave_mhz()
    return (zero_crossing(above, fmin - 0.45 * half, fmin),
            zero_crossing(above, fmin, fmin + 0.45 * half))


def minimum_number(cable, f0):
    """Which R minimum lies just below f0."""
    return math.floor(f0 / cable.half_wave_mhz())


class Bench:
    """The user at the bench: reads each screen up to its prompt, answers it
    from the instruments, and collects the results."""

    def __init__(self):
        self.proc = subprocess.Popen(Binary.command(), stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE)
        # A session that loops or hangs is stopped, not waited on forever.
        self.watchdog = threading.Timer(session_timeout(), self.proc.kill)
        self.watchdog.daemon = True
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
        status = self.proc.wait(timeout=session_timeout())
        self.watchdog.cancel()
        return rest, status


ENTER = "Please press ENTER "
NUM = r"(-?\d+\.\d+)"


class Readings:
    """What the user types, taken from the cable; a test may move any of
    them before the program sees it."""

    def __init__(self, cable, f0, choice, placement="x"):
        self.cable, self.f0, self.choice = cable, f0, choice
        k = minimum_number(cable, f0)
        self.fn = resonance(cable, k, placement)
        self.fnplus2 = resonance(cable, k + 1, placement)
        self.feet = cable.feet
        # Per bridge frequency: (added to R, added to the dial reading).
        self.bridge_offsets = [(0, 0), (0, 0)]
        self.ri_offset = 0

    def bridge(self, index, mhz):
        z = self.cable.terminated(mhz, self.cable.zo)  # the nominal resistor
        dr, ddial = self.bridge_offsets[index]
        return z.real + dr, z.imag * mhz + ddial  # the dial reads X times MHz

    def ri(self, floss):
        """R of the shorted line where its X is zero near floss, and that
        frequency."""
        # Stepping down while X > 0 and up while X < 0 settles where X
        # rises through zero: the nearest series resonance, never the
        # parallel one between two of them.
        k = max(1, round(floss / self.cable.half_wave_mhz()))
        tuned = resonance(self.cable, k, "x")
        return self.cable.shorted(tuned).real + self.ri_offset, tuned


def started_bench():
    """A session waiting at its first prompt. Wine now and then starts a
    program that prints nothing at all (see screens.run), so a Windows
    build's session that ends silently is started once more."""
    retry = Binary.command()[-1].endswith(".exe")
    while True:
        bench = Bench()
        try:
            bench.read_to("(in MHz): ")
            return bench
        except AssertionError:
            bench.watchdog.cancel()
            if bench.screen or not retry:
                raise
            retry = False


def measure(readings):
    """Walks one whole measurement through the program; returns what it
    printed."""
    bench = started_bench()
    # Answers go down a pipe, as from a readings file: a pause that follows
    # a numeric answer ends with that answer's line and needs no ENTER.
    bench.send("%.3f" % readings.f0)
    bench.answer("fn (in MHz):  ", "%.3f" % readings.fn)
    bench.answer("fn+2 (in MHz):  ", "%.3f" % readings.fnplus2)
    bench.read_to("valid.\n")
    bench.answer(ENTER, "")
    bench.read_to(ENTER)
    (degrees,) = bench.number(r"\(\s*" + NUM + " degrees")
    for _ in range(2):  # results, termination and bridge screens
        bench.send("")

    for index in range(2):
        bench.read_to("ohms:  ")
        (f,) = bench.number(r"At a frequency of\s+" + NUM)
        r, dial = readings.bridge(index, f)
        bench.send("%.3f" % r)
        bench.answer("Mhz)   ", "%.3f" % dial)

    bench.read_to(ENTER)
    ro, xo = bench.number(r"the Zo of the line is\s+" + NUM + r" \+j\s+" + NUM)
    bench.answer("calculate VF:   ", "%.3f" % readings.feet)
    bench.read_to(ENTER)
    (velf,) = bench.number(r"The Velocity Factor = (\d+\.\d+)")

    bench.answer("Q to Quit    ", str(readings.choice))
    bench.read_to("R in ohms   ")
    (floss,) = bench.number(r"At frequency =\s+" + NUM)
    ri, tuned = readings.ri(floss)
    bench.send("%.3f" % ri)
    rest, status = bench.finish()
    (db,) = [float(v) for v in re.search(r"MHz is\s+" + NUM + " dB per 100 ft", rest).groups()]
    return {"degrees": degrees, "ro": ro, "xo": xo, "velf": velf, "floss": floss,
            "tuned": tuned, "db": db, "status": status}


# --- the cables ---------------------------------------------------------------
# Nominal figures of each class of cable, as makers' datasheets give them:
# Zo, velocity factor, matched loss in dB per 100 ft at 10 MHz, and the
# dielectric's loss tangent (solid polyethylene about 2e-4, foamed 1e-4).

def rg58(feet):
    return Cable(50, 0.66, 1.4, 2e-4, feet)


def rg213(feet):
    return Cable(50, 0.66, 0.6, 2e-4, feet)


def rg6_foam(feet):
    return Cable(75, 0.85, 0.6, 1e-4, feet)


def lmr400(feet):
    return Cable(50, 0.85, 0.4, 1e-4, feet)


def ladder450(feet):
    return Cable(450, 0.91, 0.15, 1e-4, feet)


class Row:
    """One measurement of one cable, with how close the program must come:
    vf the largest error of the velocity factor against the phase velocity
    factor at f0 (a fraction), phase_vf the same for VF x (1 + Xo/(2 Ro)),
    zo for Zo against the model's at f0, loss for the loss against the
    model's where Ri was read."""

    def __init__(self, name, cable, f0, choice, placement="x", vf=0.0, phase_vf=0.002,
                 zo=0.002, loss=0.02):
        self.name, self.cable, self.f0, self.choice = name, cable, f0, choice
        self.placement = placement
        self.vf, self.phase_vf, self.zo, self.loss = vf, phase_vf, zo, loss

    def readings(self):
        return Readings(self.cable, self.f0, self.choice, self.placement)


ROWS = [
    Row("RG-58 class, 50 ft", rg58(50), 20, 5, vf=0.008),
    Row("RG-58 class, 50 ft", rg58(50), 20, 5, "r", vf=0.015, phase_vf=0.008),
    Row("RG-58 class, 10 ft", rg58(10), 40, 1, vf=0.006),
    Row("RG-58 class, 10 ft", rg58(10), 40, 1, "r", vf=0.055, phase_vf=0.05),
    Row("RG-58 class, 200 ft", rg58(200), 14, 9, vf=0.008, loss=0.06),
    Row("RG-58 class, 200 ft", rg58(200), 3.7, 3, vf=0.016, zo=0.003, loss=0.025),
    Row("RG-213 class, 66 ft", rg213(66), 14, 2, vf=0.004),
    Row("RG-6 foam, 100 ft", rg6_foam(100), 14, 3, vf=0.006),
    Row("LMR-400 class, 100 ft", lmr400(100), 28, 5, vf=0.003),
    Row("LMR-400 class, 100 ft", lmr400(100), 5, 1, vf=0.006),
    Row("450 ohm ladder line, 66 ft", ladder450(66), 14, 3, vf=0.003),
]
