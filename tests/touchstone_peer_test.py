"""The Touchstone reader against a peer: scikit-rf, read beside it from
Debian's python3-scikit-rf. Every one- and two-port file the package ships
(read where the package puts them), and files written here in each layout
analyzers use, must give the reader the frequencies and S11 that
scikit-rf reads, and its reference resistance; the shipped files the
standard does not allow are refused with their reason.

Run with the Python that has scikit-rf (Debian's /usr/bin/python3).

Usage: /usr/bin/python3 tests/touchstone_peer_test.py --probe build/debug/tests/sweep_probe
"""

import argparse
import cmath
import math
import pathlib
import subprocess
import sys
import tempfile
import unittest
import warnings

import numpy

warnings.filterwarnings("ignore")
import skrf  # noqa: E402  (after the warnings are quieted: it warns of matplotlib)

SHIPPED = pathlib.Path(skrf.__file__).parent

# Shipped files that break the standard, and what the reader says of them.
NOT_STANDARD = {
    "io/tests/simple_touchstone.s2p": "Line 2: the option line's R wants a resistance",  # R (50+50j)
    "tests/ntwk_noise.s2p": "Line 12: the frequency 1.500000 is not above",  # 1.5 GHz twice
}


def read(text, ports):
    """The reader's frequencies, S11 and reference resistance, or its error."""
    done = subprocess.run([ARGS.probe, str(ports), "points"], input=text, capture_output=True,
                          check=True, timeout=60)
    lines = done.stdout.decode().splitlines()
    head = lines[0]
    error = head.split("error=", 1)[1]
    ohms = float(head.split("reference_ohm=")[1].split()[0])
    points = []
    for line in lines[1:]:
        if line.startswith("point "):
            p = dict(pair.split("=") for pair in line.split()[1:])
            points.append((float(p["hz"]), complex(float(p["re"]), float(p["im"]))))
    return points, ohms, error


def ports_of(path):
    return 2 if path.suffix.lower() == ".s2p" else 1


class Peer(unittest.TestCase):
    def same(self, points, network, close=1e-12):
        self.assertEqual(len(points), len(network.f))
        for (hz, s11), f, peer in zip(points, network.f, network.s[:, 0, 0]):
            self.assertLessEqual(abs(hz - f), 1e-12 * f)
            self.assertLessEqual(abs(s11 - peer), close, (hz, s11, peer))


class ShippedFiles(Peer):
    """Each file scikit-rf ships, read by both."""

    def test_every_one_and_two_port_file(self):
        files = sorted(p for p in SHIPPED.rglob("*") if p.suffix.lower() in (".s1p", ".s2p"))
        self.assertGreater(len(files), 40)
        for path in files:
            name = path.relative_to(SHIPPED).as_posix()
            with self.subTest(name):
                points, ohms, error = read(path.read_bytes(), ports_of(path))
                if name in NOT_STANDARD:
                    self.assertTrue(error.startswith(NOT_STANDARD[name]), error)
                    continue
                self.assertEqual(error, "")
                network = skrf.Network(str(path))
                self.same(points, network)
                # The option line's R; files with port impedances in their
                # comments (a simulator's) keep it too, as the standard has it.
                if "Port Impedance" not in path.read_text(errors="replace"):
                    self.assertEqual(ohms, network.z0[0, 0].real)


def written(layout, ohms, points, two_port=False, ends="\r\n"):
    """A short cable's sweep written in one layout (unit, parameter,
    format); the same sweep's S parameters are what scikit-rf is given."""
    unit, parameter, form = layout
    per_unit = {"Hz": 1, "kHz": 1e3, "MHz": 1e6, "GHz": 1e9}[unit]
    lines = ["! written in %s %s %s R %g" % (unit, parameter, form, ohms),
             "# %s %s %s R %g" % (unit, parameter, form, ohms)]
    for i in range(points):
        hz = 1e6 + i * 250e3
        s11 = -0.95 * cmath.exp(-4j * math.pi * hz / 40e6)  # a lossy shorted line
        s = numpy.array([[s11, 0.5 - 0.1j], [0.5 - 0.1j, 0.2 + 0.3j]]) if two_port else \
            numpy.array([[s11]])
        if parameter == "Z":  # against R, as version 1 writes them
            unit_matrix = numpy.eye(len(s))
            s = (unit_matrix + s) @ numpy.linalg.inv(unit_matrix - s)
        # Version 1's order: 11, 21, 12, 22.
        values = ["%.9g" % (hz / per_unit)]
        for value in s.T.flatten():
            if form == "RI":
                pair = (value.real, value.imag)
            elif form == "MA":
                pair = (abs(value), math.degrees(cmath.phase(value)))
            else:
                pair = (20 * math.log10(abs(value)), math.degrees(cmath.phase(value)))
            values += ["%.15g" % pair[0], "%.15g" % pair[1]]
        lines.append(" ".join(values))
    return ends.join(lines) + ends


class WrittenFiles(Peer):
    """Files written here in every layout, read by both: scikit-rf reads
    only S parameters and LF or CR LF line ends, so it is given the same
    sweep so."""

    def test_every_layout(self):
        layouts = [(u, p, f) for u in ("Hz", "kHz", "MHz", "GHz") for p in ("S", "Z")
                   for f in ("RI", "MA", "DB")]
        for layout in layouts:
            for ohms, two_port, ends in ((50, False, "\r\n"), (75, True, "\n"), (50, False, "\r")):
                with self.subTest(layout=layout, ohms=ohms, two_port=two_port, ends=repr(ends)):
                    text = written(layout, ohms, 41, two_port, ends)
                    peer = written((layout[0], "S", layout[2]), ohms, 41, two_port, "\n")
                    suffix = ".s2p" if two_port else ".s1p"
                    with tempfile.NamedTemporaryFile("w", suffix=suffix) as f:
                        f.write(peer)
                        f.flush()
                        network = skrf.Network(f.name)
                    points, got_ohms, error = read(text.encode(), 2 if two_port else 1)
                    self.assertEqual(error, "")
                    self.assertEqual(got_ohms, ohms)
                    self.same(points, network, 1e-12 if layout[1] == "S" else 1e-9)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, warnings="ignore")
