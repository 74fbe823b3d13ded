"""The README, the manual page and the install: what they quote is what the
program prints, and what they promise installs and renders."""

import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import accuracy_table
import cable_list
import sensitivity_table
from screens import Binary, readme_results, run

ROOT = pathlib.Path(__file__).resolve().parent.parent


def transcript_lines(readings_path, command=None):
    """The lines the program prints for a readings file, and its status."""
    out, status, _ = run(pathlib.Path(readings_path).read_bytes(), command=command)
    return [line.rstrip() for line in out.splitlines()], status


class Quotes(unittest.TestCase):
    def assert_printed(self, block, readings_path):
        """Every non-empty line of block is a line the readings file makes the
        program print, in a run that ends with status 0."""
        lines, status = transcript_lines(readings_path)
        self.assertEqual(status, 0)
        for quoted in filter(None, block.splitlines()):
            self.assertIn(quoted.rstrip(), lines)


class Readme(Quotes):
    def test_quoted_results_are_what_the_examples_print(self):
        readme = (ROOT / "README.md").read_text()
        quotes = readme_results(readme)
        self.assertGreaterEqual(len(quotes), 2)
        for name, block in quotes:
            with self.subTest(name):
                self.assert_printed(block, ROOT / name)


    def test_worked_session_is_what_the_program_shows(self):
        guide = (ROOT / "docs" / "guide.md").read_text()
        name, block = re.search(r"<!-- session of (\S+) -->\n```text\n(.*?)```", guide,
                                re.S).groups()
        lines, status = transcript_lines(ROOT / name)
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


class WindowsGuide(Quotes):
    def test_quoted_results_are_what_the_example_prints(self):
        guide = (ROOT / "docs" / "README-windows.txt").read_bytes().decode("ascii")
        self.assertNotIn("\n", guide.replace("\r\n", ""))
        block = guide.split("it prints, among its screens:")[1].split("How close")[0]
        self.assert_printed(block.replace("\r\n", "\n").replace("    ", ""),
                            ROOT / "examples" / "rg58_50ft.txt")


class Accuracy(unittest.TestCase):
    def quoted(self, name, document="README.md"):
        text = (ROOT / document).read_text()
        return re.search(r"<!-- %s -->\n(.*?)<!-- end of %s -->" % (name, name), text,
                         re.S).group(1)

    def test_tables_are_what_the_model_cables_give(self):
        self.assertEqual(self.quoted("accuracy summary"),
                         "\n".join(accuracy_table.short_rows()) + "\n")
        self.assertEqual(self.quoted("accuracy table", "docs/accuracy.md"),
                         "\n".join(accuracy_table.rows()) + "\n")

    def test_cable_list_is_the_table_the_page_names_cables_from(self):
        self.assertEqual(self.quoted("cable list", "docs/page.md"),
                         "\n".join(cable_list.rows()) + "\n")

    def test_steps_are_what_the_program_gives_on_moved_readings(self):
        self.assertEqual(self.quoted("sensitivity tables", "docs/accuracy.md"),
                         "\n".join(sensitivity_table.tables()))

    def test_the_readme_is_short(self):
        # For the person at the bench; method, fits and tables live in docs/.
        # What a reader sees: the comments (the installed copy's words, the
        # markers of the blocks the tests make) are not read.
        shown = re.sub(r"<!--.*?-->", " ", (ROOT / "README.md").read_text(), flags=re.S)
        self.assertLessEqual(len(shown.split()), 2000)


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

    @unittest.skipUnless(shutil.which("man"), "man not installed")
    def test_example_as_man_shows_it_gives_the_quoted_results(self):
        # What a person copies is what man prints, not the source.
        shown = self.rendered()
        example = ROOT / "examples" / "rg58_50ft.txt"

        command = re.search(r"^(\$ printf .*?[^\\])$", shown, re.S | re.M).group(1)
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run(["sh", "-c", command[2:]], cwd=folder, check=True)
            written = (pathlib.Path(folder) / "rg58_50ft.txt").read_text()
        self.assertEqual(written, example.read_text())

        listing = shown.split("$ cat rg58_50ft.txt\n")[1].split("$ coaxzo")[0]
        self.assertEqual(listing.replace("<empty>", ""), example.read_text())

        results = shown.split("prints, among its screens:")[1].split("SEE ALSO")[0]
        self.assert_printed(results, example)

    def rendered(self):
        """The page as man shows it, its indentation taken off."""
        done = subprocess.run(["man", "-l", str(self.page)], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True, check=True,
                              env={"MANWIDTH": "80", "MANPAGER": "cat", "PAGER": "cat",
                                   "PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"})
        return "\n".join(line[7:] if line.startswith(" " * 7) else line
                         for line in done.stdout.splitlines()) + "\n"


