"""Whole sessions: readings piped into the real binary, the transcript and the
exit status compared with what the screens must show."""

import fcntl
import os
import pathlib
import subprocess
import sys
import threading
import time
import tty
import unittest

from screens import (ATTENUATION_REFUSED, CLEAR, FN_NOT_POSITIVE, NOT_STRADDLED, PAUSE,
                     RESONANCE_PROMPTS, TITLE, TOO_FAR_APART, VF_NOT_CALCULABLE, Binary,
                     bridge_prompts, electrical_length, impedances, loss, loss_not_calculable,
                     loss_prompt, menu, OUTPUT_LIMIT, run, session_timeout, velocity_factor,
                     zo, zo_not_calculable)

# fn = 10, f0 = 15, fn+2 = 20: two quarter wavelengths at 10 MHz, one
# wavelength at 20 MHz, bridge readings at 12.5 and 17.5 MHz.
LINE_15 = "15\n10\n20\n\n\n\n"
LENGTH_15 = electrical_length("2.000", "10.000", "20.000", "0.750", "270.000", "15.000")
BRIDGE_15 = bridge_prompts("12.500", "17.500")
MENU_20 = menu(["10.000", "20.000", "30.000", "40.000", "50.000"])
START_15 = TITLE + RESONANCE_PROMPTS + LENGTH_15 + BRIDGE_15

# 25 + j0 and 100 + j0: Zo = 50 + j0, and 10 m of line gives VF 0.6671.
ZO_50 = "25\n0\n100\n0\n"
AFTER_ZO_50 = (impedances(("25.000", " 0.000"), ("100.000", " 0.000"))
               + zo("15.000", "50.000", " 0.000"))

LARGEST = "%.3f" % sys.float_info.max
HUGE = "%.3f" % 1e100


class Session(unittest.TestCase):
    def play(self, readings, status, args=(), timeout=None):
        """Runs a session; status is the exit status, or a tuple of those allowed."""
        out, code, err = run(readings, args, timeout=timeout)
        self.assertIn(code, status if isinstance(status, tuple) else (status,), "exit status")
        self.assertEqual(err, "")
        for word in ("inf", "nan"):
            self.assertNotIn(word, out.lower())
        return out


