#!/usr/bin/env python3
"""scripts/deb.sh on a copy of the tree that holds what a developer's tree holds besides the
sources: an earlier build's packages outside build/, a note, an ignored file, a file added with
git add but not committed, a tracked file deleted but not committed. The source package holds
what git tracks and nothing else, names what it left out, and a failing build ends with a line
that says why. dpkg-buildpackage here makes the source package only (the binary build is
dist_debs'), with a stand-in for the .deb."""

import os
import shutil
import subprocess
import tempfile
import unittest

import dist as D

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# Stands in for dpkg-buildpackage: the real one, for the source package alone.
SOURCE_ONLY = """#!/bin/sh
/usr/bin/dpkg-buildpackage "$@" -S || exit $?
touch ../platonic_0_all.deb
"""

LEFTOVERS = ["out/deb/platonic_1.0.0_amd64.deb", "out/deb/platonic-1.0.0/CMakeLists.txt",
             "notes.txt"]
IGNORED = "build/old/platonic"
STAGED = "docs/added.md"


def git(tree, *args):
    env = dict(os.environ, GIT_AUTHOR_NAME="t", GIT_AUTHOR_EMAIL="t@example.org",
               GIT_COMMITTER_NAME="t", GIT_COMMITTER_EMAIL="t@example.org")
    return subprocess.run(["git", "-C", tree, *args], check=True, env=env,
                          stdout=subprocess.PIPE).stdout.decode()


def write(path, text="x\n"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


class DebScriptTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="platonic-deb-")
        self.addCleanup(shutil.rmtree, self.tmp)
        # The tree under test as it is, tracked files only, in a repository of its own.
        self.tree = os.path.join(self.tmp, "tree")
        tracked = subprocess.run(["git", "-C", SOURCE, "ls-files", "-z"], check=True,
                                 stdout=subprocess.PIPE).stdout.decode().split("\0")
        for name in filter(None, tracked):
            if os.path.lexists(os.path.join(SOURCE, name)):
                os.makedirs(os.path.dirname(os.path.join(self.tree, name)), exist_ok=True)
                shutil.copy2(os.path.join(SOURCE, name), os.path.join(self.tree, name),
                             follow_symlinks=False)
        git(self.tree, "init", "-q")
        git(self.tree, "add", "-A")
        git(self.tree, "commit", "-q", "-m", "tree")
        self.version = D.project_version()

    def deb_sh(self, out, source_only=True):
        env = dict(os.environ)
        if source_only:
            bin_dir = os.path.join(self.tmp, "bin")
            write(os.path.join(bin_dir, "dpkg-buildpackage"), SOURCE_ONLY)
            os.chmod(os.path.join(bin_dir, "dpkg-buildpackage"), 0o755)
            env["PATH"] = bin_dir + os.pathsep + env["PATH"]
        r = subprocess.run([os.path.join(self.tree, "scripts", "deb.sh"), out], env=env,
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=300)
        return r.returncode, r.stderr.decode(errors="replace")

    def test_the_source_package_holds_what_git_tracks(self):
        for name in LEFTOVERS + [IGNORED]:
            write(os.path.join(self.tree, name))
        write(os.path.join(self.tree, STAGED), "# Added\n")
        git(self.tree, "add", STAGED)
        tracked = set(filter(None, git(self.tree, "ls-files").split("\n")))
        self.assertIn(STAGED, tracked)

        # Into a folder in the tree that git does not ignore, beside the earlier build.
        out = os.path.join(self.tree, "out", "deb2")
        status, err = self.deb_sh(out)
        self.assertEqual(status, 0, err)
        listing = subprocess.run(["tar", "-tJf", os.path.join(out, f"platonic_{self.version}"
                                                                   ".tar.xz")],
                                 check=True, stdout=subprocess.PIPE).stdout.decode().split("\n")
        top = f"platonic-{self.version}/"
        files = {p[len(top):] for p in listing if p.startswith(top) and not p.endswith("/")}
        # dpkg-source itself leaves out git's own files (.gitignore).
        expected = {p for p in tracked if not os.path.basename(p).startswith(".git")}
        self.assertEqual(files, expected, "the source package's files")
        told = [line for line in err.splitlines() if line.startswith("deb.sh: left out")]
        self.assertEqual(len(told), 1, err)
        self.assertIn("notes.txt", told[0])
        self.assertIn("out/", told[0])
        self.assertNotIn(IGNORED, told[0], "ignored files are not news")

    def test_a_tracked_file_deleted_and_not_committed_stays_out(self):
        # As a developer's tree holds one: git still tracks it, the tree no longer has it.
        gone = "bench/bench.py"
        os.remove(os.path.join(self.tree, gone))
        self.assertIn(gone, git(self.tree, "ls-files").split("\n"))
        out = os.path.join(self.tmp, "out")
        status, err = self.deb_sh(out)
        self.assertEqual(status, 0, err)
        listing = subprocess.run(["tar", "-tJf", os.path.join(out, f"platonic_{self.version}"
                                                                   ".tar.xz")],
                                 check=True, stdout=subprocess.PIPE).stdout.decode().split("\n")
        self.assertIn(f"platonic-{self.version}/CMakeLists.txt", listing)
        self.assertNotIn(f"platonic-{self.version}/{gone}", listing)

    def test_a_clean_tree_says_nothing_of_leftovers(self):
        status, err = self.deb_sh(os.path.join(self.tmp, "out"))
        self.assertEqual(status, 0, err)
        self.assertNotIn("left out", err)

    def test_a_failing_build_ends_with_the_line_that_says_why(self):
        # A source format dpkg-source does not know: it fails before anything is built.
        write(os.path.join(self.tree, "debian", "source", "format"), "9.9 (bogus)\n")
        for source_only in (True, False):
            with self.subTest(source_only=source_only):
                out = os.path.join(self.tmp, f"out-{source_only}")
                status, err = self.deb_sh(out, source_only)
                self.assertEqual(status, 1, err)
                last = err.rstrip("\n").splitlines()[-1]
                self.assertTrue(last.startswith("deb.sh: dpkg-buildpackage failed (status "),
                                last)
                self.assertIn("dpkg-source: error:", last)
                self.assertIn("9.9", last)
                self.assertIn(os.path.join(out, "build.log"), last)


if __name__ == "__main__":
    D.main()
