"""The packages hold what they should, and the program in each runs the
example readings files to the results the README quotes.

Usage: python3 tests/package_test.py [--deb F.deb [--runner CMD]] [--tgz F.tar.gz] [--zip F.zip --runner wine]
Each package named is unpacked into a temporary folder and checked.
"""

import argparse
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest
import zipfile

from screens import readme_results, run

ROOT = pathlib.Path(__file__).resolve().parent.parent
ARGS = None


def quoted_results():
    """The README's quoted results, by readings file name."""
    quotes = readme_results((ROOT / "README.md").read_text())
    return {pathlib.Path(path).name: block.splitlines() for path, block in quotes}


class Package(unittest.TestCase):
    def unpacked(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        return pathlib.Path(folder.name)

    def assert_holds_the_page(self, path):
        """The package holds the page, when the release step made it so."""
        if ARGS.page:
            self.assertEqual(path.read_bytes(), pathlib.Path(ARGS.page).read_bytes())

    def assert_runs_examples(self, command, examples):
        """command runs the packaged program on each packaged example file
        to the README's quoted results, with status 0."""
        quotes = quoted_results()
        readings = sorted(p.name for p in examples.iterdir() if p.suffix == ".txt")
        self.assertEqual(readings, sorted(quotes))
        for name, lines in quotes.items():
            with self.subTest(name):
                out, status, _ = run((examples / name).read_bytes(), command=command)
                self.assertEqual(status, 0)
                shown = [line.rstrip() for line in out.splitlines()]
                for line in lines:
                    self.assertIn(line.rstrip(), shown)

    def test_deb(self):
        if not ARGS.deb:
            self.skipTest("no .deb given")
        info = subprocess.run(["dpkg-deb", "-f", ARGS.deb], capture_output=True, text=True,
                              check=True).stdout
        self.assertRegex(info, r"(?m)^Package: coaxzo$")
        self.assertRegex(info, r"(?m)^Section: hamradio$")
        self.assertRegex(info, r"(?m)^Description: measure a coaxial cable")
        # No home page or address that nobody has made: the publisher sets
        # them (COAXZO_PACKAGE_HOMEPAGE, COAXZO_PACKAGE_MAINTAINER).
        self.assertNotRegex(info, r"(?m)^Homepage:")
        self.assertRegex(info, r"(?m)^Maintainer: the coaxzo developers <coaxzo@example\.invalid>$")
        arch = re.search(r"(?m)^Architecture: (\S+)$", info).group(1)
        self.assertTrue(pathlib.Path(ARGS.deb).name.endswith("_%s.deb" % arch))
        root = self.unpacked()
        subprocess.run(["dpkg-deb", "-x", ARGS.deb, str(root)], check=True)
        for path in ("usr/bin/coaxzo", "usr/share/man/man1/coaxzo.1.gz",
                     "usr/share/doc/coaxzo/README.md", "usr/share/doc/coaxzo/copyright",
                     "usr/share/doc/coaxzo/changelog.gz", "usr/share/applications/coaxzo.desktop",
                     "usr/share/icons/hicolor/scalable/apps/coaxzo.svg"):
            self.assertTrue((root / path).is_file(), path)
        if shutil.which("desktop-file-validate"):
            done = subprocess.run(["desktop-file-validate",
                                   str(root / "usr/share/applications/coaxzo.desktop")],
                                  capture_output=True, text=True)
            self.assertEqual((done.returncode, done.stdout), (0, ""))
        self.assertEqual((root / "usr/share/doc/coaxzo/copyright").read_text(),
                         (ROOT / "LICENSE").read_text())
        if shutil.which("lintian"):
            done = subprocess.run(["lintian", ARGS.deb], capture_output=True, text=True)
            self.assertNotRegex(done.stdout, r"(?m)^E:", done.stdout)
        if not ARGS.runner:
            self.assert_menu_entry_waits(root / "usr/share/applications/coaxzo.desktop",
                                         root / "usr/bin")
        self.assert_holds_the_page(root / "usr/share/coaxzo/coaxzo.html")
        self.assert_runs_examples(ARGS.runner + [str(root / "usr/bin/coaxzo")],
                                  root / "usr/share/doc/coaxzo/examples")

    def test_tgz(self):
        if not ARGS.tgz:
            self.skipTest("no .tar.gz given")
        root = self.unpacked()
        with tarfile.open(ARGS.tgz) as archive:
            archive.extractall(root, filter="data")
        (top,) = root.iterdir()
        for path in ("bin/coaxzo", "share/man/man1/coaxzo.1", "share/doc/coaxzo/README.md",
                     "share/doc/coaxzo/LICENSE"):
            self.assertTrue((top / path).is_file(), path)
        self.assert_holds_the_page(top / "share/coaxzo/coaxzo.html")
        self.assert_runs_examples(ARGS.runner + [str(top / "bin/coaxzo")],
                                  top / "share/doc/coaxzo/examples")

    def assert_menu_entry_waits(self, entry, bin_dir):
        """The menu's terminal closes when its command ends: the command
        waits for ENTER after the run, with a line that says so."""
        command = re.search(r"(?m)^Exec=(.*)$", entry.read_text()).group(1)
        env = dict(os.environ, PATH=str(bin_dir) + os.pathsep + os.environ["PATH"])
        started = subprocess.Popen(shlex.split(command), stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, env=env)
        try:
            # A whole run, from the example readings; the ENTER comes later.
            started.stdin.write((ROOT / "examples" / "rg58_50ft.txt").read_bytes())
            started.stdin.flush()
            seen = b""
            while b"Press ENTER to close this window." not in seen:
                chunk = started.stdout.read1(4096)
                self.assertTrue(chunk, "ended without the closing line: %r" % seen[-200:])
                seen += chunk
            with self.assertRaises(subprocess.TimeoutExpired):
                started.wait(timeout=0.5)  # still waiting for ENTER
            started.stdin.write(b"\n")
            started.stdin.close()
            self.assertEqual(started.wait(timeout=10), 0)
        finally:
            started.kill()
            started.wait()

    def test_zip(self):
        if not ARGS.zip:
            self.skipTest("no .zip given")
        root = self.unpacked()
        with zipfile.ZipFile(ARGS.zip) as archive:
            archive.extractall(root)
        (top,) = root.iterdir()
        self.assertEqual(sorted(p.name for p in top.iterdir() if p.name != "coaxzo.html"),
                         ["LICENSE.txt", "README.txt", "coaxzo.exe", "examples"])
        self.assert_holds_the_page(top / "coaxzo.html")
        # A short guide for Windows, with Windows line ends.
        guide = (top / "README.txt").read_bytes()
        self.assertEqual(guide, (ROOT / "docs" / "README-windows.txt").read_bytes())
        self.assertEqual(guide.count(b"\n"), guide.count(b"\r\n"))
        self.assertIn(b"Get-Content examples\\rg58_50ft.txt | .\\coaxzo.exe", guide)
        # It names everything the folder holds, the page too.
        words = guide.decode("ascii").replace("\r\n", " ")
        for name in sorted(p.name for p in top.iterdir() if p.name != "README.txt"):
            self.assertIn(name, words)  # README.txt is "this file"
        self.assert_runs_examples(ARGS.runner + [str(top / "coaxzo.exe")], top / "examples")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--deb")
    parser.add_argument("--tgz")
    parser.add_argument("--zip")
    parser.add_argument("--runner", default="", help="command that runs the packaged program")
    parser.add_argument("--page", help="the coaxzo.html every package must hold")
    ARGS, rest = parser.parse_known_args()
    ARGS.runner = shlex.split(ARGS.runner)
    unittest.main(argv=[sys.argv[0]] + rest)
