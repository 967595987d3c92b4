"""Wine for the Windows tests and the benchmark: the launcher, the prefix (made once with
wineboot, cloned for each test class), the persistent wineserver on an X session's display, the
ceilings on Wine's commands, and WineSession, an X session with a prefix of its own.

Windows programs start through the launcher, scripts/wine-run (also ctest's emulator), which
holds Wine's quiet settings and DLL overrides; PLATONIC_WINE_RUN may name it instead.
"""

import os
import shutil
import subprocess
import unittest

from .processes import stop_process
from .xsession import XSession

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
WINE_RUN = os.environ.get("PLATONIC_WINE_RUN") or os.path.join(ROOT, "scripts", "wine-run")
# The server itself: Debian's wineserver script only runs it with -p0 before the arguments.
WINESERVER = "/usr/lib/wine/wineserver64"

COMMAND_TIMEOUT = 60  # seconds for a short Wine command (a clone, the server's end)
WAIT = 120  # seconds for Wine to start a program, or to finish what a command goes on doing
BOOT_TIMEOUT = 300  # seconds for wineboot to make a prefix

READY = ".platonic-ready"  # in a prefix that make_prefix finished
REGISTRY_FILES = ("system.reg", "user.reg", "userdef.reg")
# Wine draws the windows' frames itself: an X window is then the whole Win32 window, so xwininfo
# measures the outer size the program asked for, and the window manager adds nothing.
FRAMES_BY_WINE = ((r"HKCU\Software\Wine\X11 Driver", "Decorated", "N"),)


def environment(base, prefix):
    """`base` (a dict of the environment) with Wine on `prefix`, quiet."""
    return dict(base, WINEPREFIX=prefix, WINEDEBUG="-all")


def run(args, env, timeout):
    """Runs a Wine command to its end; one that fails stops with its output."""
    r = subprocess.run(args, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, timeout=timeout)
    if r.returncode != 0:
        output = r.stdout.decode(errors="replace")
        raise RuntimeError(f"{args!r} failed ({r.returncode}): {output}")


def wineserver(env, *args):
    """Runs the wineserver of env's prefix with `args` (-k ends it, -w waits for its end)."""
    subprocess.run([WINESERVER, *args], env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=COMMAND_TIMEOUT)


def is_made(prefix):
    return os.path.exists(os.path.join(prefix, READY))


def make_prefix(prefix, values=()):
    """Makes `prefix` with wineboot, without a display, and sets the registry's string `values`
    ((key, name, data), such as FRAMES_BY_WINE) in it; a finished one is kept as it is."""
    if is_made(prefix):
        return
    shutil.rmtree(prefix, ignore_errors=True)
    os.makedirs(os.path.dirname(prefix), exist_ok=True)
    env = environment({k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY")}, prefix)
    try:
        run([WINE_RUN, "wineboot", "-i"], env, BOOT_TIMEOUT)
        for key, name, data in values:
            run([WINE_RUN, "reg", "add", key, "/v", name, "/t", "REG_SZ", "/d", data, "/f"], env,
                WAIT)
    finally:
        # The registry is written out when the server ends.
        wineserver(env, "-k")
        wineserver(env, "-w")
    with open(os.path.join(prefix, READY), "w") as f:
        f.write("made by the tests' harness (harness.wine)\n")


def end_prefix(prefix):
    """Ends the prefix's wineserver, and with it the programs still running there."""
    if os.path.isdir(prefix):
        wineserver(environment(os.environ, prefix), "-k")


def start_server(session, env):
    """The wineserver of env's prefix, persistent and on the session's display (its child, with
    its CPUs), started before any program: later starts are fast, as a Windows session has its
    system running before a program starts."""
    return session.spawn([WINESERVER, "-f", "-p"], "wineserver.log", env=env)


def stop_server(env, server):
    """Ends the server start_server gave, and the prefix's programs with it."""
    try:
        wineserver(env, "-k")
    except subprocess.TimeoutExpired:
        pass
    stop_process(server)


def clone_prefix(source, target):
    """A copy of a prefix by hard links, but with real copies of the registry files Wine
    rewrites."""
    subprocess.run(["cp", "-al", source, target], check=True, timeout=COMMAND_TIMEOUT)
    for name in REGISTRY_FILES:
        path = os.path.join(target, name)
        if os.path.exists(path):
            os.remove(path)
            shutil.copy2(os.path.join(source, name), path)


def set_user_value(prefix, key, line):
    """Adds `line` (a value in .reg syntax) to the key of the prefix's user.reg, whose key
    names double their backslashes; only while no wineserver runs on the prefix."""
    path = os.path.join(prefix, "user.reg")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    header = f"[{key}]"
    at = text.find(header)
    if at < 0:
        text += f"\n{header}\n{line}\n"
    else:
        end = text.index("\n", at)
        if text[end + 1:].startswith("#time="):
            end = text.index("\n", end + 1)
        text = text[:end + 1] + line + "\n" + text[end + 1:]
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def template():
    """The prefix the wine_prefix fixture made (PLATONIC_WINE_TEMPLATE); without one the test
    is skipped."""
    path = os.environ.get("PLATONIC_WINE_TEMPLATE")
    if not path or not os.path.isfile(os.path.join(path, "system.reg")):
        raise unittest.SkipTest("no Wine prefix: PLATONIC_WINE_TEMPLATE names none")
    return path


class WineSession(XSession):
    """An X session with a Wine prefix of its own, cloned next to the template (so that the hard
    links stay on one file system), and a persistent wineserver on its display; both go with
    the session. `log_pixels` sets the DPI Wine reports; `server_args` go to Xvfb (such as
    -extension GLX, for a server without OpenGL)."""

    def __init__(self, log_pixels=None, server_args=(), **kwargs):
        super().__init__(server_args=server_args, **kwargs)
        self.log_pixels = log_pixels
        self.prefix = None
        self.wineserver = None

    def start(self):
        super().start()
        try:
            source = template()
            self.prefix = os.path.join(os.path.dirname(source), "sessions",
                                       os.path.basename(self.tmp))
            os.makedirs(os.path.dirname(self.prefix), exist_ok=True)
            clone_prefix(source, self.prefix)
            if self.log_pixels is not None:
                set_user_value(self.prefix, r"Control Panel\\Desktop",
                               f'"LogPixels"=dword:{self.log_pixels:08x}')
            self.env.update(environment({}, self.prefix))
            self.wineserver = start_server(self, self.env)
        except BaseException:
            self.stop()
            raise
        return self

    def stop(self):
        if self.env is not None and "WINEPREFIX" in self.env:
            stop_server(self.env, self.wineserver)
        else:
            stop_process(self.wineserver)
        self.wineserver = None
        if self.prefix is not None:
            shutil.rmtree(self.prefix, ignore_errors=True)
        super().stop()
