"""The list (docs/page.md) of the cables the page names a cable from, made from
the table itself (analysis/cables.csv), with the source of each row's
figures. Prints the Markdown table that docs/page.md shows; the docs test
checks that the two agree.

Usage: python3 tests/cable_list.py
"""

import csv
import pathlib
import sys

TABLE = pathlib.Path(__file__).resolve().parent.parent / "analysis" / "cables.csv"


def rows():
    lines = [line for line in TABLE.read_text().splitlines()
             if line and not line.startswith("#")]
    yield ("| line | Zo, ohm | measures, ohm | VF | dB/100 ft at 10 MHz | at 100 MHz "
           "| centre conductor | figures from |")
    yield "|---" * 8 + "|"
    for row in csv.DictReader(lines):
        yield "| %s | %s | %s | %s | %s | %s | %s | %s |" % (
            row["name"], row["zo_ohm"], row["measured_zo_ohm"], row["velocity_factor"],
            row["db_10mhz"], row["db_100mhz"], row["conductor"], row["source"])


if __name__ == "__main__":
    sys.stdout.write("\n".join(rows()) + "\n")
