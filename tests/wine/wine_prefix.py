#!/usr/bin/env python3
"""The Wine prefix the Windows tests run in, made once per test run (ctest fixture).

  wine_prefix.py setup PREFIX    makes PREFIX (wineboot), unless a finished one is there
  wine_prefix.py cleanup PREFIX  stops the prefix's wineserver

The prefix has Wine draw the windows' frames itself (X11 Driver "Decorated" = "N"), so that an
X window is the whole Win32 window; the end-to-end tests clone it, one clone per test class.
"""

import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_RUN = os.path.join(HERE, "..", "..", "scripts", "wine-run")
WINESERVER = "/usr/lib/wine/wineserver"
READY = ".platonic-ready"


def environment(prefix):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(WINEPREFIX=prefix, WINEDEBUG="-all")
    return env


def run(args, env, timeout):
    r = subprocess.run(args, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, timeout=timeout)
    if r.returncode != 0:
        raise SystemExit(f"{args!r} failed ({r.returncode}): {r.stdout.decode(errors='replace')}")


def setup(prefix):
    if os.path.exists(os.path.join(prefix, READY)):
        return
    shutil.rmtree(prefix, ignore_errors=True)
    os.makedirs(os.path.dirname(prefix), exist_ok=True)
    env = environment(prefix)
    try:
        run([WINE_RUN, "wineboot", "-i"], env, 300)
        run([WINE_RUN, "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Decorated", "/t",
             "REG_SZ", "/d", "N", "/f"], env, 120)
    finally:
        # The registry is written out when the server ends.
        subprocess.run([WINESERVER, "-k"], env=env, timeout=60)
        subprocess.run([WINESERVER, "-w"], env=env, timeout=60)
    with open(os.path.join(prefix, READY), "w") as f:
        f.write("made by tests/wine/wine_prefix.py\n")


def cleanup(prefix):
    if os.path.isdir(prefix):
        subprocess.run([WINESERVER, "-k"], env=environment(prefix), timeout=60)


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("setup", "cleanup"):
        raise SystemExit("usage: wine_prefix.py setup|cleanup PREFIX")
    {"setup": setup, "cleanup": cleanup}[sys.argv[1]](os.path.abspath(sys.argv[2]))
