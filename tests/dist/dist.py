"""What both install tests share: the build tree under test, the files an installation holds and
starting the program from its desktop entry."""

import os
import re
import signal
import subprocess
import sys

import harness as H  # the X session of the end-to-end tests

APP_ID = "org.example.platonic"
WM_CLASS = "platonic"  # the program's X11 class; the desktop entry's StartupWMClass
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

# Every file an installation holds, relative to its prefix.
EXPECTED_FILES = sorted(
    ["bin/platonic",
     f"share/applications/{APP_ID}.desktop",
     f"share/metainfo/{APP_ID}.metainfo.xml",
     f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
     "share/man/man1/platonic.1.gz",
     "share/doc/platonic/copyright",
     "share/doc/platonic/changelog.gz"]
    + [f"share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in ICON_SIZES])

BUILD_DIR = None


def main():
    """Entry point of each test file: the first argument is the build tree."""
    global BUILD_DIR
    if len(sys.argv) < 2 or not os.path.isdir(sys.argv[1]):
        raise SystemExit(f"usage: {sys.argv[0]} BUILD_DIR [unittest args]")
    BUILD_DIR = os.path.abspath(sys.argv.pop(1))
    import unittest
    unittest.main(verbosity=2)


def cache_value(name):
    """A value from the build tree's CMakeCache.txt."""
    with open(os.path.join(BUILD_DIR, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            m = re.match(rf"{re.escape(name)}:[A-Z]+=(.*)$", line.rstrip("\n"))
            if m:
                return m.group(1)
    raise KeyError(name)


def project_version():
    return cache_value("CMAKE_PROJECT_VERSION")


def files_under(root):
    """Regular files and links under `root`, relative to it, sorted."""
    found = []
    for here, _, names in os.walk(root):
        found += [os.path.relpath(os.path.join(here, n), root) for n in names]
    return sorted(found)


def run(args, **kw):
    """Runs a command; returns (status, stdout and stderr together)."""
    r = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120, **kw)
    return r.returncode, r.stdout.decode(errors="replace")


def desktop_entry(path):
    """The [Desktop Entry] group of a desktop file as a dict."""
    entry, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                entry[key] = value
    return entry


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", f"not a PNG: {path}"
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


# The Debian packages the dist_debs fixture builds with scripts/deb.sh, twice, in two build
# directories of different paths: the tests read the first, the reproducibility check compares.
def deb_dirs():
    return (os.path.join(BUILD_DIR, "deb", "first"),
            os.path.join(BUILD_DIR, "deb", "second", "at", "another", "depth"))


def architecture():
    return subprocess.run(["dpkg", "--print-architecture"], check=True,
                          stdout=subprocess.PIPE).stdout.decode().strip()


def built_deb(name="platonic", out=None):
    """Path of a binary package the fixture built (in the first directory unless `out`)."""
    out = out or deb_dirs()[0]
    path = os.path.join(out, f"{name}_{project_version()}_{architecture()}.deb")
    assert os.path.exists(path), f"no {os.path.basename(path)} in {out}: did dist_debs run?"
    return path


def end_group(proc):
    """Ends the process group `proc` leads, and every process left in it."""
    def alive():
        try:
            os.killpg(proc.pid, 0)
            return True
        except ProcessLookupError:
            return False
    for sig in (signal.SIGTERM, signal.SIGKILL):
        if alive():
            os.killpg(proc.pid, sig)
            try:
                H.wait_until(lambda: proc.poll() is not None and not alive(), timeout=5,
                             what="the launched program to end")
            except AssertionError:
                continue
    proc.wait()


def launch_entry(test, x, entry, env):
    """Starts the desktop entry `entry` in session `x` with GLib's launcher, which runs its Exec
    as a desktop's menu would; returns the pid that owns the main window it shows."""
    launcher = subprocess.Popen(["gio", "launch", entry], env=env, cwd=x.tmp,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, preexec_fn=H.child_setup)
    # The program runs on in the launcher's process group after the launcher is gone.
    test.addCleanup(end_group, launcher)
    wid = H.wait_until(lambda: (x.find_windows(H.MAIN_TITLE) or [None])[0],
                       what="the main window started from the desktop entry")
    return int(x.run(["xprop", "-id", wid, "_NET_WM_PID"]).split("=")[1])
