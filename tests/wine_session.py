"""Starts or stops the wine session that the Windows build's tests run in.

Wine starts its server and its system services with the first program, and
those inherit that program's standard output and error: a test reading the
program's output to its end would then wait for services that never end,
and one whose server has just gone would wait seconds for a new one. Started
here first, detached from every test's pipes, the server stays up and each
run of the program takes a few hundredths of a second.

A new prefix is made first, on a server of its own that is then waited out:
wine goes on setting a new prefix up in the background after wineboot has
returned, and programs run meanwhile now and then print nothing or hang.

Usage: python3 tests/wine_session.py start|stop WINE   (WINEPREFIX from the environment)
"""

import os
import subprocess
import sys


def main(action, wine):
    server = os.path.join(os.path.dirname(wine), "wineserver64" if wine.endswith("64") else "wineserver")
    quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = dict(os.environ, WINEDEBUG="-all")
    if action == "stop":
        subprocess.run([server, "-k"], env=env, **quiet)
        return 0
    if not os.path.exists(os.path.join(env.get("WINEPREFIX", ""), "system.reg")):
        subprocess.run([wine, "wineboot", "--init"], env=env, timeout=300, **quiet)
        subprocess.run([server, "-w"], env=env, timeout=300, **quiet)
    subprocess.Popen([server, "-p", "-f"], env=env, start_new_session=True, **quiet)
    return subprocess.run([wine, "wineboot", "--init"], env=env, timeout=300, **quiet).returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
