"""The README's and docs/page.md's pictures, made anew from the current page:
the companion's browser test takes them (the worked example on a desktop
and a phone held upright, the helpers, the sweep files' part on both, the
analyzer on USB, a V2 calibrated on its port, and the cable in time) in
the build folder, and this copies them into docs/, each with the figures
its page showed written into it (a PNG text chunk), so that the companion's
test can tell a picture that no longer shows today's page.

Usage: python3 tests/make_pictures.py --page build/web/coaxzo.html --binary build/release/coaxzo
"""

import argparse
import json
import pathlib
import subprocess
import sys
import zlib

HERE = pathlib.Path(__file__).resolve().parent
DOCS = HERE.parent / "docs"
PICTURES = {"screenshot-desktop.png": "web_desktop.png", "screenshot-phone.png": "web_phone.png",
            "screenshot-phone-results.png": "web_phone_results.png",
            "screenshot-helpers.png": "web_helpers.png", "screenshot-sweeps.png": "web_sweeps.png",
            "screenshot-sweeps-phone.png": "web_sweeps_phone.png",
            "screenshot-analyzer.png": "web_analyzer.png",
            "screenshot-analyzer-v2.png": "web_analyzer_v2.png", "screenshot-time.png": "web_time.png"}
KEYWORD = b"coaxzo figures"


def shot_figures(shot):
    """The figures the page showed when shot was taken (the driver's record)."""
    return json.loads(pathlib.Path(str(shot) + ".figures.json").read_text())


def picture_figures(picture):
    """The figures written into a picture when it was made; None if it has none."""
    data = pathlib.Path(picture).read_bytes()
    at = 8
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"tEXt" and body.startswith(KEYWORD + b"\0"):
            return body[len(KEYWORD) + 1:].decode("ascii").split()
        at += 12 + length
    return None


def with_figures(png, figures):
    """png with a text chunk of figures after its header chunk."""
    body = KEYWORD + b"\0" + " ".join(figures).encode("ascii")
    chunk = (len(body).to_bytes(4, "big") + b"tEXt" + body +
             zlib.crc32(b"tEXt" + body).to_bytes(4, "big"))
    header_end = 8 + 12 + int.from_bytes(png[8:12], "big")
    return png[:header_end] + chunk + png[header_end:]


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--binary", required=True)
    args = parser.parse_args()
    subprocess.run([sys.executable, str(HERE / "web_companion_test.py"), "--page", args.page,
                    "--binary", args.binary, "Companion.test_screenshots_were_taken"],
                   check=True)
    shots = pathlib.Path(args.page).resolve().parent
    for shot, picture in PICTURES.items():
        (DOCS / picture).write_bytes(with_figures((shots / shot).read_bytes(),
                                                  shot_figures(shots / shot)))
        print("docs/" + picture)
