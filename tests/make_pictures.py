"""The README's and docs/page.md's pictures, made anew from the current page:
the companion's browser test takes them (the worked example on a desktop
and a phone held upright, the helpers, the sweep files' part on both) in
the build folder, and this copies them into docs/.

Usage: python3 tests/make_pictures.py --page build/web/coaxzo.html --binary build/release/coaxzo
"""

import argparse
import pathlib
import shutil
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
DOCS = HERE.parent / "docs"
PICTURES = {"screenshot-desktop.png": "web_desktop.png", "screenshot-phone.png": "web_phone.png",
            "screenshot-phone-results.png": "web_phone_results.png",
            "screenshot-helpers.png": "web_helpers.png", "screenshot-sweeps.png": "web_sweeps.png",
            "screenshot-sweeps-phone.png": "web_sweeps_phone.png"}

if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--binary", required=True)
    args = parser.parse_args()
    subprocess.run([sys.executable, str(HERE / "web_companion_test.py"), "--page", args.page,
                    "--binary", args.binary, "Companion"], check=True)
    shots = pathlib.Path(args.page).resolve().parent
    for shot, picture in PICTURES.items():
        shutil.copyfile(shots / shot, DOCS / picture)
        print("docs/" + picture)