class WorkedExamples(Session):
    def test_whole_run_to_the_loss(self):
        out = self.play(LINE_15 + ZO_50 + "32.808333\n7\n1.5\n", 0)
        self.assertEqual(out, START_15 + AFTER_ZO_50 + velocity_factor("0.6671") + MENU_20
                         + loss_prompt("70.000") + loss("70.000", " 0.794"))

    def test_arguments_are_ignored(self):
        readings = LINE_15 + ZO_50 + "32.808333\n7\n1.5\n"
        self.assertEqual(self.play(readings, 0, args=["--help", "-x"]), self.play(readings, 0))

    def test_fourteen_megahertz_line(self):
        out = self.play("14.2\n14.0\n15.0\n\n\n\n50\n-139.5\n50\n-144.5\n", 1)
        self.assertTrue(out.startswith(
            TITLE + RESONANCE_PROMPTS
            + electrical_length("28.000", "14.000", "2.000", "7.100", "2556.000", "14.200")
            + bridge_prompts("13.950", "14.450")
            + impedances(("50.000", "-10.000"), ("50.000", "-10.000"))
            + zo("14.200", "50.000", "-10.000")), out)

    def test_count_not_rounded_to_whole_quarter_waves(self):
        # Input ends after the first pause: every later read returns at once,
        # Zo and the loss cannot be had, and the run ends with status 1.
        out = self.play("15\n10\n21\n\n", 1)
        self.assertEqual(
            out, TITLE + RESONANCE_PROMPTS
            + electrical_length("1.818", "10.000", "22.000", "0.682", "245.455", "15.000")
            + bridge_prompts("12.250", "17.750")
            + impedances((" 0.000", " 0.000"), (" 0.000", " 0.000"))
            + zo_not_calculable("15.000") + velocity_factor("0.0000") + ATTENUATION_REFUSED)

    def test_impedance_readings(self):
        cases = {
            "reactive halves cancel": ("40\n250\n40\n-350\n", ("40.000", "20.000"),
                                       ("40.000", "-20.000"), ("44.721", " 0.000")),
            "negative reactance": ("50\n-125\n50\n-175\n", ("50.000", "-10.000"),
                                   ("50.000", "-10.000"), ("50.000", "-10.000")),
            "exact ties to even": ("0.0625\n2.34375\n0.0625\n3.28125\n", (" 0.062", " 0.188"),
                                   (" 0.062", " 0.188"), (" 0.062", " 0.188")),
            "conjugates, no fused multiply-add": ("40.1\n128.75\n40.1\n-180.25\n",
                                                  ("40.100", "10.300"), ("40.100", "-10.300"),
                                                  ("41.402", " 0.000")),
            "Zo that prints as 0.001": ("0.0006\n0\n0.0006\n0\n", (" 0.001", " 0.000"),
                                        (" 0.001", " 0.000"), (" 0.001", " 0.000")),
        }
        for name, (readings, zf1, zf2, (ro, xo)) in cases.items():
            with self.subTest(name):
                out = self.play(LINE_15 + readings + "32.808333\nq\n", 0)
                self.assertEqual(out, START_15 + impedances(zf1, zf2) + zo("15.000", ro, xo)
                                 + velocity_factor("0.6671") + MENU_20)

    def test_loss_readings(self):
        cases = {
            "ten metres, seven half waves": ("32.808333\n7\n1.5\n", "0.6671", "70.000",
                                             " 0.794"),
            "hundred feet": ("100\n1\n2\n", "2.0334", "10.000", " 0.348"),
            "blanks before the choice": ("100\n  3\n2\n", "2.0334", "30.000", " 0.348"),
            "first character counts": ("100\n12\n2\n", "2.0334", "10.000", " 0.348"),
            "unreadable resistance": ("100\n9\nx\n", "2.0334", "90.000", " 0.000"),
        }
        for name, (readings, velf, floss, db) in cases.items():
            with self.subTest(name):
                out = self.play(LINE_15 + ZO_50 + readings, 0)
                self.assertEqual(out, START_15 + AFTER_ZO_50 + velocity_factor(velf) + MENU_20
                                 + loss_prompt(floss) + loss(floss, db))


class RoundingBoundaries(Session):
    def test_figures_next_to_a_rounding_boundary(self):
        # 100 ft with fn+2 just above 20 MHz: the velocity factor and the
        # menu frequencies sit next to a rounding boundary, where a constant
        # off in its last digits changes a printed digit.
        cases = {
            "20.00025": ("269.993", "2.0334", ["10.000", "20.000", "30.001", "40.001", "50.001"]),
            "20.00049": ("269.987", "2.0335", ["10.000", "20.001", "30.001", "40.002", "50.002"]),
        }
        for fnplus2, (degrees, velf, frequencies) in cases.items():
            with self.subTest(fnplus2):
                out = self.play("15\n10\n%s\n\n\n\n%s100\nq\n" % (fnplus2, ZO_50), 0)
                self.assertEqual(out, TITLE + RESONANCE_PROMPTS
                                 + electrical_length("2.000", "10.000", "20.001", "0.750",
                                                     degrees, "15.000")
                                 + BRIDGE_15 + AFTER_ZO_50 + velocity_factor(velf)
                                 + menu(frequencies))

    def test_velocity_factor_next_to_a_rounding_boundary(self):
        # At one wavelength at 20 MHz: 32.8098 ft gives VF 0.66715014, a part
        # in 3,000,000 above the boundary between 0.6671 and 0.6672; 32.809793201
        # ft lies closer still, a part in 10^9 above it with the program's
        # 3.141592654 and below it with pi to full precision.
        for feet in ("32.8098", "32.809793201"):
            with self.subTest(feet):
                out = self.play(LINE_15 + ZO_50 + feet + "\nq\n", 0)
                self.assertEqual(out, START_15 + AFTER_ZO_50 + velocity_factor("0.6672")
                                 + MENU_20)


