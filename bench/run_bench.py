#!/usr/bin/env python3
"""Benchmarks of the release binary: peak memory on huge inputs against a
normal session, the speed of reading a 100 MB line against wc -l, and the
instruction count of a whole scripted session against a minimal C program
that prints the same transcript.

Usage: python3 bench/run_bench.py   (builds build/release first)
"""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
BINARY = ROOT / "build" / "release" / "coaxzo"
SESSION = "15\n10\n20\n\n\n\n25\n0\n100\n0\n32.808333\n7\n1.5\n"


def build():
    subprocess.run(["cmake", "--preset", "release"], cwd=ROOT, check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "release"], cwd=ROOT, check=True,
                   stdout=subprocess.DEVNULL)


def run_measured(argv, stdin_path):
    """Runs argv with stdin from a file and stdout to /dev/null; returns
    (seconds, peak resident KiB, exit status). GNU time reports the peak of
    the program alone, not of the process that started it."""
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as null:
        start = time.perf_counter()
        done = subprocess.run(["/usr/bin/time", "-f", "%M", *argv], stdin=stdin, stdout=null,
                              stderr=subprocess.PIPE, text=True)
        elapsed = time.perf_counter() - start
    return elapsed, int(done.stderr.split()[-1]), done.returncode


def best_of(runs, argv, path):
    results = [run_measured(argv, path) for _ in range(runs)]
    return min(r[0] for r in results), max(r[1] for r in results), results[0][2]


def write(path, *pieces):
    with open(path, "w") as f:
        for piece in pieces:
            f.write(piece)


def answers(**replace):
    """The normal session's answers, with some of them replaced."""
    lines = SESSION.split("\n")
    for index, text in replace.items():
        lines[int(index[1:])] = text
    return "\n".join(lines)


def memory_cases(tmp):
    mb = 100 * 1024 * 1024
    # Answers by line: 0 f0, 3 the pause after the results, 7 the first
    # dial reading, 12 the loss reading.
    cases = {
        "normal session": [SESSION],
        "100 MB line at a pause": [answers(a3="x" * mb)],
        "10,000,000 blank lines, then a number": ["\n" * 10_000_000, SESSION],
        "1 + 5,000,000 zeros + e-5000000": [answers(a12="1" + "0" * 5_000_000 + "e-5000000")],
        "0. + 5,000,000 zeros + 1": [answers(a7="0." + "0" * 5_000_000 + "1")],
    }
    paths = {}
    for i, (name, pieces) in enumerate(cases.items()):
        paths[name] = tmp / ("case%d.txt" % i)
        write(paths[name], *pieces)
    return paths


def instructions(argv, stdin_path):
    """Instructions executed by a whole run, counted by callgrind."""
    with open(stdin_path, "rb") as stdin:
        done = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                               *argv], stdin=stdin, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, text=True, check=True)
    for line in done.stderr.splitlines():
        if "Collected" in line:
            return int(line.split(":")[1].replace(",", "").strip())
    raise RuntimeError("callgrind printed no count")


def minimal_c_program(tmp, transcript, static):
    """Compiles a C program that prints exactly transcript with one fputs."""
    literal = "".join("\\%03o" % b if b < 32 or b > 126 or b in (34, 63, 92) else chr(b)
                      for b in transcript)
    source = tmp / "minimal.c"
    source.write_text('#include <stdio.h>\nint main(void) { fputs("%s", stdout); return 0; }\n'
                      % literal)
    exe = tmp / ("minimal_static" if static else "minimal")
    subprocess.run(["cc", "-O2", *(["-static"] if static else []), "-o", str(exe), str(source)],
                   check=True)
    return exe


def main():
    build()
    tmp = pathlib.Path(tempfile.mkdtemp(prefix="coaxzo-bench-"))
    try:
        paths = memory_cases(tmp)
        print("Peak resident memory (KiB) and time, release binary")
        normal_rss = None
        for name, path in paths.items():
            seconds, rss, status = best_of(3, [str(BINARY)], path)
            normal_rss = normal_rss or rss
            size = path.stat().st_size
            print("  %-40s %8d KiB (%.2fx normal)  %7.3f s  input %9d bytes  status %d"
                  % (name, rss, rss / normal_rss, seconds, size, status))

        line_case = paths["100 MB line at a pause"]
        ours, _, _ = best_of(5, [str(BINARY)], line_case)
        wc, _, _ = best_of(5, ["wc", "-l"], line_case)
        print("\nReading the 100 MB line: coaxzo %.3f s, wc -l %.3f s: %.2f of wc's speed"
              " (target at least 0.5)" % (ours, wc, wc / ours))

        if shutil.which("valgrind"):
            session = tmp / "session.txt"
            write(session, SESSION)
            transcript = subprocess.run([str(BINARY)], input=SESSION.encode(),
                                        stdout=subprocess.PIPE, check=True).stdout
            ours = instructions([str(BINARY)], session)
            print("\nInstructions for a whole scripted session (callgrind):")
            print("  coaxzo                                 %8d" % ours)
            for static in (False, True):
                exe = minimal_c_program(tmp, transcript, static)
                theirs = instructions([str(exe)], session)
                print("  minimal C program, %-19s %8d  ratio %.2f%s"
                      % ("statically linked" if static else "dynamically linked", theirs,
                         ours / theirs, " (target at most 1.5)" if not static else ""))
        else:
            print("\nvalgrind not found: instruction counts skipped")
    finally:
        shutil.rmtree(tmp)
    return 0


if __name__ == "__main__":
    sys.exit(main())
