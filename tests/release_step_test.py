"""The release step makes packages from the committed sources only: in a
copy of the project with a change not committed, or a new file, it stops
before building anything and names what differs; from a source download
with no git, it dates the packages by the tree's newest file.

Usage: python3 tests/release_step_test.py
"""

import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCRIPT = ROOT / "cmake" / "make_dist.cmake"


def git(folder, *args):
    subprocess.run(["git", "-C", str(folder), *args], check=True, capture_output=True)


class ReleaseStep(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="coaxzo-release-"))
        (self.folder / "measurement").mkdir()
        (self.folder / "measurement" / "main.cpp").write_text("int main() {}\n")
        git(self.folder, "init", "-q")
        git(self.folder, "add", ".")
        git(self.folder, "-c", "user.name=test", "-c", "user.email=test@example.invalid",
            "commit", "-q", "-m", "first")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def release(self):
        return subprocess.run(["cmake", "-DSOURCE=%s" % self.folder, "-DGIT=git",
                               "-DOUT=%s" % (self.folder / "out"), "-P", str(SCRIPT)],
                              capture_output=True, text=True, timeout=60)

    def test_a_tree_with_uncommitted_changes_is_refused_by_name(self):
        for change, named in ((lambda: (self.folder / "measurement" / "main.cpp")
                               .write_text("int main() { return 1; }\n"), "measurement/main.cpp"),
                              (lambda: (self.folder / "new.cpp").write_text("\n"), "new.cpp")):
            with self.subTest(named):
                change()
                done = self.release()
                self.assertNotEqual(done.returncode, 0)
                self.assertIn("committed sources only", done.stderr)
                self.assertIn(named, done.stderr)
                self.assertFalse((self.folder / "out").exists())


    def test_a_source_download_is_dated_by_its_newest_file(self):
        # As git archive leaves it: no .git, every file at the commit's time.
        shutil.rmtree(self.folder / ".git")
        os.utime(self.folder / "measurement" / "main.cpp", (1766700000, 1766700000))
        (self.folder / "README.md").write_text("a guide\n")
        os.utime(self.folder / "README.md", (1766000000, 1766000000))
        done = subprocess.run(["cmake", "-DSOURCE=%s" % self.folder, "-DGIT=git",
                               "-DOUT=%s" % (self.folder / "out"), "-DDATE_ONLY=ON",
                               "-P", str(SCRIPT)], capture_output=True, text=True, timeout=60,
                              env={k: v for k, v in os.environ.items()
                                   if k != "SOURCE_DATE_EPOCH"})
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("No git repository", done.stdout)
        self.assertIn("Dated 1766700000", done.stdout)


if __name__ == "__main__":
    unittest.main()
