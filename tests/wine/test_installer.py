"""The Windows installer under Wine, in a Wine prefix of the test's own (a clone of the one the
wine_prefix fixture made) on a private Xvfb with openbox: a silent install (/S) puts the program, readme, licence and uninstaller in the folder,
the Start-menu entry and the Programs and Features entry in place; the program starts from the
Start-menu entry and its window maps; the silent uninstaller leaves none of it behind.

NSIS installers exit 0 whatever happened, and the uninstaller copies itself to %TEMP% and returns
at once: every check reads the prefix's files and registry, polling where the work goes on after
the command returned.

Usage: test_installer.py SETUP.EXE STAGE_DIR VERSION [unittest args]
  STAGE_DIR holds the files the installer was made from (platonic.exe, readme.txt, LICENSE.txt);
  PLATONIC_WINE_TEMPLATE names the prefix to clone.
"""

import os
import subprocess
import sys
import tempfile
import unittest

import harness as H
from harness.wine import WAIT as WINE_WAIT, WINE_RUN, WineSession

UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Platonic"
SHORTCUT = ("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", "Платоновы тела.lnk")
SHIPPED = ("platonic.exe", "readme.txt", "LICENSE.txt")

SETUP = STAGE = VERSION = None


class Prefix:
    """What the test reads and runs in its session's Wine prefix."""

    def __init__(self, session):
        self.session = session
        self.path = session.prefix

    def run(self, *args, check=True):
        """Runs a Windows program to its end. Its output goes to a file: Wine's services,
        started by the first program, would hold a pipe open long after."""
        with tempfile.TemporaryFile() as out:
            r = subprocess.run([WINE_RUN, *args], env=self.session.env,
                               stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                               timeout=WINE_WAIT)
            if check and r.returncode != 0:
                out.seek(0)
                raise AssertionError(f"wine {args!r} exited {r.returncode}: "
                                     + out.read().decode(errors="replace")[-2000:])
        return r

    def start(self, *args):
        return subprocess.Popen([WINE_RUN, *args], env=self.session.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, preexec_fn=H.child_setup)

    def unix(self, windows_path):
        """The file under drive_c for a path on C:."""
        drive, _, rest = windows_path.partition(":\\")
        assert drive.upper() == "C", windows_path
        return os.path.join(self.path, "drive_c", *[p for p in rest.split("\\") if p])

    def uninstall_entry(self):
        """The values of the Programs and Features entry, or None when the key is missing. Read
        through a .reg export (UTF-16): reg's console output loses the Cyrillic. An export that
        fails because the uninstaller removed the key meanwhile reads as missing."""
        out = self.unix(r"C:\uninstall-entry.reg")
        if self.run("reg", "export", UNINSTALL_KEY, r"C:\uninstall-entry.reg", "/y",
                    check=False).returncode != 0:
            if self.run("reg", "query", UNINSTALL_KEY, check=False).returncode != 0:
                return None
            self.run("reg", "export", UNINSTALL_KEY, r"C:\uninstall-entry.reg", "/y")
        with open(out, "rb") as f:
            text = f.read().decode("utf-16")
        os.unlink(out)
        return parse_reg_values(text)

    def running(self):
        """The Windows programs of this prefix that run now, by the path they were started
        with, leaving out Wine's own (in C:\\windows)."""
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/environ", "rb") as f:
                    if f"WINEPREFIX={self.path}".encode() not in f.read().split(b"\0"):
                        continue
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    # Wine writes the Windows command line over the process's own.
                    line = f.read().decode(errors="replace").replace("\0", " ").strip()
            except OSError:
                continue
            end = line.lower().find(".exe")
            exe = line[:end + 4].strip('"') if end >= 0 else ""
            if exe[1:3] == ":\\" and not exe.lower().startswith("c:\\windows\\"):
                found.append(exe)
        return sorted(found)


def poll(predicate, what, state):
    """Waits for `predicate`; on time-out the failure says what `state()` found last."""
    try:
        H.wait_until(predicate, timeout=WINE_WAIT, what=what)
    except AssertionError as e:
        raise AssertionError(f"{e}; found {state()}") from None


def parse_reg_values(text):
    """"name"="string" and "name"=dword:hex lines of a .reg export, unescaped."""
    values = {}
    for line in text.splitlines():
        if not line.startswith('"') or '"=' not in line:
            continue
        name, _, value = line[1:].partition('"=')
        if value.startswith("dword:"):
            values[name] = int(value[6:], 16)
        elif value.startswith('"') and value.endswith('"'):
            values[name] = value[1:-1].replace('\\"', '"').replace("\\\\", "\\")
    return values


class InstallerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = WineSession(wm=True).start()
        cls.wine = Prefix(cls.session)

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    def installed_files(self, folder):
        """The names in the folder, or None when there is no such folder (also when it goes
        while being read)."""
        try:
            return sorted(os.listdir(self.wine.unix(folder)))
        except (FileNotFoundError, NotADirectoryError):
            return None

    def test_install_start_uninstall(self):
        # The default folder, and one whose name needs Unicode and has spaces.
        for folder in (r"C:\Program Files\Platonic", r"C:\Учебные программы\Платоновы тела"):
            with self.subTest(folder=folder):
                args = ["/S"]
                if not folder.startswith(r"C:\Program Files"):
                    # /D= comes last and unquoted, spaces and all, as an administrator types it;
                    # Wine would quote one argument with spaces, so it goes in pieces.
                    args += ("/D=" + folder).split(" ")
                self.wine.run(SETUP, *args, check=False)
                self.check_installed(folder)
                self.check_starts(folder)
                self.check_uninstalled(folder)

    def check_installed(self, folder):
        expected = sorted(SHIPPED + ("uninstall.exe",))
        poll(lambda: self.installed_files(folder) == expected, f"{expected} in {folder}",
             lambda: self.installed_files(folder))
        for name in SHIPPED:
            with open(os.path.join(self.wine.unix(folder), name), "rb") as got, \
                    open(os.path.join(STAGE, name), "rb") as want:
                self.assertTrue(got.read() == want.read(), f"{name} differs from the shipped one")

        link = os.path.join(self.wine.path, "drive_c", *SHORTCUT)
        self.assertTrue(os.path.isfile(link), "no Start-menu entry " + link)
        with open(link, "rb") as f:
            blob = f.read()
        target = folder + r"\platonic.exe"
        self.assertTrue(target.encode("utf-16-le") in blob or target.encode() in blob,
                        f"the Start-menu entry does not point at {target}")

        entry = self.wine.uninstall_entry()
        self.assertIsNotNone(entry, "no Programs and Features entry " + UNINSTALL_KEY)
        self.assertEqual(entry.get("DisplayName"), "Платоновы тела")
        self.assertEqual(entry.get("DisplayVersion"), VERSION)
        self.assertEqual(entry.get("Publisher"), "The Platonic developers")
        self.assertEqual(entry.get("UninstallString"), f'"{folder}\\uninstall.exe"')
        self.assertEqual(entry.get("QuietUninstallString"), f'"{folder}\\uninstall.exe" /S')
        self.assertEqual(entry.get("DisplayIcon"), folder + r"\platonic.exe,0")
        self.assertEqual(entry.get("InstallLocation"), folder)
        # In KiB, the folder's files as the installer counted them.
        size = sum(os.path.getsize(os.path.join(self.wine.unix(folder), n))
                   for n in self.installed_files(folder))
        self.assertAlmostEqual(entry.get("EstimatedSize", 0), size / 1024, delta=8,
                               msg=f"EstimatedSize against {size} bytes installed")

    def check_starts(self, folder):
        """The installed program maps its main window, and Escape ends it. Started as the Start
        menu starts it, through the shortcut and the shell, where Wine can: its shell does not
        follow a shortcut to a path outside the ANSI code page (its own shortcut writer puts '?'
        in the ANSI copy of the path), so that one is started from its folder, as our child,
        whose exit status is read too. `start /wait` does not wait for a shortcut's program."""
        exe = folder + r"\platonic.exe"
        via_shortcut = folder.isascii()
        if via_shortcut:
            proc = self.wine.start("start", "C:\\" + "\\".join(SHORTCUT))
        else:
            proc = self.wine.start(exe)
        try:
            windows = H.wait_until(lambda: self.session.find_windows(H.MAIN_TITLE),
                                         timeout=WINE_WAIT, what="the installed program's window")
            self.assertEqual(len(windows), 1, f"main windows: {windows}")
            self.assertEqual(self.wine.running(), [exe])
            # The key is pressed once the program draws, so that its loop is running: on a busy
            # machine a key pressed while it is still starting can reach another window.
            H.wait_until(lambda: any(H.is_clear(p) for p in self.bottom_row(windows[0])),
                         timeout=WINE_WAIT, what="the installed program's first picture")
            # Wine ignores synthetic key events: the key goes to the active window.
            self.session.xdotool("windowactivate", "--sync", windows[0])
            H.wait_until(lambda: self.session.active_window() == int(windows[0]),
                         what="the installed program's window to become active")
            self.session.xdotool("windowfocus", "--sync", windows[0])
            self.session.key("Escape")
            poll(lambda: not self.session.find_windows(H.MAIN_TITLE)
                 and not self.wine.running(), "the program to end on Escape", self.wine.running)
            if not via_shortcut:
                self.assertEqual(proc.wait(timeout=WINE_WAIT), 0, "exit status after Escape")
        finally:
            H.stop_process(proc)

    def bottom_row(self, wid):
        """The pixels of a row near the bottom of the window, inside its picture once drawn."""
        img = self.session.screenshot(wid)
        return [img.pixel(x, img.height - 8) for x in range(img.width)] if img.height > 8 else []

    def check_uninstalled(self, folder):
        link = os.path.join(self.wine.path, "drive_c", *SHORTCUT)
        # It is listed in the entry the way Programs and Features runs it; /S as the quiet one.
        self.wine.run(self.wine.uninstall_entry()["QuietUninstallString"].split('"')[1], "/S",
                      check=False)

        def left():
            return {"files": self.installed_files(folder), "shortcut": os.path.exists(link),
                    "entry": self.wine.uninstall_entry()}
        gone = {"files": None, "shortcut": False, "entry": None}
        poll(lambda: left() == gone, "the uninstaller to remove everything", left)


def main():
    global SETUP, STAGE, VERSION
    if len(sys.argv) < 4:
        raise SystemExit(__doc__.split("\n\n")[-1])
    SETUP, STAGE, VERSION = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    del sys.argv[1:4]
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
