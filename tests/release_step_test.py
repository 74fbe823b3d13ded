"""The release step makes packages from the committed sources only: in a
copy of the project with a change not committed, or a new file, it stops
before building anything and names what differs.

Usage: python3 tests/release_step_test.py
"""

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


if __name__ == "__main__":
    unittest.main()