class Rejections(Session):
    def test_entries_turned_down_start_a_fresh_pass(self):
        cases = {
            "fn equals f0": ("15\n15\n20\n", NOT_STRADDLED),
            "f0 equals fn+2": ("15\n10\n15\n", NOT_STRADDLED),
            "reversed": ("15\n20\n10\n", NOT_STRADDLED),
            "fn zero": ("15\n0\n20\n", FN_NOT_POSITIVE),
            "fn negative": ("15\n-5\n20\n", FN_NOT_POSITIVE),
            "f1 below zero": ("2\n1\n21\n", TOO_FAR_APART),
            "f1 zero": ("2\n1\n9\n", TOO_FAR_APART),
            "length not finite": ("1\n1e-300\n1e300\n", TOO_FAR_APART),
            "f2 beyond the range": ("1.65e308\n2.1e-16\n1.69e308\n", TOO_FAR_APART),
            "text after fn": ("15\n10 MHz\n", NOT_STRADDLED),
        }
        # The fresh pass meets the end of input, so its zeroed record fails
        # the straddle test and the program ends with status 1.
        second_pass = TITLE + RESONANCE_PROMPTS + NOT_STRADDLED + PAUSE
        for name, (readings, message) in cases.items():
            with self.subTest(name):
                out = self.play(readings, 1)
                self.assertEqual(out, TITLE + RESONANCE_PROMPTS + message + PAUSE + second_pass)

    def test_fresh_pass_after_rejection_completes(self):
        out = self.play("15\n20\n10\n" + LINE_15 + ZO_50 + "32.808333\n7\n1.5\n", 0)
        self.assertEqual(out, TITLE + RESONANCE_PROMPTS + NOT_STRADDLED + PAUSE + START_15
                         + AFTER_ZO_50 + velocity_factor("0.6671") + MENU_20
                         + loss_prompt("70.000") + loss("70.000", " 0.794"))

    def test_no_input_at_all(self):
        self.assertEqual(self.play("", 1), TITLE + RESONANCE_PROMPTS + NOT_STRADDLED + PAUSE)


class PendingInput(Session):
    def test_two_numbers_on_one_line_answer_two_prompts(self):
        out = self.play("14.2\n14.0 15.0\n\n", 1)
        self.assertIn(electrical_length("28.000", "14.000", "2.000", "7.100", "2556.000",
                                        "14.200"), out)

    def test_unit_after_frequency_of_interest_is_left_for_the_pause(self):
        out = self.play("15 MHz\n10\n20\n", 1)
        self.assertTrue(out.startswith(TITLE + RESONANCE_PROMPTS + LENGTH_15), out)


class Menu(Session):
    def test_quit_words(self):
        for answer in ("Q", "q", "Quit", "quit", "   q"):
            with self.subTest(answer):
                out = self.play(LINE_15 + ZO_50 + "32.808333\n" + answer + "\n", 0)
                self.assertEqual(out, START_15 + AFTER_ZO_50 + velocity_factor("0.6671")
                                 + MENU_20)

    def test_answer_choosing_nothing_asks_again(self):
        answers = ["", "0", "\t5", "z", " " * 19 + "5", "\u00bd"]
        out = self.play(LINE_15 + ZO_50 + "32.808333\n" + "\n".join(answers) + "\n2\n1.5\n", 0)
        # (a byte above 0x7F, here in "\u00bd" as UTF-8, is a character like
        # any other, not the end of input)
        asked = (MENU_20 + CLEAR) * len(answers) + MENU_20
        self.assertEqual(out, START_15 + AFTER_ZO_50 + velocity_factor("0.6671") + asked
                         + loss_prompt("20.000") + loss("20.000", " 0.794"))

    def test_readings_file_with_cr_lf_and_a_ctrl_z_byte(self):
        # A file written on Windows: every line ends in CR LF, which reads as
        # LF does (CR is white space before a number and ignored at the
        # menu), and a Ctrl-Z byte is an ordinary character, here an answer
        # that chooses nothing, not the end of the file.
        readings = (LINE_15 + ZO_50 + "32.808333\n\x1a\n7\n1.5\n").replace("\n", "\r\n")
        out = self.play(readings, 0)
        self.assertEqual(out, START_15 + AFTER_ZO_50 + velocity_factor("0.6671") + MENU_20
                         + CLEAR + MENU_20 + loss_prompt("70.000") + loss("70.000", " 0.794"))

    def test_input_ending_at_the_menu(self):
        out = self.play(LINE_15 + ZO_50 + "32.808333\nx", 1)
        self.assertEqual(out, START_15 + AFTER_ZO_50 + velocity_factor("0.6671") + MENU_20
                         + CLEAR + MENU_20)


