"""The Windows downloads are the same bytes from any folder at any time: two copies of the tree,
in folders of different paths and depths, each build their downloads with scripts/windows.sh,
the second started later, in another time zone, locale and umask. Their zips, installers and
SHA256SUMS must be identical, the program must carry no PE time stamp, the zip's files the
release's time from debian/changelog (read with dpkg-parsechangelog, as the Debian package
does), and no file either folder's path.

Usage: test_reproducible.py SOURCE WORK VERSION [unittest args]
"""

import os
import shutil
import struct
import subprocess
import sys
import time
import unittest
import zipfile

SOURCE = WORK = VERSION = None
BUILDS = []  # [(tree, environment)] after setUpModule


def copy_tree(source, dest):
    """The files git knows in SOURCE (committed or new, not ignored), or every file outside the
    build folders when it is not a git work tree."""
    listed = subprocess.run(["git", "-C", source, "ls-files", "-z", "--cached", "--others",
                             "--exclude-standard"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    if listed.returncode != 0:
        shutil.copytree(source, dest, symlinks=True,
                        ignore=lambda d, names: [n for n in names if d == source and
                                                 (n.startswith("build") or n == ".git")])
        return
    for name in listed.stdout.decode().split("\0"):
        path = os.path.join(source, name)
        if name and os.path.isfile(path):
            os.makedirs(os.path.dirname(os.path.join(dest, name)), exist_ok=True)
            shutil.copy2(path, os.path.join(dest, name))


def downloads(tree):
    out = os.path.join(tree, "build", "win64")
    return {name: os.path.join(out, name) for name in
            (f"platonic-{VERSION}-win64.zip", f"platonic-{VERSION}-win64-setup.exe",
             "SHA256SUMS")}


def read(path):
    with open(path, "rb") as f:
        return f.read()


def pe_time_stamp(blob):
    pe = struct.unpack_from("<I", blob, 0x3C)[0]
    assert blob[pe:pe + 4] == b"PE\0\0", "no PE header"
    return struct.unpack_from("<I", blob, pe + 8)[0]


def setUpModule():
    shutil.rmtree(WORK, ignore_errors=True)
    trees = (os.path.join(WORK, "first", "platonic"),
             os.path.join(WORK, "second", "at", "another", "depth", "platonic-copy"))
    settings = ({"TZ": "UTC", "LC_ALL": "C.UTF-8"}, 0o022), \
               ({"TZ": "Asia/Vladivostok", "LC_ALL": "C"}, 0o077)
    runs = []
    for tree, (env, umask) in zip(trees, settings):
        copy_tree(SOURCE, tree)
        log = open(tree + ".log", "wb")
        env = dict(os.environ, CMAKE_BUILD_PARALLEL_LEVEL="1", **env)
        proc = subprocess.Popen(["bash", "-c", f"umask {umask:o} && scripts/windows.sh"],
                                cwd=tree, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                stderr=subprocess.STDOUT)
        runs.append((tree, proc, log))
        # The second build starts on another second of the clock than the first.
        time.sleep(2)
    for tree, proc, log in runs:
        status = proc.wait(timeout=800)
        log.close()
        if status != 0:
            raise AssertionError(f"scripts/windows.sh failed in {tree}:\n" +
                                 read(log.name).decode(errors="replace")[-4000:])
        BUILDS.append(tree)


class ReproducibleTest(unittest.TestCase):
    def test_two_builds_give_identical_downloads(self):
        first, second = (downloads(tree) for tree in BUILDS)
        for name in first:
            with self.subTest(download=name):
                self.assertEqual(read(first[name]), read(second[name]),
                                 f"{first[name]} and {second[name]} differ")

    def test_sums_check_the_downloads(self):
        for tree in BUILDS:
            listed = sorted(line.split("  ")[1]
                            for line in read(downloads(tree)["SHA256SUMS"]).decode().splitlines())
            self.assertEqual(listed, sorted(n for n in downloads(tree) if n != "SHA256SUMS"))
            status = subprocess.run(["sha256sum", "--strict", "-c", "SHA256SUMS"],
                                    cwd=os.path.dirname(downloads(tree)["SHA256SUMS"]),
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            self.assertEqual(status.returncode, 0, status.stdout.decode())

    def test_files_carry_the_release_time_and_no_build_folder(self):
        stamp = subprocess.run(["dpkg-parsechangelog", "-l",
                                os.path.join(SOURCE, "debian", "changelog"), "-S", "Timestamp"],
                               stdout=subprocess.PIPE, check=True).stdout.decode().strip()
        release = time.gmtime(int(stamp))[:6]
        zip_path = downloads(BUILDS[0])[f"platonic-{VERSION}-win64.zip"]
        with zipfile.ZipFile(zip_path) as z:
            entries = {i.filename: (i.date_time, z.read(i)) for i in z.infolist()}
            raw = {i.filename: i.extra for i in z.infolist()}
        self.assertEqual({n: e[0] for n, e in entries.items()},
                         {n: release for n in entries}, "the zip's entry times")
        self.assertEqual({n: e for n, e in raw.items() if e}, {},
                         "extra fields (owner, Unix times) in the zip")
        exe = entries[f"platonic-{VERSION}-win64/platonic.exe"][1]
        self.assertEqual(pe_time_stamp(exe), 0, "a time stamp in platonic.exe's PE header")
        # The files the installer takes keep the release's time (it stores each file's).
        stage = os.path.join(BUILDS[1], "build", "win64", "dist", "windows",
                             f"platonic-{VERSION}-win64")
        for name in sorted(os.listdir(stage)):
            self.assertEqual(os.stat(os.path.join(stage, name)).st_mtime, int(stamp), name)
        contents = [(name, data) for name, (_, data) in entries.items()]
        for name, path in downloads(BUILDS[0]).items():
            contents.append((name, read(path)))
        for tree in BUILDS:
            for folder in (tree, os.path.join(tree, "build", "win64")):
                for name, data in contents:
                    self.assertNotIn(folder.encode(), data, f"{name} holds {folder}")
                    self.assertNotIn(folder.encode("utf-16-le"), data, f"{name} holds {folder}")


def main():
    global SOURCE, WORK, VERSION
    if len(sys.argv) < 4:
        raise SystemExit(__doc__.split("\n\n")[-1])
    SOURCE, WORK = (os.path.abspath(p) for p in sys.argv[1:3])
    VERSION = sys.argv[3]
    del sys.argv[1:4]
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
