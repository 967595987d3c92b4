#!/usr/bin/env python3
"""`cmake --install --prefix ~/.local` for one user: the desktop's launcher starts the program
from its entry although ~/.local/bin is not on PATH, in a home whose path needs quoting and in
one with a % (which GIO takes in no program's path), and the README's uninstall command removes
every installed file."""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import unittest

import dist as D
import harness as H  # the X session of the end-to-end tests

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


class UserInstallTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="platonic-user-")
        self.addCleanup(shutil.rmtree, self.tmp, ignore_errors=True)
        # A home whose path needs quoting in the desktop entry.
        self.home, self.prefix, self.entry = self.install("home of a user")

    def install(self, home_name):
        """(home, prefix, desktop entry) of an install into HOME/.local."""
        home = os.path.join(self.tmp, home_name)
        prefix = os.path.join(home, ".local")
        status, out = D.run(["cmake", "--install", D.BUILD_DIR, "--prefix", prefix])
        self.assertEqual(status, 0, out)
        return home, prefix, os.path.join(prefix, "share", "applications", f"{D.APP_ID}.desktop")

    def test_launcher_starts_the_program_that_is_not_on_path(self):
        from gi.repository import Gio  # pylint: disable=import-outside-toplevel
        x = H.XSession(wm=True).start()
        self.addCleanup(x.stop)
        homes = [(self.home, self.prefix, self.entry), self.install("100% \"$HOME\" `%u`")]
        for home, prefix, entry in homes:
            with self.subTest(home=os.path.basename(home)):
                status, out = D.run(["desktop-file-validate", entry])
                self.assertEqual((status, out), (0, ""))
                try:
                    info = Gio.DesktopAppInfo.new_from_filename(entry)
                except TypeError:  # the constructor's NULL: GIO refused the entry
                    info = None
                self.assertIsNotNone(info, "GIO takes the entry")
                env = dict(x.env, HOME=home, PATH="/usr/bin:/bin")
                self.assertIsNone(shutil.which("platonic", path=env["PATH"]), "on PATH")
                pid = D.launch_entry(self, x, entry, env)
                self.assertEqual(os.path.realpath(f"/proc/{pid}/exe"),
                                 os.path.realpath(os.path.join(prefix, "bin", "platonic")))
                os.kill(pid, signal.SIGTERM)
                H.wait_until(lambda: not x.find_windows(H.MAIN_TITLE),
                             what="the program started from the entry to end")

    def test_readme_uninstall_command_removes_every_installed_file(self):
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            commands = re.findall(r"(?m)^(xargs .*install_manifest\.txt)", f.read())
        self.assertEqual(len(commands), 1, "one uninstall command in the README")
        # The README's build tree is build/release; this one is the tests'.
        command = commands[0].replace("build/release", "\"$0\"")
        self.assertEqual(len(D.files_under(self.prefix)), len(D.EXPECTED_FILES))
        r = subprocess.run(["sh", "-c", command, D.BUILD_DIR], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT)
        self.assertEqual(r.returncode, 0, r.stdout.decode(errors="replace"))
        self.assertEqual(D.files_under(self.prefix), [])


if __name__ == "__main__":
    D.main()
