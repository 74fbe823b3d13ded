"""The README, the manual page and the install: what they quote is what the
program prints, and what they promise installs and renders."""

import argparse
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parent.parent
BINARY = None
BUILD_DIR = None


def transcript_lines(binary, readings_path):
    with open(readings_path, "rb") as readings:
        done = subprocess.run([str(binary)], stdin=readings, stdout=subprocess.PIPE, timeout=30)
    return [line.rstrip() for line in done.stdout.decode().splitlines()], done.returncode


def man_example_blocks(text):
    """The .EX/.EE blocks of the manual page, with its escapes undone."""
    blocks = re.findall(r"^\.EX\n(.*?)^\.EE$", text, re.S | re.M)
    return [b.replace("\\-", "-").replace("\\e", "\\") for b in blocks]


class Quotes(unittest.TestCase):
    def assert_printed(self, block, readings_path):
        """Every non-empty line of block is a line the readings file makes the
        program print, in a run that ends with status 0."""
        lines, status = transcript_lines(BINARY, readings_path)
        self.assertEqual(status, 0)
        for quoted in filter(None, block.splitlines()):
            self.assertIn(quoted.rstrip(), lines)


class Readme(Quotes):
    def test_quoted_results_are_what_the_examples_print(self):
        readme = (ROOT / "README.md").read_text()
        quotes = re.findall(r"<!-- results of (\S+) -->\n```text\n(.*?)```", readme, re.S)
        self.assertGreaterEqual(len(quotes), 2)
        for name, block in quotes:
            with self.subTest(name):
                self.assert_printed(block, ROOT / name)


    def test_worked_session_is_what_the_program_shows(self):
        readme = (ROOT / "README.md").read_text()
        name, block = re.search(r"<!-- session of (\S+) -->\n```text\n(.*?)```", readme,
                                re.S).groups()
        lines, status = transcript_lines(BINARY, ROOT / name)
        self.assertEqual(status, 0)
        answers = set((ROOT / name).read_text().split("\n"))
        for shown in block.splitlines():
            shown = shown.replace("[ENTER]", "").rstrip()
            if not shown or shown.startswith("..."):
                continue
            # Either a line of the screen, or a prompt followed by its answer.
            prompts = [line for line in lines if line and shown.startswith(line)]
            self.assertTrue(shown in lines or any(shown[len(p):].strip() in answers
                                                  for p in prompts), shown)


class ManualPage(Quotes):
    page = ROOT / "docs" / "coaxzo.1"

    @unittest.skipUnless(shutil.which("groff"), "groff not installed")
    def test_renders_without_warnings(self):
        done = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", str(self.page)],
                              stderr=subprocess.PIPE, text=True)
        self.assertEqual((done.returncode, done.stderr), (0, ""))

    @unittest.skipUnless(shutil.which("man"), "man not installed")
    def test_man_shows_every_section(self):
        done = subprocess.run(["man", "-l", str(self.page)], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True, env={"MANWIDTH": "80",
                                                                      "PATH": "/usr/bin:/bin"})
        self.assertEqual(done.stderr, "")
        for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "PROCEDURE", "EXIT STATUS",
                        "EXAMPLES"):
            self.assertRegex(done.stdout, "(?m)^" + section + "$")

    def test_example_matches_the_program(self):
        blocks = man_example_blocks(self.page.read_text())
        readings = next(b for b in blocks if "cat rg58_50ft.txt" in b)
        example = ROOT / "examples" / "rg58_50ft.txt"
        shown = readings.split("$ cat rg58_50ft.txt\n")[1].split("$ coaxzo")[0]
        self.assertEqual(shown, example.read_text())
        self.assert_printed(next(b for b in blocks if "Attenuation at" in b), example)


class Install(unittest.TestCase):
    def test_installs_binary_and_manual_page_under_a_prefix(self):
        with tempfile.TemporaryDirectory() as prefix:
            subprocess.run(["cmake", "--install", str(BUILD_DIR), "--prefix", prefix],
                           check=True, stdout=subprocess.DEVNULL)
            installed = pathlib.Path(prefix) / "bin" / "coaxzo"
            self.assertTrue((pathlib.Path(prefix) / "share/man/man1/coaxzo.1").is_file())
            example = ROOT / "examples" / "rg6_100ft.txt"
            self.assertEqual(transcript_lines(installed, example),
                             transcript_lines(BINARY, example))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--build-dir", required=True)
    args, rest = parser.parse_known_args()
    BINARY, BUILD_DIR = pathlib.Path(args.binary), pathlib.Path(args.build_dir)
    unittest.main(argv=[sys.argv[0]] + rest)
