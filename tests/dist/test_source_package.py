#!/usr/bin/env python3
"""The Debian source package: what dpkg-buildpackage makes from a clean copy of the tree (the
dist_debs fixture), lintian on all of it at every level, Build-Depends against the build's own
package list, and two builds in two directories giving the same binary packages."""

import hashlib
import json
import os
import re
import subprocess
import tempfile
import unittest

import dist as D
import harness as H  # the main window's designed size

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def control_paragraphs(text):
    """The paragraphs of a deb822 file, each a dict of fields with folded lines joined."""
    paragraphs = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields, key = {}, None
        for line in block.splitlines():
            if line.startswith("#"):
                continue
            if line[:1] in (" ", "\t") and key:
                fields[key] += "\n" + line.strip()
            else:
                key, _, value = line.partition(":")
                fields[key] = value.strip()
        paragraphs.append(fields)
    return paragraphs


def lintian_policy_versions():
    """The Debian Policy versions this lintian knows, as written in Standards-Version."""
    path = "/usr/share/lintian/data/debian-policy/releases.json"
    with open(path, encoding="utf-8") as f:
        releases = json.load(f)["releases"]
    return {re.sub(r"\.0$", "", r["version"]) for r in releases}


def lintian_version():
    out = subprocess.run(["lintian", "--version"], check=True, stdout=subprocess.PIPE).stdout
    return re.search(r"\d+(\.\d+)+", out.decode()).group(0)


def dotted(text):
    """A dotted version as a tuple to compare."""
    return tuple(int(part) for part in text.split("."))


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def build_id(elf):
    out = subprocess.run(["readelf", "-n", elf], check=True, stdout=subprocess.PIPE).stdout.decode()
    return re.search(r"Build ID: ([0-9a-f]+)", out).group(1)