class ResultsThatCannotBeCalculated(Session):
    def test_results_that_cannot_be_calculated(self):
        cases = {
            "zero impedance": ("0\n0\n0\n0\n32.808333\n",
                               impedances((" 0.000", " 0.000"), (" 0.000", " 0.000"))
                               + zo_not_calculable("15.000") + velocity_factor("0.6671")),
            "zero length": (ZO_50 + "0\n", AFTER_ZO_50 + velocity_factor("0.0000")),
            "length too long": (ZO_50 + "1e308\n", AFTER_ZO_50 + VF_NOT_CALCULABLE),
            # The screen showed a Zo or a velocity factor of zero; the loss
            # would divide by it.
            "purely inductive": ("0\n625\n0\n875\n32.808333\n",
                                 impedances((" 0.000", "50.000"), (" 0.000", "50.000"))
                                 + zo("15.000", " 0.000", "50.000") + velocity_factor("0.6671")),
            "purely capacitive": ("0\n-625\n0\n-875\n32.808333\n",
                                  impedances((" 0.000", "-50.000"), (" 0.000", "-50.000"))
                                  + zo("15.000", " 0.000", "-50.000") + velocity_factor("0.6671")),
            "length that prints as zero": (ZO_50 + "1e-10\n", AFTER_ZO_50 + velocity_factor("0.0000")),
            # Z as written overflows where hypot would not: no Zo, and no
            # attenuation test on a Zo left over from the product.
            "product beyond the range": ("1e100\n0\n1e100\n0\n32.808333\n",
                                         impedances((HUGE, " 0.000"), (HUGE, " 0.000"))
                                         + zo_not_calculable("15.000") + velocity_factor("0.6671")),
        }
        for name, (readings, screens) in cases.items():
            with self.subTest(name):
                out = self.play(LINE_15 + readings + "7\n", 1)
                self.assertEqual(out, START_15 + screens + ATTENUATION_REFUSED)

    def test_refusal_thresholds(self):
        # The attenuation test is refused just where the screen showed a Zo
        # of 0.000 or a velocity factor of 0.0000, and not a step further:
        # a Zo of exactly 0.0005 shows as 0.001, a velocity factor of 0.0003
        # as itself, and a negative length as a negative velocity factor.
        asked = MENU_20 + loss_prompt("70.000")
        cases = {
            "Ro exactly 0.0005": ("0.0005\n0\n0.0005\n0\n32.808333\n7\n1.5\n", 0,
                                  impedances((" 0.001", " 0.000"), (" 0.001", " 0.000"))
                                  + zo("15.000", " 0.001", " 0.000") + velocity_factor("0.6671")
                                  + asked + loss("70.000", "79444.121")),
            "Ro 0.0001, shown as 0.000": ("0.0001\n0\n0.0001\n0\n32.808333\n7\n1.5\n", 1,
                                          impedances((" 0.000", " 0.000"), (" 0.000", " 0.000"))
                                          + zo("15.000", " 0.000", " 0.000")
                                          + velocity_factor("0.6671") + ATTENUATION_REFUSED),
            "VF 0.0003": (ZO_50 + "0.015\n1\n2\n", 0,
                          AFTER_ZO_50 + velocity_factor("0.0003") + MENU_20
                          + loss_prompt("10.000") + loss("10.000", "2316.826")),
            "negative length": (ZO_50 + "-100\n7\n2\n", 0,
                                AFTER_ZO_50 + velocity_factor("-2.0334") + MENU_20
                                + loss_prompt("70.000") + loss("70.000", "-0.348")),
        }
        for name, (readings, status, screens) in cases.items():
            with self.subTest(name):
                self.assertEqual(self.play(LINE_15 + readings, status), START_15 + screens)

    def test_every_menu_frequency_must_be_finite(self):
        # 1 to 5 half waves are finite here, 9 would be beyond the double
        # range: the test is refused rather than named at an infinite
        # frequency.
        out = self.play("2e307\n1e307\n4e307\n\n\n\n25\n0\n100\n0\n1e-8\n9\n1\n", 1)
        self.assertTrue(out.endswith(PAUSE + ATTENUATION_REFUSED), out[-300:])

    def test_loss_that_cannot_be_calculated(self):
        out = self.play(LINE_15 + ZO_50 + "32.808333\n7\n1e308\n", 1)
        self.assertEqual(out, START_15 + AFTER_ZO_50 + velocity_factor("0.6671") + MENU_20
                         + loss_prompt("70.000") + loss_not_calculable("70.000"))

    def test_loss_printed_but_input_ran_out(self):
        out = self.play(LINE_15 + ZO_50 + "32.808333\n7\n", 1)
        self.assertTrue(out.endswith(loss_prompt("70.000") + loss("70.000", " 0.000")), out)

    def test_huge_dial_reading_held_at_largest_double_of_its_sign(self):
        # f1 = 0.125 MHz, so the dial reading 1e308 means 8e308 ohms.
        for dial, shown in (("1e308", LARGEST), ("-1e308", "-" + LARGEST)):
            with self.subTest(dial):
                out = self.play("0.15\n0.1\n0.2\n\n\n\n50\n%s\n50\n0\n" % dial, 1)
                self.assertIn(impedances(("50.000", shown), ("50.000", " 0.000"))
                              + zo_not_calculable(" 0.150"), out)


