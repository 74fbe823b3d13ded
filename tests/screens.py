"""The program's screens as a user sees them, written out from its dialogue,
and a way to run the real binary on a readings file.

Numbers are passed in as the strings the screen must show, taken from worked
examples; nothing here recomputes what the program computes.
"""

import argparse
import os
import re
import shlex
import subprocess
import sys
import threading

CLEAR = "\n" * 25
PAUSE = "\n" * 6 + " " * 21 + "Please press ENTER " + CLEAR
TITLE = (CLEAR
         + "* Quorl's Program to Measure and Calculate the Zo of a Line - Ver 1.1 *\n"
         + "-" * 75 + "\n")

RESONANCE_PROMPTS = (
    "\n\n\nEnter the nominal frequency of interest for the cable (in MHz): " + CLEAR
    + "The following steps are best carried out with an SWR Analyzer,\n"
    + "such as the MFJ-259\n"
    + "\n\nTerminate the cable in a short circuit.\n" + PAUSE
    + "Measure the first frequency below the nominal frequency of interest \n"
    + "at which the cable presents a minimum R.\n"
    + "\n\n\n\n\nEnter that frequency, fn (in MHz):  " + CLEAR
    + "\n\n\n\n\nMeasure the next higher frequency above the frequency \n"
    + "of interest at which the cable presents a minimum R.\n"
    + "\n\n\n\nEnter that frequency, fn+2 (in MHz):  " + CLEAR)

NOT_STRADDLED = ("\n\n\nThe entries are in error. The two frequencies where R is minimum \n"
                 "should straddle the frequency of interest.\n")
FN_NOT_POSITIVE = "\n\n\nThe entries are in error. The frequency fn must be above zero.\n"
TOO_FAR_APART = ("\n\n\nThe entries are in error. The two frequencies where R is minimum \n"
                 "are too far apart for the frequency of interest.\n")


def electrical_length(n, fn, flambda, length, degrees, f0):
    """The accepted resonance screens, from "valid" to the pause after them."""
    return ("\n\n\nThe entries appear to be valid.\n" + PAUSE
            + "\n\n\nThe line is approximately %6s quarter wavelengths at %6s MHz\n" % (n, fn)
            + "\nThis cable is one wavelength long at %6s MHz.\n" % flambda
            + "\nThis cable is %6s wavelengths ( %6s degrees) long at %6s MHz.\n"
            % (length, degrees, f0)
            + PAUSE)


def bridge_prompts(f1, f2):
    """The impedance stage up to the two impedances."""
    return ("Terminate the cable in its nominal impedance (pure resistance).\n" + PAUSE
            + "The following steps are best carried out with a professional R-F Bridge,\n"
            + "such as the General Radio Model 1606.\n" + PAUSE
            + "At a frequency of %6s MHz, measure the input impedance of the cable.\n" % f1
            + "\n\n\n\n\n\nEnter the Resistance portion of the measurement in ohms:  " + CLEAR
            + "Enter the Reactance Dial reading (uncorrected and with sign): \n"
            + "\n\n\n\n\n(Note that the program will do the division by %6s Mhz)   " % f1
            + CLEAR
            + "At a frequency of %6s MHz, measure the input impedance of the cable.\n" % f2
            + "\n\n\n\n\nEnter the Resistance portion of the measurement in ohms:  " + CLEAR
            + "Enter the Reactance Dial reading (uncorrected and with sign): \n"
            + "\n\n\n\n\n(Note that the program will do the division by %6s Mhz)    " % f2
            + CLEAR)


def impedances(zf1, zf2):
    """The line with both measured impedances, each given as (R, X)."""
    return "\n\nZf1=%6s +j %6s     Zf2=%6s +j %6s    \n" % (zf1 + zf2)


def zo(f0, ro, xo):
    return "\n\nAt %6s MHz the Zo of the line is %6s +j %6s\n" % (f0, ro, xo) + PAUSE


def zo_not_calculable(f0):
    return ("\n\nAt %6s MHz the Zo of the line cannot be calculated from these readings.\n"
            % f0 + PAUSE)


VF_PROMPT = "\n\n\n\n\nEnter the length of the line (in feet) to calculate VF:   "


def velocity_factor(velf):
    return VF_PROMPT + "\n\n\n\n\nThe Velocity Factor = %4s \n\n\n\n" % velf + PAUSE


VF_NOT_CALCULABLE = (VF_PROMPT + "\n\n\n\n\nThe Velocity Factor cannot be calculated from this "
                     "length.\n\n\n\n" + PAUSE)

ATTENUATION_INTRO = "This test will determine the Attenuation Loss in dB per 100 ft.\n\n\n"
ATTENUATION_REFUSED = (ATTENUATION_INTRO + "The Attenuation cannot be calculated without the "
                       "line's Zo, length and velocity factor.\n")


def menu(frequencies):
    """The attenuation menu with its five frequencies, up to the prompt."""
    words = ["one    half wavelength ", "two    half wavelengths", "three  half wavelengths",
             "four   half wavelengths", "five   half wavelengths"]
    text = (ATTENUATION_INTRO
            + "The test must be made with a short circuited length of the coax\n"
            + "that is an integer number of half wavelengths. Pick the number\n"
            + "at which you will make the measurement, as follows:\n\n\n")
    for k, (word, f) in enumerate(zip(words, frequencies), start=1):
        text += "Enter %d for  %s (Frequency =   %6s MHz)" % (k, word, f)
        text += ", etc.\n" if k == 5 else "\n"
    return text + "\n\n\n\n\nEnter a number 1 through 9 or enter Q to Quit    "