class Install(unittest.TestCase):
    def setUp(self):
        if Binary.build_dir is None:
            self.skipTest("no build folder given")

    def test_installs_program_and_documentation_under_a_prefix(self):
        with tempfile.TemporaryDirectory() as folder:
            prefix = pathlib.Path(folder)
            subprocess.run(["cmake", "--install", Binary.build_dir, "--prefix", folder],
                           check=True, stdout=subprocess.DEVNULL)
            if Binary.is_windows():  # one folder, as the .zip holds it
                installed, docs, readme = prefix / "coaxzo.exe", prefix, "README.txt"
                self.assertTrue((prefix / "LICENSE.txt").is_file())
            else:
                installed, docs, readme = (prefix / "bin" / pathlib.Path(Binary.path).name,
                                           prefix / "share/doc/coaxzo", "README.md")
                self.assertTrue((prefix / "share/man/man1/coaxzo.1").is_file())
            if Binary.is_windows():
                self.assertEqual((docs / readme).read_bytes(),
                                 (ROOT / "docs/README-windows.txt").read_bytes())
            else:
                self.assert_a_users_readme(docs / readme, installed)
            for readings in (ROOT / "examples").iterdir():
                self.assertEqual((docs / "examples" / readings.name).read_bytes(),
                                 readings.read_bytes())
            example = ROOT / "examples" / "rg6_100ft.txt"
            self.assertEqual(transcript_lines(example, Binary.runner + [str(installed)]),
                             transcript_lines(example))
            # Every document and picture the installed guide links to is
            # installed beside it.
            if not Binary.is_windows():
                for guide_file in [docs / "README.md"] + list((docs / "docs").glob("*.md")):
                    for link in re.findall(r"\]\(([^)#:]+)\)", guide_file.read_text()):
                        self.assertTrue((guide_file.parent / link).is_file(),
                                        "%s links %s" % (guide_file.name, link))
            # Nothing goes outside the prefix.
            manifest = pathlib.Path(Binary.build_dir) / "install_manifest.txt"
            for installed_file in manifest.read_text().split():
                self.assertTrue(pathlib.Path(installed_file).is_relative_to(prefix),
                                installed_file)

    def assert_a_users_readme(self, readme, installed):
        """The installed README is the user's: the source's README with
        its source-tree parts left out, no build step or path the package
        lacks, and its example command runs as it stands in the installed
        folder, giving the results the README quotes."""
        text = readme.read_text()
        self.assertEqual(readme_results(text), readme_results((ROOT / "README.md").read_text()))
        for source_only in ("cmake", "./build", "tests/", "apt-get", "source only",
                            "installed:", "(docs/building.md)", "(docs/developers.md)"):
            self.assertNotIn(source_only, text)
        self.assertIn("## Where it is", text)
        (command,) = re.findall(r"(?m)^    cd /usr/share/doc/coaxzo && (coaxzo < \S+)$", text)
        done = subprocess.run(Binary.runner + [str(installed)],
                              stdin=(readme.parent / command.split("< ")[1]).open("rb"),
                              capture_output=True, check=True)
        (quoted,) = [lines for path, lines in readme_results(text)
                     if path == command.split("< ")[1]]
        for line in quoted.splitlines():
            self.assertIn(line.encode(), done.stdout)


if __name__ == "__main__":
    unittest.main(argv=Binary.parse_args())