class InputEncodings(Session):
    def test_readings_files_saved_by_windows_editors(self):
        # Notepad's UTF-8 with a byte order mark, and what Windows
        # PowerShell 5.1 writes with > or Out-File: UTF-16 little-endian with
        # CR LF line ends (and big-endian, for completeness).
        examples = pathlib.Path(__file__).resolve().parent.parent / "examples"
        for example in sorted(examples.glob("*.txt")):
            plain = example.read_bytes()
            expected, status, _ = run(plain)
            text = plain.decode("ascii").replace("\n", "\r\n")
            variants = {
                "CR LF": text.encode("ascii"),
                "UTF-8 with BOM": b"\xef\xbb\xbf" + plain,
                "UTF-16 LE": b"\xff\xfe" + text.encode("utf-16-le"),
                "UTF-16 BE": b"\xfe\xff" + text.encode("utf-16-be"),
            }
            for name, readings in variants.items():
                with self.subTest(example=example.name, saved_as=name):
                    self.assertEqual(self.play(readings, status), expected)

    def test_marks_and_units_split_between_reads(self):
        # A pipe may deliver a byte order mark, or a UTF-16 unit, in pieces.
        plain = LINE_15 + ZO_50 + "32.808333\n7\n1.5\n"
        expected = self.play(plain, 0)
        utf16 = b"\xff\xfe" + plain.encode("utf-16-le")
        for name, pieces in {"UTF-8 mark": [b"\xef", b"\xbb", b"\xbf" + plain.encode()],
                             "UTF-16 mark": [b"\xff", utf16[1:]],
                             "UTF-16 mark alone": [b"\xff\xfe", utf16[2:]],
                             "UTF-16 unit": [utf16[:3], utf16[3:]]}.items():
            with self.subTest(name):
                proc = subprocess.Popen(Binary.command(), stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE)
                for piece in pieces:
                    proc.stdin.write(piece)
                    proc.stdin.flush()
                    time.sleep(0.2)
                proc.stdin.close()
                out = proc.stdout.read(OUTPUT_LIMIT).decode("latin-1")
                proc.stdout.close()
                self.assertEqual(proc.wait(timeout=session_timeout()), 0)
                self.assertEqual(out, expected)

    def test_a_utf16_unit_beyond_one_byte_is_not_a_digit(self):
        # "50′" (U+2032, the prime, as a word processor writes feet): the
        # unit's low byte is the digit 2, but the unit is not; the length
        # is 50 ft.
        example = pathlib.Path(__file__).resolve().parent.parent / "examples" / "rg58_50ft.txt"
        lines = example.read_text().split("\n")
        at = lines.index("50")
        lines[at] = "50\u2032"
        out = self.play(b"\xff\xfe" + "\r\n".join(lines).encode("utf-16-le"), (0, 1))
        self.assertIn("The Velocity Factor = 0.6642", out)

    def test_ctrl_z_is_an_ordinary_byte_in_a_file_even_first(self):
        # Only a console's line begun with Ctrl-Z ends input; in a file or
        # pipe 0x1A is text, at the start as anywhere else.
        rest = b"15\r\n\r\n10\r\n20\r\n"
        self.assertEqual(self.play(b"\x1a\r\n" + rest, (0, 1)),
                         self.play(b"x\r\n" + rest, (0, 1)))

    def test_a_mark_only_at_the_start(self):
        # Later in the input the same bytes are ordinary text: fn+2 is not a
        # number, so stays zero, and the entries are turned down.
        out = self.play(b"15\n10\n\xef\xbb\xbf20\n", 1)
        self.assertIn(NOT_STRADDLED, out)