def loss_prompt(floss):
    return (CLEAR
            + "At frequency = %6s MHz, measure the RF resistance with cable shorted.\n" % floss
            + "If measured X is > 0 then DECREASE frequency slightly\n"
            + "Or if measured X is < 0 then INCREASE frequency slightly\n"
            + "\n\n\n\n\nEnter the measured R in ohms   " + CLEAR)


def loss(floss, db):
    return "\n\n\n\n\nThe Attenuation at %6s MHz is %6s dB per 100 ft. \n" % (floss, db)


def loss_not_calculable(floss):
    return ("\n\n\n\n\nThe Attenuation at %6s MHz cannot be calculated from this reading. \n"
            % floss)


class Binary:
    """The coaxzo executable under test, named on the command line, and the
    command that runs it there (wine for a Windows build, qemu for another
    processor), if any."""
    path = None
    runner = []
    build_dir = None
    reference = None
    page = None

    @classmethod
    def command(cls):
        return [*cls.runner, cls.path]

    @classmethod
    def is_windows(cls):
        return cls.path.endswith(".exe")

    @classmethod
    def is_web(cls):
        """The WebAssembly build, run by node."""
        return cls.path.endswith(".cjs")

    @classmethod
    def parse_args(cls):
        parser = argparse.ArgumentParser()
        parser.add_argument("--binary", required=True)
        parser.add_argument("--runner", default="", help="command that runs the binary")
        parser.add_argument("--build-dir", help="the build folder, for the install test")
        parser.add_argument("--reference", help="the Linux x86-64 build, to compare with")
        parser.add_argument("--page", help="the page coaxzo.html, for the browser tests")
        args, rest = parser.parse_known_args()
        cls.build_dir = args.build_dir
        cls.reference = args.reference
        cls.page = args.page
        cls.path = os.path.abspath(args.binary)
        if cls.is_windows():
            os.environ.setdefault("WINEDEBUG", "-all")
        cls.runner = shlex.split(args.runner)
        return [sys.argv[0]] + rest


# No session prints anywhere near this much; a fault that loops printing
# would fill the disk.
OUTPUT_LIMIT = 1 << 22


def readme_results(readme_text):
    """The results the README quotes for each example readings file: pairs
    of the file's path (examples/...) and the quoted lines."""
    return re.findall(r"<!-- results of (\S+) -->\n```text\n(.*?)```", readme_text, re.S)


def session_timeout(command=None):
    """How long one session may take before it counts as hung: a session
    takes milliseconds, an emulator's or node's start-up up to a second."""
    command = command or Binary.command()
    emulated = len(command) > 1 or command[-1].endswith((".exe", ".cjs"))
    return 30 if emulated else 5


def bounded_output(stream, proc, limit=OUTPUT_LIMIT):
    """Reads stream to its end; kills proc and fails once it passes limit."""
    chunks, size = [], 0
    while chunk := stream.read1(65536):
        chunks.append(chunk)
        size += len(chunk)
        if size > limit:
            proc.kill()
            raise AssertionError("the program printed more than %d bytes" % limit)
    return b"".join(chunks)


def run(readings, args=(), stdout=subprocess.PIPE, timeout=None, command=None):
    """Runs the program on a readings file given as text or bytes, with
    bounded output and time; returns (transcript, exit status, standard
    error).

    Wine now and then fails a run for reasons of its own under parallel
    load (an empty output or a hang, about 1 run in 2,000), so a Windows
    build's run that shows nothing at all, or hangs, is tried once more.
    Every session prints its title, so an empty output is never a result."""
    command = command or Binary.command()
    timeout = timeout or session_timeout(command)
    if not (command[-1].endswith(".exe") and stdout == subprocess.PIPE):
        return run_once(readings, args, stdout, timeout, command)
    try:
        result = run_once(readings, args, stdout, timeout, command)
        if result[0]:
            return result
    except AssertionError as failure:
        if "ran past" not in str(failure):
            raise
    return run_once(readings, args, stdout, timeout, command)


def run_once(readings, args, stdout, timeout, command):
    """One run of the program, as run describes."""
    data = readings.encode() if isinstance(readings, str) else readings
    proc = subprocess.Popen(command + list(args), stdin=subprocess.PIPE, stdout=stdout,
                            stderr=subprocess.PIPE)
    timed_out = []
    timer = threading.Timer(timeout, lambda: (timed_out.append(True), proc.kill()))
    timer.start()
    err = []

    def feed():
        try:
            proc.stdin.write(data)
            proc.stdin.close()
        except (BrokenPipeError, ValueError):
            pass

    feeders = [threading.Thread(target=lambda: err.append(proc.stderr.read())),
               threading.Thread(target=feed)]
    for thread in feeders:
        thread.start()
    try:
        out = bounded_output(proc.stdout, proc) if stdout == subprocess.PIPE else b""
        status = proc.wait()
    finally:
        timer.cancel()
        proc.kill()
        for thread in feeders:
            thread.join()
        for stream in (proc.stdout, proc.stderr):
            if stream is not None:
                stream.close()
    if timed_out:
        raise AssertionError("the session ran past %s s" % timeout)
    return out.decode("latin-1"), status, b"".join(err).decode("latin-1")
