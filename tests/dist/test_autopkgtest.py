#!/usr/bin/env python3
"""The package's autopkgtest (debian/tests/): each test's script run as autopkgtest runs it, from
the source tree with AUTOPKGTEST_TMP, against the packaged program (the dist_debs build,
extracted, first on PATH) instead of an installed one; and the same script failing on programs
that do not map the window, do not turn or do not end with status 0.

With PLATONIC_AUTOPKGTEST=null in the environment the real `autopkgtest ... -- null` runs too:
it installs the package into this system, so it is for throw-away machines only."""

import os
import re
import shutil
import stat
import subprocess
import tempfile
import unittest

import dist as D

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TESTS = os.path.join(SOURCE, "debian", "tests")
TITLE = "Платоновы тела"


def control_tests():
    """(test names, Depends, Restrictions) of each paragraph of debian/tests/control."""
    with open(os.path.join(TESTS, "control"), encoding="utf-8") as f:
        text = f.read()
    found = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields = dict(re.findall(r"(?m)^([\w-]+):\s*(.*(?:\n[ \t].*)*)", block))
        found.append((fields["Tests"].split(), [d.strip() for d in fields["Depends"].split(",")],
                      fields.get("Restrictions", "").split()))
    return found


class AutopkgtestTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="platonic-autopkgtest-")
        cls.root = os.path.join(cls.tmp, "root")
        subprocess.run(["dpkg-deb", "-x", D.built_deb(), cls.root], check=True)
        cls.bin = os.path.join(cls.root, "usr", "bin")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def run_test(self, name, program=None, wait=None):
        work = tempfile.mkdtemp(dir=self.tmp)
        env = dict(os.environ, AUTOPKGTEST_TMP=work, PATH=self.bin + os.pathsep + os.environ["PATH"])
        for key in ("DISPLAY", "WAYLAND_DISPLAY", "PLATONIC"):
            env.pop(key, None)
        if program:
            env["PLATONIC"] = program
        if wait:
            env["PLATONIC_TURN_WAIT"] = str(wait)
        r = subprocess.run([os.path.join(TESTS, name)], cwd=SOURCE, env=env,
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=110)
        return r.returncode, r.stdout.decode(errors="replace"), r.stderr.decode(errors="replace")

    def fake(self, name, body):
        path = os.path.join(self.tmp, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write("#!/bin/sh\n" + body + "\n")
        os.chmod(path, 0o755)
        return path

    def test_every_test_is_an_executable_script_whose_depends_are_installed(self):
        tests = control_tests()
        self.assertEqual([t for names, _, _ in tests for t in names], ["starts-turns-and-quits"])
        for names, depends, _ in tests:
            self.assertIn("platonic", depends)
            for name in names:
                mode = os.stat(os.path.join(TESTS, name)).st_mode
                self.assertTrue(mode & stat.S_IXUSR, f"{name} is not executable")
            for pkg in depends:
                status, out = D.run(["dpkg-query", "-W", "-f", "${db:Status-Abbrev}", pkg])
                if pkg != "platonic":
                    self.assertEqual((status, out.strip()), (0, "ii"), f"{pkg} is not installed")

    def test_the_packaged_program_maps_turns_and_ends_with_escape(self):
        status, out, err = self.run_test("starts-turns-and-quits")
        self.assertEqual(status, 0, out + err)
        self.assertEqual([line.split(":")[0] for line in out.splitlines()],
                         ["mapped", "turning", "ended by Escape with status 0"], out)

    def test_fails_on_a_program_that_does_not_do_its_part(self):
        cases = [
            ("no window", "exit 0", "the program ended before its window was mapped"),
            # A window of the right name whose picture never changes: its few first paints
            # are over well within the ten seconds given to the picture to turn (the start
            # keeps the usual limit, which a loaded machine may need).
            ("still picture", f'exec xmessage -title "{TITLE}" still', "no turning picture"),
            ("status after Escape", "platonic \"$@\"\nexit 3",
             "the program ended with status 3 after Escape"),
        ]
        for label, body, message in cases:
            with self.subTest(label):
                status, out, err = self.run_test("starts-turns-and-quits",
                                                 self.fake(label.replace(" ", "-"), body),
                                                 wait=10 if label == "still picture" else None)
                self.assertNotEqual(status, 0, out + err)
                self.assertIn(f"FAIL: {message}", err)

    @unittest.skipUnless(os.environ.get("PLATONIC_AUTOPKGTEST") == "null",
                         "installs the package into this system: set PLATONIC_AUTOPKGTEST=null")
    def test_autopkgtest_null_passes(self):
        out_dir = os.path.join(self.tmp, "autopkgtest-out")
        changes = D.built_deb().replace(".deb", ".changes")
        r = subprocess.run(["autopkgtest", "--output-dir", out_dir, changes, "--", "null"],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
        out = r.stdout.decode(errors="replace")
        self.assertEqual(r.returncode, 0, out)
        self.assertRegex(out, r"(?m)^starts-turns-and-quits\s+PASS")


if __name__ == "__main__":
    D.main()