class ReadErrors(unittest.TestCase):
    def test_input_that_cannot_be_read_ends_with_the_reason(self):
        directory = os.open(pathlib.Path(__file__).resolve().parent, os.O_RDONLY)
        try:
            started = time.monotonic()
            proc = subprocess.run(Binary.command(), stdin=directory, capture_output=True,
                                  timeout=session_timeout())
        finally:
            os.close(directory)
        self.assertEqual(proc.returncode, 1)
        self.assertLess(time.monotonic() - started, session_timeout())
        self.assertTrue(proc.stdout.decode("latin-1").startswith(TITLE))
        if Binary.is_windows() or Binary.is_web():  # the system's or node's words
            # One line: the words without the line end the system gives them.
            self.assertRegex(proc.stderr.decode("latin-1"),
                             r"^coaxzo: read error: [^\r\n]*\S\r?\n$")
        else:
            self.assertEqual(proc.stderr, b"coaxzo: read error: Is a directory\n")


class FuzzInputs(Session):
    def test_seeds_and_past_findings_end_cleanly(self):
        fuzz = pathlib.Path(__file__).resolve().parent.parent / "fuzz"
        inputs = sorted((fuzz / "corpus" / "session").iterdir())
        inputs += sorted(p for p in (fuzz / "regressions").iterdir() if p.suffix != ".md")
        self.assertTrue(inputs)
        for path in inputs:
            with self.subTest(path.name):
                self.play(path.read_bytes(), (0, 1), timeout=30)


