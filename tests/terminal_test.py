"""What only a terminal shows: the program in a pseudo-terminal, typed at as a
user would, waiting where it must and answering lines typed ahead in turn."""

import os
import pathlib
import pty
import re
import termios
import select
import tempfile
import time
import unittest

from screens import Binary, OUTPUT_LIMIT, run, session_timeout

QUIET = 0.4  # long enough to see that the program is waiting


def patience():
    """How long to wait for what the program should show: an emulator on a
    busy machine may take many seconds to start a program and draw."""
    return 4 * session_timeout()

# A Windows console draws the screen itself: under wine on a pseudo-terminal
# it sends control sequences and CR LF, and moves the cursor over trailing
# blanks instead of printing them. What the user sees is the text between.
CONTROL_SEQUENCE = re.compile(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b[()][0-9A-Za-z]|\r")


def drawn_text(output):
    return CONTROL_SEQUENCE.sub("", output)


class Terminal:
    """coaxzo running on the slave side of a pseudo-terminal."""

    def __init__(self, stdin=None, stdout=None, command=None):
        """stdin or stdout, if given, is a descriptor the program reads or
        writes instead of the terminal (as with coaxzo < readings.txt, or
        coaxzo | tee log); command, if given, runs instead of Binary's."""
        command = command or Binary.command()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            for fd, replacement in ((0, stdin), (1, stdout)):
                if replacement is not None:
                    os.dup2(replacement, fd)
            os.execvp(command[0], command)
        self.seen = ""  # what came since the last text expected
        self.log = ""  # everything that came
        self.total = 0

    def type(self, keys):
        if Binary.is_windows():
            # A console's ENTER key is CR, and must reach wine as CR, not
            # turned into LF by the pseudo-terminal; Ctrl-Z must reach it as
            # a key, not stop it as the pseudo-terminal's suspend key.
            keys = keys.replace("\n", "\r")
            attributes = termios.tcgetattr(self.fd)
            attributes[0] &= ~termios.ICRNL
            attributes[3] &= ~termios.ISIG
            termios.tcsetattr(self.fd, termios.TCSANOW, attributes)
        os.write(self.fd, keys.encode())

    def read_for(self, seconds):
        """Collects output for a while; returns what came."""
        came = ""
        end = time.monotonic() + seconds
        while (left := end - time.monotonic()) > 0:
            ready, _, _ = select.select([self.fd], [], [], left)
            if not ready:
                break
            try:
                chunk = os.read(self.fd, 4096).decode("latin-1")
            except OSError:
                break
            if not chunk:
                break
            came += chunk
        self.total += len(came)
        if Binary.is_windows():
            came = drawn_text(came)
        self.seen += came
        self.log += came
        if self.total > OUTPUT_LIMIT:
            raise AssertionError("the program printed more than %d bytes" % OUTPUT_LIMIT)
        return came

    def expect(self, text, timeout=None):
        """Waits until text has appeared since the last expect."""
        timeout = timeout or patience()
        if Binary.is_windows():
            text = text.rstrip(" ")
        end = time.monotonic() + timeout
        while text not in self.seen and time.monotonic() < end:
            self.read_for(0.05)
        if text not in self.seen:
            raise AssertionError("never saw %r; last output: %r" % (text, self.seen[-300:]))
        self.seen = self.seen[self.seen.index(text) + len(text):]

    def stays_quiet(self):
        """True when the program has printed nothing beyond the last text
        expected, and prints nothing more for a while: it is waiting."""
        return (self.seen + self.read_for(QUIET)).strip(" \r\n") == ""

    def still_running(self):
        """True while the program has not ended; its status is kept."""
        if getattr(self, "status", None) is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
        return getattr(self, "status", None) is None

    def exit_status(self, timeout=None):
        timeout = timeout or patience()
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            self.read_for(0.05)
            if not self.still_running():
                return self.status
        os.kill(self.pid, 9)
        raise AssertionError("program did not end")

    def close(self):
        try:
            os.kill(self.pid, 9)
            os.waitpid(self.pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass
        os.close(self.fd)


F0_PROMPT = "(in MHz): "
ENTER = "Please press ENTER "
FN_PROMPT = "fn (in MHz):  "
FN2_PROMPT = "fn+2 (in MHz):  "


class Keyboard(unittest.TestCase):
    def setUp(self):
        self.term = Terminal()
        self.addCleanup(self.term.close)

    def assert_waits_at_pause(self, why=None):
        """The pause is on screen and nothing typed so far has ended it."""
        self.term.expect(ENTER)
        self.assertTrue(self.term.stays_quiet(), why)

    def reach_fn_prompt(self, f0):
        """Answers f0 and the short-circuit pause."""
        self.term.expect(F0_PROMPT)
        self.term.type(f0 + "\n")
        self.assert_waits_at_pause("the pause took the number's own line end")
        self.term.type("\n")
        self.term.expect(FN_PROMPT)

    def test_pause_after_a_number_waits_for_its_own_enter(self):
        self.reach_fn_prompt("15")

    def test_pause_after_a_line_longer_than_one_read_still_waits(self):
        # 78 characters: the whole line is the one last received, however
        # the program reads it, and the pause drops all of it.
        self.reach_fn_prompt("15 " + "x" * 75)

    def test_lines_typed_ahead_are_answered_in_turn(self):
        t = self.term
        t.expect(F0_PROMPT)
        t.type("15\n\n10\n20\n")
        t.expect(FN2_PROMPT)
        t.expect("The entries appear to be valid.")
        self.assert_waits_at_pause("the pause took 20's line end")
        t.type("\n")
        t.expect("The line is approximately  2.000 quarter wavelengths at 10.000 MHz")
        self.assert_waits_at_pause()

    def test_text_that_is_not_a_number_is_dropped_by_the_next_pause(self):
        t = self.term
        self.reach_fn_prompt("15")
        t.type("abc\n")  # fails fn, and at once fn+2 on the same text
        t.expect(FN2_PROMPT)
        t.expect("should straddle the frequency of interest.")
        self.assert_waits_at_pause("the pause read the rest of the bad line")
        t.type("\n")
        self.reach_fn_prompt("14.2")  # a fresh pass, with nothing of "abc" left

    def test_two_numbers_on_one_line_answer_without_waiting(self):
        t = self.term
        self.reach_fn_prompt("14.2")
        t.type("14.0 15.0\n")
        t.expect(FN2_PROMPT)
        t.expect("The entries appear to be valid.")

    def test_ctrl_d_ends_the_run(self):
        t = self.term
        t.expect(F0_PROMPT)
        t.type("15\n")
        t.expect(ENTER)
        # End of input, after which no read waits again: Ctrl-D on a
        # terminal, Ctrl-Z and ENTER on a Windows console.
        t.type("\x1a\r" if Binary.is_windows() else "\x04")
        t.expect("should straddle the frequency of interest.")
        if Binary.is_windows():
            # Under wine the program has a console window of its own, which
            # waits for ENTER before it closes, the input ended or not.
            t.expect("close this window.")
            t.type("\r")
        self.assertEqual(t.exit_status(), 1)


class InputAndOutputOfDifferentKinds(unittest.TestCase):
    """Whether the pause drops pending input depends on standard input
    alone: typed at a terminal with the output in a pipe, the pause still
    waits for its own ENTER; a readings file with the screen on a terminal
    reads exactly as it does into a pipe."""

    def test_terminal_in_pipe_out(self):
        read_end, write_end = os.pipe()
        term = Terminal(stdout=write_end)
        os.close(write_end)
        self.addCleanup(term.close)
        self.addCleanup(os.close, read_end)
        os.set_blocking(read_end, False)
        piped = []

        def collect_until(text, timeout=None):
            timeout = timeout or patience()
            end = time.monotonic() + timeout
            while time.monotonic() < end:
                try:
                    chunk = os.read(read_end, 65536)
                    piped.append(chunk)
                except BlockingIOError:
                    pass
                if text.encode() in b"".join(piped):
                    return
                time.sleep(0.02)
            raise AssertionError("never saw %r in the pipe" % text)

        collect_until(F0_PROMPT)
        term.type("15\n")
        collect_until(ENTER)
        time.sleep(QUIET)
        try:
            piped.append(os.read(read_end, 65536))
        except BlockingIOError:
            pass
        after = b"".join(piped).split(ENTER.encode(), 1)[1]
        self.assertEqual(after.strip(b"\n"), b"", "the pause took the number's own line end")
        term.type("\n")
        collect_until(FN_PROMPT)

    def test_readings_file_in_terminal_out(self):
        readings = pathlib.Path(__file__).resolve().parent.parent / "examples" / "rg58_50ft.txt"
        expected, status, _ = run(readings.read_bytes())
        with open(readings, "rb") as stdin:
            term = Terminal(stdin=stdin.fileno())
        self.addCleanup(term.close)
        self.assertEqual(term.exit_status(), status)
        term.read_for(0.2)
        if Binary.is_windows():
            # The console redraws rather than streams: the last result shows.
            self.assertIn("The Attenuation at 32.665 MHz is  2.533 dB per 100 ft.", term.seen)
        else:
            # The terminal shows each line end as CR LF.
            self.assertEqual(term.seen.replace("\r\n", "\n"), expected)


class WindowsWindow(unittest.TestCase):
    """Started by a double-click, a Windows console window belongs to the
    program alone and would close on the result: the program asks for ENTER
    first. Started from a Command Prompt, nothing changes. Under wine, a
    program started from a terminal has a console of its own."""

    ANSWERS = [("(in MHz): ", "15"), (ENTER, ""), ("fn (in MHz):", "10"),
               ("fn+2 (in MHz):", "20"), (ENTER, ""), (ENTER, ""), (ENTER, ""), (ENTER, ""),
               ("ohms:", "25"), ("Mhz)", "0"), ("ohms:", "100"), ("Mhz)", "0"), (ENTER, ""),
               ("VF:", "32.808333"), (ENTER, ""), ("Quit", "q")]

    def setUp(self):
        if not Binary.is_windows():
            self.skipTest("a Windows console")

    def quit_at_the_menu(self, command=None):
        term = Terminal(command=command)
        self.addCleanup(term.close)
        for prompt, answer in self.ANSWERS:
            term.expect(prompt, )
            term.type(answer + "\n")
        return term

    def test_own_window_waits_for_enter_and_keeps_the_status(self):
        term = self.quit_at_the_menu()
        term.expect("\nPress ENTER to close this window.", )
        self.assertTrue(term.stays_quiet(), "the window closed without ENTER")
        self.assertTrue(term.still_running(), "the window closed without ENTER")
        term.type("\n")
        self.assertEqual(term.exit_status(), 0)

    def test_own_window_waits_for_enter_after_input_was_ended(self):
        term = Terminal()
        self.addCleanup(term.close)
        term.expect("(in MHz): ", )
        term.type("\x1a\n")  # Ctrl-Z, ENTER: the console's end of input
        term.expect("\nPress ENTER to close this window.", )
        self.assertTrue(term.stays_quiet(), "the window closed without ENTER")
        self.assertTrue(term.still_running(), "the window closed without ENTER")
        term.type("\n")
        self.assertEqual(term.exit_status(), 1)

    def test_output_to_a_file_gets_no_close_prompt(self):
        # The window is the program's own, but the results went to a file:
        # nothing waits, and the file holds no prompt.
        with tempfile.TemporaryFile() as screen:
            term = Terminal(stdout=screen.fileno())
            self.addCleanup(term.close)
            # Keys typed before the console is made may be thrown away:
            # typed once the first prompt is in the file, as a user would.
            end = time.monotonic() + patience()
            while b"(in MHz): " not in os.pread(screen.fileno(), OUTPUT_LIMIT, 0):
                self.assertLess(time.monotonic(), end, "no first prompt in the file")
                term.read_for(0.05)
            term.type("".join(answer + "\n" for _, answer in self.ANSWERS))
            self.assertEqual(term.exit_status(), 0)
            screen.seek(0)
            written = screen.read()
        self.assertIn(b"Enter a number 1 through 9 or enter Q to Quit", written)
        self.assertNotIn(b"close this window", written)

    def test_from_a_command_prompt_nothing_changes(self):
        term = self.quit_at_the_menu([*Binary.runner, "cmd", "/c", Binary.path])
        self.assertEqual(term.exit_status(), 0)
        self.assertNotIn("close this window", term.log)


if __name__ == "__main__":
    unittest.main(argv=Binary.parse_args())