class SourcePackageTest(unittest.TestCase):
    def setUp(self):
        self.out = D.deb_dirs()[0]
        self.version = D.project_version()

    def test_builds_the_source_package_the_binary_and_its_debug_symbols(self):
        with open(os.path.join(self.out, f"platonic_{self.version}.dsc"), encoding="utf-8") as f:
            dsc = control_paragraphs(f.read())[0]
        self.assertEqual((dsc["Source"], dsc["Version"], dsc["Format"]),
                         ("platonic", self.version, "3.0 (native)"))
        self.assertEqual(dsc["Binary"], "platonic")
        tarball = f"platonic_{self.version}.tar.xz"
        self.assertIn(tarball, dsc["Files"])
        listing = subprocess.run(["tar", "-tJf", os.path.join(self.out, tarball)], check=True,
                                 stdout=subprocess.PIPE).stdout.decode().split()
        top = f"platonic-{self.version}/"
        for path in ("LICENSE", "CMakeLists.txt", "debian/rules", "debian/tests/control"):
            self.assertIn(top + path, listing)
        self.assertFalse([p for p in listing if p.startswith((top + "build", top + ".git/"))],
                         "build trees or git's own files in the source package")

        # The debug symbols belong to the shipped binary: the same build id.
        with tempfile.TemporaryDirectory() as tmp:
            for deb in (D.built_deb(), D.built_deb("platonic-dbgsym")):
                subprocess.run(["dpkg-deb", "-x", deb, tmp], check=True)
            bid = build_id(os.path.join(tmp, "usr/bin/platonic"))
            debug = os.path.join(tmp, "usr/lib/debug/.build-id", bid[:2], bid[2:] + ".debug")
            self.assertTrue(os.path.isfile(debug), f"no {debug}")
            self.assertEqual(build_id(debug), bid)

    def test_readme_screenshot_is_a_picture_of_the_main_window(self):
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            pictures = re.findall(r"!\[[^]]*\]\(([^)]+)\)", f.read())
        self.assertEqual(pictures, ["docs/screenshot.png"])
        # scripts/screenshot.sh takes the window in its frame at 96 dpi.
        self.assertEqual(D.png_size(os.path.join(SOURCE, pictures[0])), H.MAIN_OUTER)
        self.assertLess(os.path.getsize(os.path.join(SOURCE, pictures[0])), 64 * 1024)

    # The informational and pedantic tags a lintian newer than Debian 13's gives (Debian 14's
    # 2.143), each met only by breaking the package on Debian 12 or 13; none of them on their own
    # lintian, and no error or warning anywhere.
    NEWER_LINTIAN_TAGS = {
        # Debian 13's Policy, 4.7.2: a newer one gives Debian 13's lintian the warning
        # newer-standards-version.
        "out-of-date-standards-version": "I",
        # Level 14 is a beta level in Debian 12's and 13's debhelper (13 is their highest stable).
        "package-uses-old-debhelper-compat-version": "P",
        # Debian 12's lintian warns of a source paragraph without Priority (recommended-field).
        "redundant-priority-optional-field": "P",
        # Debian 12's dpkg builds as root (fakeroot) without the field.
        "redundant-rules-requires-root-no-field": "P",
    }

    def test_lintian_finds_nothing_at_any_level_but_a_newer_lintians_named_tags(self):
        changes = os.path.join(self.out, f"platonic_{self.version}_{D.architecture()}.changes")
        args = ["lintian", "-I", "-E", "--pedantic", "--fail-on", "error,warning"]
        # The package follows the current Policy; a lintian older than that Policy (Debian 12's
        # knows 4.6.2) would only say that it does not know the version yet.
        with open(os.path.join(SOURCE, "debian", "control"), encoding="utf-8") as f:
            standard = control_paragraphs(f.read())[0]["Standards-Version"]
        if standard not in lintian_policy_versions():
            args += ["--suppress-tags", "newer-standards-version"]
        status, out = D.run(args + [changes])
        tags = [line for line in out.splitlines() if re.match(r"^[EWIPXC]: ", line)]
        newer = dotted(lintian_version()) > dotted("2.122")  # Debian 13's
        unnamed = [line for line in tags if not newer or
                   self.NEWER_LINTIAN_TAGS.get(re.match(r"^.: [^:]+: (\S+)", line).group(1))
                   != line[0]]
        self.assertEqual((status, unnamed), (0, []), out)
        # It looked at the source package and both binaries.
        with open(changes, encoding="utf-8") as f:
            files = {line.split()[-1] for line in control_paragraphs(f.read())[0]["Files"].split("\n")
                     if line.strip()}
        for name in (f"platonic_{self.version}.dsc", os.path.basename(D.built_deb()),
                     os.path.basename(D.built_deb("platonic-dbgsym"))):
            self.assertIn(name, files)

    def test_build_depends_are_the_build_packages_of_packages_sh(self):
        with open(os.path.join(SOURCE, "debian", "control"), encoding="utf-8") as f:
            source = control_paragraphs(f.read())[0]
        depends = {re.sub(r"\s*\(.*\)$", "", d.strip())
                   for d in source["Build-Depends"].replace("\n", " ").split(",") if d.strip()}
        listed = subprocess.run(["bash", "-c", 'source scripts/packages.sh && '
                                 'printf "%s\\n" "${SOURCE_PACKAGES[@]}"'], cwd=SOURCE, check=True,
                                stdout=subprocess.PIPE).stdout.decode().split()
        self.assertEqual(depends - {"debhelper-compat"}, set(listed))
        self.assertIn("debhelper-compat (= 13)", source["Build-Depends"])

    def test_package_check_takes_provided_names_and_names_each_missing_one_once(self):
        # As a user who is not root (id says 1000), so nothing is installed. awk is only a name
        # that mawk provides, as libqt6opengl6-dev is qt6-base-dev's on Debian 13.
        check = 'source scripts/packages.sh && id() { echo 1000; } && ensure_packages "$@"'

        def run(*names):
            r = subprocess.run(["bash", "-c", check, "check", *names], cwd=SOURCE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            return r.returncode, r.stderr.decode().splitlines()

        self.assertEqual(run("awk", "dpkg"), (0, []))
        missing = "platonic-no-such-package"
        status, lines = run("awk", missing, "dpkg", missing)
        self.assertEqual((status, lines[-1].split()), (1, ["sudo", "apt-get", "install", missing]),
                         lines)

    def test_changelog_version_is_the_programs(self):
        status, out = D.run(["dpkg-parsechangelog", "-l", os.path.join(SOURCE, "debian/changelog"),
                             "-S", "Version"])
        self.assertEqual((status, out.strip()), (0, self.version))

    def test_two_builds_in_two_directories_give_identical_packages(self):
        first, second = D.deb_dirs()
        self.assertNotEqual(len(first), len(second), "the two builds' paths differ in length")
        for name in ("platonic", "platonic-dbgsym"):
            a, b = D.built_deb(name, first), D.built_deb(name, second)
            with self.subTest(package=name):
                self.assertEqual(sha256(a), sha256(b), f"{a} and {b} differ")
        # Neither build's directory is recorded in the program or its debug symbols (which
        # dh_strip compresses: they are read uncompressed).
        with tempfile.TemporaryDirectory() as tmp:
            for deb in (D.built_deb(), D.built_deb("platonic-dbgsym")):
                subprocess.run(["dpkg-deb", "-x", deb, tmp], check=True)
            for here, _, names in os.walk(tmp):
                for n in names:
                    path = os.path.join(here, n)
                    if os.path.islink(path):
                        continue
                    plain = path + ".plain"
                    r = subprocess.run(["objcopy", "--decompress-debug-sections", path, plain],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    with open(plain if r.returncode == 0 else path, "rb") as f:
                        data = f.read()
                    for build in (first, second):
                        self.assertFalse(build.encode() in data, f"{path} holds {build}")
                    if n.endswith(".debug"):
                        self.assertIn(b".debug_info", subprocess.run(
                            ["readelf", "-S", plain], stdout=subprocess.PIPE).stdout)
                    if r.returncode == 0:
                        os.unlink(plain)


if __name__ == "__main__":
    D.main()