class NonBlockingDescriptors(unittest.TestCase):
    """Descriptors handed over non-blocking, with a late writer on the input
    and a slow reader on the output: the whole transcript arrives, and the
    program waits for them instead of spinning."""

    def test_late_writer_and_slow_reader(self):
        if Binary.runner:
            self.skipTest("an emulator's own start-up would swamp the program's time")
        rejected = "15\n20\n10\n" * 6  # fresh passes make output beyond the pipe
        readings = (rejected + LINE_15 + ZO_50 + "32.808333\n7\n1.5\n").encode()
        in_read, in_write = os.pipe()
        out_read, out_write = os.pipe()
        fcntl.fcntl(out_write, fcntl.F_SETPIPE_SZ, 4096)  # the smallest pipe there is
        os.set_blocking(in_read, False)
        os.set_blocking(out_write, False)
        proc = subprocess.Popen(Binary.command(), stdin=in_read, stdout=out_write)
        os.close(in_read)
        os.close(out_write)

        def write_late():
            for at in range(0, len(readings), 4):
                time.sleep(0.05)
                os.write(in_write, readings[at:at + 4])
            os.close(in_write)

        writer = threading.Thread(target=write_late)
        started = time.monotonic()
        writer.start()
        out = b""
        with os.fdopen(out_read, "rb", buffering=0) as pipe:
            while chunk := pipe.read(512):
                out += chunk
                time.sleep(0.01)
                self.assertLess(len(out), OUTPUT_LIMIT)
        writer.join()
        _, status, usage = os.wait4(proc.pid, 0)
        proc.returncode = os.waitstatus_to_exitcode(status)
        elapsed = time.monotonic() - started
        self.assertEqual(proc.returncode, 0)
        self.assertEqual(out.decode("latin-1"), (TITLE + RESONANCE_PROMPTS + NOT_STRADDLED + PAUSE) * 6
                         + START_15 + AFTER_ZO_50 + velocity_factor("0.6671") + MENU_20
                         + loss_prompt("70.000") + loss("70.000", " 0.794"))
        # Spinning on a descriptor that is not ready would burn the whole
        # session's time; waiting costs almost none of it.
        self.assertGreater(elapsed, 0.5)
        self.assertLess(usage.ru_utime + usage.ru_stime, 0.2 * elapsed)


    def test_input_written_only_once_asked_for(self):
        # Each answer goes in only once the program has finished writing its
        # prompt and waits: a wait for input on the wrong event never ends.
        if Binary.runner:
            self.skipTest("an emulator's own start-up would swamp the program's time")
        answers = (LINE_15 + ZO_50 + "32.808333\n7\n1.5\n").split("\n")[:-1]
        in_read, in_write = os.pipe()
        os.set_blocking(in_read, False)
        proc = subprocess.Popen(Binary.command(), stdin=in_read, stdout=subprocess.PIPE)
        os.close(in_read)
        os.set_blocking(proc.stdout.fileno(), False)
        watchdog = threading.Timer(session_timeout(), proc.kill)
        watchdog.start()
        out = b""

        def asked(since):
            """Waits until the program has printed past since and then gone
            quiet for 50 ms: it has asked for the next answer."""
            nonlocal out
            deadline = time.monotonic() + session_timeout()
            quiet_since = time.monotonic()
            while len(out) <= since or time.monotonic() - quiet_since < 0.05:
                self.assertLess(time.monotonic(), deadline, "the program did not ask")
                chunk = proc.stdout.read()
                if chunk:
                    out += chunk
                    quiet_since = time.monotonic()
                time.sleep(0.005)

        for answer in answers:
            asked(len(out))
            os.write(in_write, (answer + "\n").encode())
        os.close(in_write)
        asked(len(out))
        status = proc.wait()
        watchdog.cancel()
        proc.stdout.close()
        self.assertEqual(status, 0)
        self.assertEqual(out.decode("latin-1"), START_15 + AFTER_ZO_50 + velocity_factor("0.6671")
                         + MENU_20 + loss_prompt("70.000") + loss("70.000", " 0.794"))

    # 30 rejected passes, then a whole run: far more output than a 4 KiB
    # pipe or a terminal's buffer holds while nobody reads it.
    PASSES = 30
    LATE_READINGS = ("15\n20\n10\n" * PASSES + LINE_15 + ZO_50 + "32.808333\n7\n1.5\n").encode()
    LATE_TRANSCRIPT = ((TITLE + RESONANCE_PROMPTS + NOT_STRADDLED + PAUSE) * PASSES
                       + START_15 + AFTER_ZO_50 + velocity_factor("0.6671") + MENU_20
                       + loss_prompt("70.000") + loss("70.000", " 0.794"))

    def write_to_late_reader(self, screen):
        """Runs the program on the late readings with screen, made
        non-blocking, as its output; returns it once its input is in."""
        if Binary.runner:
            self.skipTest("an emulator's own start-up would swamp the program's time")
        os.set_blocking(screen, False)
        proc = subprocess.Popen(Binary.command(), stdin=subprocess.PIPE, stdout=screen)
        os.close(screen)
        proc.stdin.write(self.LATE_READINGS)
        proc.stdin.close()
        watchdog = threading.Timer(session_timeout() + 1, proc.kill)
        watchdog.start()
        self.addCleanup(watchdog.cancel)
        time.sleep(1)
        return proc

    def test_output_read_a_second_late(self):
        # The program must wait for room in the pipe, neither spinning nor
        # losing its place in what it writes.
        out_read, out_write = os.pipe()
        fcntl.fcntl(out_write, fcntl.F_SETPIPE_SZ, 4096)
        proc = self.write_to_late_reader(out_write)
        out = b""
        with os.fdopen(out_read, "rb", buffering=0) as pipe:
            while chunk := pipe.read(65536):
                out += chunk
                self.assertLess(len(out), OUTPUT_LIMIT)
        _, status, usage = os.wait4(proc.pid, 0)
        proc.returncode = os.waitstatus_to_exitcode(status)
        self.assertEqual(proc.returncode, 0)
        self.assertEqual(out.decode("latin-1"), self.LATE_TRANSCRIPT)
        self.assertLess(usage.ru_utime + usage.ru_stime, 0.3)

    def test_output_to_a_terminal_read_late(self):
        # A terminal takes part of a write when its buffer is nearly full;
        # the rest must follow from where the part ended.
        main, screen = os.openpty()
        tty.setraw(screen)  # no line-end conversion: the bytes as written
        proc = self.write_to_late_reader(screen)
        out = b""
        while True:
            try:
                chunk = os.read(main, 65536)
            except OSError:  # the program has closed its end
                break
            if not chunk:
                break
            out += chunk
            self.assertLess(len(out), OUTPUT_LIMIT)
        os.close(main)
        self.assertEqual(proc.wait(), 0)
        self.assertEqual(out.decode("latin-1"), self.LATE_TRANSCRIPT)


class Output(unittest.TestCase):
    def test_full_output_reports_write_error(self):
        with open("/dev/full", "wb") as full:
            _, code, err = run(LINE_15 + ZO_50 + "32.808333\n7\n1.5\n", stdout=full)
        self.assertEqual(code, 1)
        if Binary.is_windows():  # the system's words, on its own line end
            self.assertRegex(err, r"^coaxzo: write error: \S.*\r\n$")
        else:
            self.assertEqual(err, "coaxzo: write error: No space left on device\n")

    def test_closed_pipe_ends_quietly(self):
        proc = subprocess.Popen(Binary.command(), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        proc.stdout.close()
        try:
            proc.stdin.write(b"15\n10\n20\n")
            proc.stdin.close()
        except BrokenPipeError:
            pass
        err = proc.stderr.read()
        proc.stderr.close()
        # SIGPIPE on POSIX systems; on Windows, and under node (which
        # ignores SIGPIPE), the program ends with status 1.
        quiet_end = 1 if Binary.is_windows() or Binary.is_web() else -13
        self.assertEqual(proc.wait(timeout=session_timeout()), quiet_end)
        self.assertEqual(err, b"")


if __name__ == "__main__":
    unittest.main(argv=Binary.parse_args())
